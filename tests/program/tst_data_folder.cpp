#include "platform/qt_services.h"
#include "platform/single_instance.h"
#include "platform/state_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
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

    // What belongs to one computer: the data folder's state folder, in this user's application
    // data under folders/<key>, never inside the data folder, each level made private. HOME
    // points at an empty folder, so outside Windows every level from the application data down
    // is new.
    void stateFolderPlaceAndModes_data() {
        QTest::addColumn<QString>("copy");
        QTest::newRow("an installed copy") << "installed";
        QTest::newRow("a portable copy") << "portable";
        QTest::newRow("a --data-folder") << "named";
        QTest::newRow("a --data-folder that holds the application data") << "above";
    }
    void stateFolderPlaceAndModes() {
        QFETCH(QString, copy);
        QTemporaryDir home;
        QTemporaryDir copyFolder;
        QTemporaryDir elsewhere;
        // The executable's folder: an installed copy's entry lies beside it, inside copyFolder.
        const QDir app(copyFolder.filePath("bin"));
        QVERIFY(QDir().mkpath(app.path()));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString local =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#ifdef Q_OS_UNIX
        QVERIFY2(local.startsWith(home.path() + "/"), qPrintable(local));
#endif
        if (copy == "installed") {
            const QString entry = platform::installedEntryPath(app.path());
            QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
            QVERIFY(QFile(entry).open(QIODevice::WriteOnly));
        }
        platform::QtServices services(app.path());
        if (copy == "named")
            services.useDataFolder(elsewhere.filePath("notes"));
        // Above the application data: its parent, where the state folder would lie inside.
        if (copy == "above")
            services.useDataFolder(QFileInfo(local).path());
        const QString data = services.dataFolder();
        const QString expected = copy == "installed"  ? local + "/data"
                                 : copy == "portable" ? app.filePath("data")
                                 : copy == "named"    ? elsewhere.filePath("notes")
                                                      : QFileInfo(local).path();
        QCOMPARE(data, expected);

        const QString state = platform::stateFolder(data);
        qputenv("HOME", oldHome);
        if (copy == "above") {
            // It would lie inside the data folder: there is none, and nothing is made.
            QCOMPARE(state, QString());
            QVERIFY(!QFileInfo::exists(local + "/folders/" + platform::folderKey(data)));
            return;
        }
        QCOMPARE(state, local + "/folders/" + platform::folderKey(data));
        QVERIFY(QFileInfo(state).isDir());
        QVERIFY(!QDir::cleanPath(state).startsWith(QDir::cleanPath(data) + "/"));
        // One rule names a data folder: its lock carries the same key.
        QCOMPARE(platform::SingleInstance::baseName(data), "dayloom-" + platform::folderKey(data));
        QCOMPARE(platform::folderKey(data).size(), 20);
        if (copy == "installed")
            QCOMPARE(QFileInfo(QFileInfo(state).path()).path(), QFileInfo(data).path());
        // Asked again, the same folder; the program made nothing inside the data folder.
        QCOMPARE(platform::stateFolder(data, local), state);
        if (QFileInfo(data).isDir())
            QCOMPARE(everything(data), QStringList());
#ifdef Q_OS_UNIX
        for (QString level = state; level != home.path(); level = QFileInfo(level).path()) {
            struct stat st = {};
            QCOMPARE(::stat(QFile::encodeName(level).constData(), &st), 0);
            QVERIFY2((st.st_mode & 07777) == 0700, qPrintable(level));
        }
#else
        QDir(state).removeRecursively();
#endif
    }

    // Windows names one folder in any case, so its key (and lock) is one; elsewhere two names
    // that differ by case are two folders.
    void aFolderNamedInAnotherCaseHasItsKeyByTheSystemsRule() {
        QTemporaryDir dir;
        const QString upper = platform::folderKey(dir.filePath("Notes"));
        const QString lower = platform::folderKey(dir.filePath("notes"));
#ifdef Q_OS_WIN
        QCOMPARE(upper, lower);
#else
        QVERIFY(upper != lower);
#endif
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
