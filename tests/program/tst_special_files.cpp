#include "app_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The fixture's day is Tuesday, 22 December 2026.
const QString kNoteName = QStringLiteral("26-12-15");

ui::Label& cellOf(Form1& f, const QString& day) {
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).caption() == day)
            return f.dayCell(n);
    qFatal("no cell shows day %s", qPrintable(day));
}

// Puts something that is not a regular file, or a file too large to read, at a data file's
// place.
void plant(AppFixture& a, const QString& name, const QString& kind) {
    QDir().mkpath(a.services.dataFolder());
    const QString path = a.dataPath(name);
#ifdef Q_OS_UNIX
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return;
    }
#endif
    if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
        return;
    }
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(64) * 1024 * 1024 + 1));
}

void addKinds() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("FIFO") << "fifo"
                          << "Path/File access error";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "Path/File access error";
    QTest::newRow("over 64 MiB")
        << "large"
        << "Path/File access error: the file holds 67108865 bytes, more than the 64 MiB a file "
           "may hold";
}

} // namespace

// Files the program does not read: a FIFO (which would block an open), a link to a device
// that never ends, a file over 64 MiB. Each is handled as that file's unreadable case, at once.
class SpecialFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifndef Q_OS_UNIX
        QSKIP("FIFOs and device links are Unix files");
#endif
    }

    // The settings: the fatal read path, with the thing kept aside and a new file written.
    void settingsFile_data() {
        addKinds();
    }
    void settingsFile() {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        AppFixture a;
        plant(a, "data.dat", kind);
        Form1& f = a.start();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 "Error nr  75 " + description +
                     "\nCorecting error and restarting program\nThe old file was kept as "
                     "data.dat.broken.");
        QVERIFY(f.isUnloaded());
        QCOMPARE(a.services.started.size(), 1);
        QVERIFY(QFileInfo(a.dataPath("data.dat")).isFile());
        QCOMPARE(a.readData("data.dat").count("\r\n"), 12);
        const QFileInfo kept(a.dataPath("data.dat.broken"));
        QCOMPARE(kept.isSymLink(), kind == "zero");
        QCOMPARE(kept.size() > 1024 * 1024, kind == "large");
    }

    // Today's schedule: the placeholder, which leads to the repeating schedule, silently.
    void todaysSchedule_data() {
        addKinds();
    }
    void todaysSchedule() {
        QFETCH(QString, kind);
        AppFixture a;
        plant(a, "today.sch", kind);
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());
        QVERIFY(!f.isUnloaded());
        QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));
        QVERIFY(QFileInfo(a.dataPath("today.sch.broken")).exists() ||
                QFileInfo(a.dataPath("today.sch.broken")).isSymLink());
    }

    // A note: the click ends quietly, and the thing stays where it is.
    void note_data() {
        addKinds();
    }
    void note() {
        QFETCH(QString, kind);
        AppFixture a;
        plant(a, kNoteName, kind);
        Form1& f = a.start();
        cellOf(f, "15").click();
        QCOMPARE(f.Frame2.caption(), "Notes: " + kNoteName);
        QCOMPARE(f.Text2.text(), QString());
        QVERIFY(a.services.messages.empty());
        QVERIFY(QFileInfo(a.dataPath(kNoteName)).isSymLink() ||
                QFileInfo::exists(a.dataPath(kNoteName)));
    }
};

QTEST_GUILESS_MAIN(SpecialFiles)
#include "tst_special_files.moc"
