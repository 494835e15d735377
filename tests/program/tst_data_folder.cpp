#include "platform/qt_services.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

QStringList everything(const QString& folder) {
    QStringList all;
    for (const QFileInfo& i : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot))
        all << i.fileName() + (i.isDir() ? "/" : "") + QString::number(i.size());
    return all;
}

} // namespace

// Where the program keeps its files, chosen before anything is made: a second start on the
// same folder must end without having touched it.
class DataFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void chosenWithoutMakingAnything_data() {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<bool>("used");
        QTest::newRow("nothing there yet") << "none" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("a file named data") << "file" << false;
        QTest::newRow("a read-only file system") << "read-only mount" << false;
        QTest::newRow("a folder without write permission") << "no permission" << false;
    }
    void chosenWithoutMakingAnything() {
        QFETCH(QString, beside);
        QFETCH(bool, used);
        QTemporaryDir app;
        const QString data = app.filePath("data");
        bool mounted = false;
        if (beside == "folder" || beside == "no permission" || beside == "read-only mount")
            QVERIFY(QDir().mkpath(data));
        if (beside == "folder")
            QFile(data + "/26-12-15").open(QIODevice::WriteOnly);
        if (beside == "file") {
            QFile f(data);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a folder");
        }
        if (beside == "read-only mount") {
#ifdef Q_OS_LINUX
            mounted = ::mount("tmpfs", QFile::encodeName(data).constData(), "tmpfs", MS_RDONLY,
                              "size=64k") == 0;
#endif
            if (!mounted)
                QSKIP("no right to mount a file system here");
        }
        if (beside == "no permission") {
#ifdef Q_OS_UNIX
            if (::geteuid() == 0)
                QSKIP("permission bits do not stop root");
#else
            QSKIP("the read-only attribute of a Windows folder does not stop files being made in "
                  "it; a file named data stands for a folder that cannot be used");
#endif
            QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QStringList before = everything(app.path());
        const QStringList inside = everything(data);

        const platform::QtServices services(app.path());

        const QString perUser =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/data";
        QCOMPARE(services.dataFolder(), used ? data : perUser);
        QCOMPARE(services.dataFolderProblem(),
                 used || beside == "none" ? QString()
                                          : QDir::toNativeSeparators(data) +
                                                " cannot be written. Dayloom keeps its files in " +
                                                QDir::toNativeSeparators(perUser) + " instead.");
        QCOMPARE(everything(app.path()), before);
        QCOMPARE(everything(data), inside);
#ifdef Q_OS_LINUX
        if (mounted)
            ::umount2(QFile::encodeName(data).constData(), MNT_DETACH);
#endif
        if (beside == "no permission")
            QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An installed copy, whose folder cannot take a data folder, always works from the
    // per-user folder: nothing to report.
    void anInstalledCopyUsesThePerUserFolderQuietly() {
#ifdef Q_OS_LINUX
        QTemporaryDir app;
        const QString bin = app.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        if (::mount("tmpfs", QFile::encodeName(bin).constData(), "tmpfs", MS_RDONLY, "size=64k") !=
            0)
            QSKIP("no right to mount a file system here");
        const platform::QtServices services(bin);
        ::umount2(QFile::encodeName(bin).constData(), MNT_DETACH);
        QVERIFY(services.dataFolder() != bin + "/data");
        QCOMPARE(services.dataFolderProblem(), QString());
#else
        QSKIP("needs a read-only mount");
#endif
    }
};

QTEST_MAIN(DataFolder)
#include "tst_data_folder.moc"
