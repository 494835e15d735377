#include "app_fixture.h"
#include "typist.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The fixture's day is Tuesday, 22 December 2026.
const QString kNoteName = QStringLiteral("26-12-15");
constexpr ui::Rgb kRed{255, 0, 0};

const QString kAccessError = QStringLiteral("Path/File access error");
const QString kLinkError =
    QStringLiteral("Path/File access error: the file is a symbolic link, which is not followed");

ui::Label& cellOf(Form1& f, const QString& day) {
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).caption() == day)
            return f.dayCell(n);
    qFatal("no cell shows day %s", qPrintable(day));
}

// A file beside the data folder that a link there may lead to.
QString outsidePath(AppFixture& a) {
    return a.services.applicationFolder() + QStringLiteral("/outside.txt");
}
QString goneTarget(AppFixture& a) {
    return a.services.applicationFolder() + QStringLiteral("/gone.txt");
}
const QByteArray kOutside("outside\r\n");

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
    if (kind == "outside") {
        QFile out(outsidePath(a));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(kOutside);
        out.close();
        QVERIFY(QFile::link(outsidePath(a), path));
        return;
    }
    if (kind == "dangling") {
        QVERIFY(QFile::link(goneTarget(a), path));
        return;
    }
    if (kind == "inside") {
        QFile in(a.dataPath("inside"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(kOutside);
        in.close();
        QVERIFY(QFile::link(a.dataPath("inside"), path));
        return;
    }
    // Sparse: no disk is used, whatever the size.
    const qint64 size = kind == "1 GB"     ? qint64(1) << 30
                        : kind == "200 GB" ? qint64(200) << 30
                                           : qint64(64) * 1024 * 1024 + 1;
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(size));
}

bool isLink(const QString& kind) {
    return kind == "zero" || kind == "outside" || kind == "dangling" || kind == "inside";
}

void addKinds() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("FIFO") << "fifo" << kAccessError;
    QTest::newRow("link to /dev/zero") << "zero" << kLinkError;
    QTest::newRow("link to a file outside") << "outside" << kLinkError;
    QTest::newRow("dangling link") << "dangling" << kLinkError;
    QTest::newRow("link to a file of the folder") << "inside" << kLinkError;
    QTest::newRow("over 64 MiB")
        << "large"
        << "Path/File access error: the file holds 67108865 bytes, more than the 64 MiB a file "
           "may hold";
}

// What a link led to is as it was, and a dangling link's target was never made.
void outsideUntouched(AppFixture& a) {
    for (const QString& path : {outsidePath(a), a.dataPath("inside")}) {
        QFile out(path);
        if (out.open(QIODevice::ReadOnly))
            QCOMPARE(out.readAll(), kOutside);
    }
    QVERIFY(!QFileInfo::exists(goneTarget(a)));
}

// The peak of the memory the process has used, in KiB, the peak first set back to what is used
// now when `reset`; 0 where the system does not tell.
qint64 memoryPeakKiB(bool reset) {
#ifdef Q_OS_LINUX
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return 0;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
#else
    Q_UNUSED(reset);
#endif
    return 0;
}

bool present(AppFixture& a, const QString& name) {
    const QFileInfo info(a.dataPath(name));
    return info.exists() || info.isSymLink();
}

} // namespace

// Files the program does not read: a FIFO (which would block an open), a symbolic link
// (wherever it leads), a file over 64 MiB. Each is handled as that file's unreadable case, at
// once, and nothing is written through a link.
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
        const QFileInfo written(a.dataPath("data.dat"));
        QVERIFY(written.isFile() && !written.isSymLink());
        QCOMPARE(a.readData("data.dat").count("\r\n"), 12);
        const QFileInfo kept(a.dataPath("data.dat.broken"));
        QCOMPARE(kept.isSymLink(), isLink(kind));
        QCOMPARE(kept.size() > 1024 * 1024, kind == "large");
        outsideUntouched(a);
    }

    // One that cannot be kept aside (a folder holds the copy's name) is left as it is: the start
    // says so once, goes on, and neither the settings kept while it runs nor shut-down write
    // over it.
    void aSettingsFileThatCannotBeKeptAsideIsNotReplaced() {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, an ordinary file that reads as text");
#endif
        AppFixture a;
        plant(a, "data.dat", "outside");
        QVERIFY(QDir().mkpath(a.dataPath("data.dat.broken")));
        Form1& f = a.start();
        QVERIFY(!f.isUnloaded());
        QVERIFY(a.services.started.empty());
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 "Error nr  75 " + kLinkError +
                     "\nThe settings file data.dat cannot be kept aside here, so it is left as it "
                     "is; the program goes on with the settings it has, and they are not kept.");
        f.Text8.setText(QStringLiteral("128"));
        for (int tick = 0; tick < 10; ++tick)
            ui::raise(f.Timer1.onTimer);
        f.unload();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(QFileInfo(a.dataPath("data.dat")).isSymLink());
        QVERIFY(QFileInfo(a.dataPath("data.dat.broken")).isDir());
        outsideUntouched(a);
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
        QVERIFY(!QFileInfo(a.dataPath("today.sch")).isSymLink());
        QVERIFY(present(a, "today.sch.broken"));
        outsideUntouched(a);
    }

    // One that cannot be kept aside (a folder holds the copy's name) is left as it is, and the
    // start says so once.
    void aTodaysScheduleThatCannotBeKeptAsideIsNotReplaced() {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, an ordinary file that reads as text");
#endif
        AppFixture a;
        plant(a, "today.sch", "outside");
        QVERIFY(QDir().mkpath(a.dataPath("today.sch.broken")));
        Form1& f = a.start();
        QVERIFY(!f.isUnloaded());
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 "Error nr.75 " + kLinkError +
                     "\nThe file today.sch cannot be kept aside here, so it is left as it is and "
                     "not replaced.");
        QVERIFY(QFileInfo(a.dataPath("today.sch")).isSymLink());
        QVERIFY(QFileInfo(a.dataPath("today.sch.broken")).isDir());
        outsideUntouched(a);
    }

    // The repeating schedule: each use reports the failure and nothing is written.
    void repeatingSchedule_data() {
        addKinds();
    }
    void repeatingSchedule() {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        AppFixture a;
        plant(a, "repeat.sch", kind);
        Form1& f = a.start();
        QVERIFY(!a.services.messages.empty());
        QCOMPARE(a.services.messages.back().text, "Error nr.75 " + description);
        a.services.messages.clear();
        typist::typeText(f.Text5, QStringLiteral("Walk"));
        typist::typeText(f.Text6, QStringLiteral("1800"));
        f.Command5.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text, "Error nr.75 " + description);
        QCOMPARE(QFileInfo(a.dataPath("repeat.sch")).isSymLink(), isLink(kind));
        outsideUntouched(a);
    }

    // A note: its day says it cannot be opened, and a Save keeps the old thing aside before it
    // writes the new note. A link is no note: its day is not marked.
    void note_data() {
        addKinds();
    }
    void note() {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        AppFixture a;
        plant(a, kNoteName, kind);
        Form1& f = a.start();
        QCOMPARE(cellOf(f, "15").foreColor() == kRed, !isLink(kind));
        cellOf(f, "15").click();
        QCOMPARE(f.Frame2.caption(), "Notes: " + kNoteName);
        QCOMPARE(f.Text2.text(), QString());
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(a.services.messages[0].text, "The note " + kNoteName +
                                                  " cannot be opened: " + description +
                                                  ".\nA Save or a Clear for this day keeps the "
                                                  "old file aside first, as " +
                                                  kNoteName + ".broken.");

        typist::typeText(f.Text2, QStringLiteral("new"));
        f.Command1.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.readData(kNoteName), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo(a.dataPath(kNoteName)).isSymLink());
        const QFileInfo kept(a.dataPath(kNoteName + ".broken"));
        QCOMPARE(kept.isSymLink(), isLink(kind));
        QCOMPARE(kept.size() > 1024 * 1024, kind == "large");
        QCOMPARE(cellOf(f, "15").foreColor(), kRed);
        outsideUntouched(a);
    }

    // Clear empties the day, but a note that was never shown is kept aside first, beside any
    // copy kept before; a folder in its place cannot be kept aside and stays.
    void clearKeepsAnUnreadNoteAsideBesideAnEarlierCopy() {
        AppFixture a;
        plant(a, kNoteName, QStringLiteral("large"));
        a.writeData(kNoteName + ".broken", "older\r\n");
        Form1& f = a.start();
        cellOf(f, "15").click();
        f.Command2.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(!present(a, kNoteName));
        QCOMPARE(a.readData(kNoteName + ".broken"), QByteArray("older\r\n"));
        QVERIFY(QFileInfo(a.dataPath(kNoteName + ".broken.2")).size() > 1024 * 1024);

        plant(a, kNoteName, QStringLiteral("large"));
        cellOf(f, "15").click();
        typist::typeText(f.Text2, QStringLiteral("new"));
        f.Command1.click();
        QCOMPARE(a.readData(kNoteName), QByteArray("new\r\n"));
        QVERIFY(QFileInfo(a.dataPath(kNoteName + ".broken.3")).size() > 1024 * 1024);
        QCOMPARE(a.readData(kNoteName + ".broken"), QByteArray("older\r\n"));

        QVERIFY(QFile::remove(a.dataPath(kNoteName)));
        QVERIFY(QDir().mkpath(a.dataPath(kNoteName)));
        cellOf(f, "15").click();
        a.services.messages.clear();
        f.Command2.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text, "Error nr  75 " + kAccessError +
                                                  "; the old file could not be kept aside\nThe "
                                                  "note " +
                                                  kNoteName + " was not cleared.");
        QVERIFY(QFileInfo(a.dataPath(kNoteName)).isDir());
    }

    // A folder cannot be kept aside: the Save is refused and the folder stays.
    void aNoteThatCannotBeKeptAsideIsNotReplaced() {
        AppFixture a;
        QVERIFY(QDir().mkpath(a.dataPath(kNoteName)));
        Form1& f = a.start();
        cellOf(f, "15").click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        typist::typeText(f.Text2, QStringLiteral("new"));
        f.Command1.click();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].text, "Error nr  75 " + kAccessError +
                                                  "; the old file could not be kept aside\nThe "
                                                  "note " +
                                                  kNoteName + " was not saved.");
        QVERIFY(QFileInfo(a.dataPath(kNoteName)).isDir());
    }

    // The watch of outside changes reads a note as the notes panel does: a link is not
    // followed to what it leads to, and a file over the limit is not read, so neither a change
    // behind the link nor one of the large file is taken for a change of the shown note.
    void outsideChangesReadANoteAsThePanelDoes_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file outside") << "outside";
        QTest::newRow("over 64 MiB") << "large";
        QTest::newRow("1 GB") << "1 GB";
        QTest::newRow("200 GB") << "200 GB";
    }
    void outsideChangesReadANoteAsThePanelDoes() {
        QFETCH(QString, kind);
        AppFixture a;
        plant(a, kNoteName, kind);
        // The peak of memory used is counted from here.
        const qint64 before = memoryPeakKiB(true);
        Form1& f = a.start();
        cellOf(f, "15").click();
        QCOMPARE(a.services.messages.size(), size_t(1)); // cannot be opened
        f.Text2.setText(QStringLiteral("mine"));
        if (kind == "outside") {
            QFile out(outsidePath(a));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("changed\r\n");
        } else {
            QFile big(a.dataPath(kNoteName));
            QVERIFY(big.resize(big.size() + 1));
        }
        changedOutside(f);
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(f.Text2.text(), QStringLiteral("mine"));
        // No more than what a click costs, far below the file's 64 MiB.
        if (kind != "outside" && before > 0)
            QVERIFY2(memoryPeakKiB(false) - before < 32 * 1024,
                     qPrintable(QString::number(memoryPeakKiB(false) - before)));
    }

    // Users move the data folder to another disk and leave a link in its place: everything
    // works through it.
    void theDataFolderMayBeALink() {
        AppFixture a;
        const QString moved = a.services.applicationFolder() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::link(moved, a.services.dataFolder()));
        QFile note(moved + QLatin1Char('/') + kNoteName);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("kept\r\n");
        note.close();
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());
        QCOMPARE(cellOf(f, "15").foreColor(), kRed);
        cellOf(f, "15").click();
        QCOMPARE(f.Text2.text(), QStringLiteral("kept\r\n"));
        f.Text2.setText(QStringLiteral("changed"));
        f.Command1.click();
        f.unload();
        QVERIFY(a.services.messages.empty());
        QVERIFY(QFileInfo(a.services.dataFolder()).isSymLink());
        for (const char* name : {"data.dat", "today.sch", "repeat.sch"})
            QVERIFY2(QFileInfo(moved + QLatin1Char('/') + name).isFile(), name);
        QCOMPARE(a.readData(kNoteName), QByteArray("changed\r\n"));
    }
};

QTEST_GUILESS_MAIN(SpecialFiles)
#include "tst_special_files.moc"
