#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

// A connection to a local socket that sends nothing.
int connectSilently(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

using platform::RuntimeFolder;
using platform::SingleInstance;
using Claim = SingleInstance::Claim;

// The lock and the request between two starts on one data folder; two real processes are
// tried by single_instance_test.sh.
class SingleInstanceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp_;
    QDir dir_;
    QString data_;
    RuntimeFolder runtime_;

private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        dir_.setPath(tmp_->path());
        data_ = dir_.filePath("data");
        QDir().mkpath(dir_.filePath("run"));
        runtime_ = {dir_.filePath("run"), true};
    }

    void aLaterStartAsksTheFirstToShowItself_data() {
        QTest::addColumn<bool>("privateRuntime");
        QTest::newRow("private runtime folder") << true;
        // The shared temporary folder: the answer is trusted once its owner is this user.
        QTest::newRow("shared folder, owner checked") << false;
    }
    void aLaterStartAsksTheFirstToShowItself() {
        QFETCH(bool, privateRuntime);
        runtime_.privateToUser = privateRuntime;
        SingleInstance first(data_, runtime_);
        int shown = 0;
        first.onShowRequest = [&shown] { ++shown; };
        QCOMPARE(first.claim(), Claim::Held);
        first.listen();
        QVERIFY(QFileInfo(first.lockPath()).isFile());
        QCOMPARE(QFileInfo(first.lockPath()).absolutePath(), runtime_.path);
        // Nothing is made in the data folder, which may be synced to other computers.
        QVERIFY(!QFileInfo::exists(data_));

#ifdef Q_OS_WIN
        // A named pipe holds no byte until the other end reads it: the second start asks from
        // a thread of its own while this one's event loop answers, as two processes would.
        auto second = std::async(std::launch::async,
                                 [this] { return SingleInstance(data_, runtime_).claim(); });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(second.get(), Claim::Shown);
#else
        // A start that connects and says nothing holds up neither the program nor the next.
        const int silent = connectSilently(first.socketPath());
        QVERIFY(silent >= 0);
        QTest::qWait(20);
        SingleInstance second(data_, runtime_);
        QCOMPARE(second.claim(), Claim::Shown);
#endif
        QTRY_COMPARE(shown, 1);
#ifndef Q_OS_WIN
        ::close(silent);
#endif

        // Let go of (as before the restart), the lock is free for the next start.
        first.release();
        SingleInstance third(data_, runtime_);
        QCOMPARE(third.claim(), Claim::Held);
    }

#ifdef Q_OS_LINUX
    // The socket is this user's alone.
    void theSocketIsPrivate() {
        SingleInstance first(data_, runtime_);
        QCOMPARE(first.claim(), Claim::Held);
        first.listen();
        struct stat socket = {};
        QCOMPARE(::stat(QFile::encodeName(first.socketPath()).constData(), &socket), 0);
        QVERIFY(S_ISSOCK(socket.st_mode));
        QCOMPARE(socket.st_mode & 07777, mode_t(0600));
    }

    // In a shared folder anyone may listen under the program's name first: a listener of
    // another user is not asked, and the start says so.
    void aListenerOfAnotherUserIsRefused() {
        if (::geteuid() != 0)
            QSKIP("SKIP: a listener of another user needs root to be made");
        runtime_.privateToUser = false;
        SingleInstance probe(data_, runtime_);
        const QByteArray lock = QFile::encodeName(probe.lockPath());
        const QByteArray socketName = QFile::encodeName(probe.socketPath());
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t other = ::fork();
        if (other == 0) {
            // The other user: holds the lock and listens, as a program of theirs would.
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0644);
            ::flock(fd, LOCK_EX);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socketName.constData(), sizeof address.sun_path - 1);
            ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::chmod(socketName.constData(), 0666);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            ::listen(listener, 8);
            ::write(ready[1], "r", 1);
            for (;;) {
                const int c = ::accept(listener, nullptr, nullptr);
                if (c >= 0)
                    ::close(c);
            }
        }
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        SingleInstance later(data_, runtime_);
        later.answerWaitMs = 500;
        const Claim claimed = later.claim();
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(claimed, Claim::Refused);
        QVERIFY2(later.problem().contains("belongs to another user"), qPrintable(later.problem()));
    }

    // A runtime folder named by the session that others can write, or that is another user's,
    // is never taken as private: what is called private is this user's alone.
    void aSharedRuntimeFolderIsNeverTakenForAPrivateOne_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("anotherUsers");
        QTest::newRow("the shared temporary folder's mode") << 01777 << false;
        QTest::newRow("another user's, open to all") << 0777 << true;
        QTest::newRow("another user's, private to them") << 0700 << true;
        QTest::newRow("this user's, private") << 0700 << false;
    }
    void aSharedRuntimeFolderIsNeverTakenForAPrivateOne() {
        QFETCH(int, mode);
        QFETCH(bool, anotherUsers);
        if (anotherUsers && ::geteuid() != 0)
            QSKIP("SKIP: a folder of another user needs root to be made");
        const QString named = dir_.filePath("session-runtime");
        QVERIFY(QDir().mkpath(named));
        QCOMPARE(::chmod(QFile::encodeName(named).constData(), mode_t(mode)), 0);
        if (anotherUsers)
            QCOMPARE(::chown(QFile::encodeName(named).constData(), 65534, 65534), 0);
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(named));
        const RuntimeFolder found = platform::runtimeFolder();
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(!found.path.isEmpty());
        if (!found.privateToUser)
            return;
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(found.path).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 077, mode_t(0));
    }

    // A folder reached by a path no link explains (mounted again elsewhere) is one folder: a
    // start by the second path finds the program that holds it by the first, and the program
    // holds it from the start that made the folder on.
    void aStartByAnotherMountOfTheFolderFindsTheFirst_data() {
        QTest::addColumn<bool>("madeByTheFirst");
        QTest::newRow("the folder there") << false;
        QTest::newRow("the folder made by the first start") << true;
    }
    void aStartByAnotherMountOfTheFolderFindsTheFirst() {
        QFETCH(bool, madeByTheFirst);
        if (!madeByTheFirst)
            QVERIFY(QDir().mkpath(data_));
        SingleInstance first(data_, runtime_);
        int shown = 0;
        first.onShowRequest = [&shown] { ++shown; };
        QCOMPARE(first.claim(), Claim::Held);
        if (madeByTheFirst)
            QVERIFY(QDir().mkpath(data_));
        first.listen();
        const QString bound = dir_.filePath("bound");
        QVERIFY(QDir().mkpath(bound));
        if (QProcess::execute("mount", {"--bind", data_, bound}) != 0)
            QSKIP("SKIP: a bind mount cannot be made here (it needs root)");
        SingleInstance second(bound, runtime_);
        const Claim claimed = second.claim();
        QProcess::execute("umount", {bound});
        QCOMPARE(claimed, Claim::Shown);
        QTRY_COMPARE(shown, 1);
    }
#endif

    // A lock that came with the data folder from another computer, or any other file there,
    // never stands in the way; another folder has a lock of its own.
    void onlyTheRuntimeLockOfTheSameFolderCounts() {
        QDir().mkpath(data_);
        QFile stale(data_ + "/dayloom.lock");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("4242\nDayloom\nanother-computer\n");
        stale.close();
        SingleInstance first(data_, runtime_);
        QCOMPARE(first.claim(), Claim::Held);

        const QString other = dir_.filePath("other");
        SingleInstance elsewhere(other, runtime_);
        QCOMPARE(elsewhere.claim(), Claim::Held);
        QVERIFY(elsewhere.lockPath() != first.lockPath());

        // The same folder by another name (a link to it, a path with "..") shares the lock.
        // QFile::link makes a shortcut on Windows, an ordinary file, not another name.
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(data_, dir_.filePath("alias")));
        QCOMPARE(SingleInstance::baseName(dir_.filePath("alias")), SingleInstance::baseName(data_));
#endif
        QCOMPARE(SingleInstance::baseName(dir_.filePath("other/../data")),
                 SingleInstance::baseName(data_));
        // One not made yet is named as it will be once it is there.
#ifndef Q_OS_WIN
        QCOMPARE(SingleInstance::baseName(dir_.filePath("alias/new")),
                 SingleInstance::baseName(data_ + "/new"));
#endif
    }

    void aLockThatCannotBeUsedIsTold_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("said");
        QTest::newRow("folder") << "folder"
                                << "is a folder";
        QTest::newRow("dangling link") << "link"
                                       << "is a link";
#ifdef Q_OS_WIN
        QTest::newRow("no runtime folder") << "missing"
                                           << "cannot be taken";
#else
        QTest::newRow("no runtime folder") << "missing"
                                           << "cannot be opened: No such file or directory";
#endif
        QTest::newRow("holder that does not answer") << "silent holder"
                                                     << "but does not answer";
    }
    void aLockThatCannotBeUsedIsTold() {
        QFETCH(QString, found);
        QFETCH(QString, said);
#ifdef Q_OS_WIN
        if (found == "link")
            QSKIP("QFile::link makes a shortcut on Windows, an ordinary file: a lock of another "
                  "program's making");
#endif
        SingleInstance probe(data_, runtime_);
        const QString lock = probe.lockPath();
        SingleInstance holder(data_, runtime_);
        if (found == "folder")
            QVERIFY(QDir().mkpath(lock));
        else if (found == "link")
            QVERIFY(QFile::link(dir_.filePath("nowhere"), lock));
        else if (found == "missing")
            QVERIFY(QDir(runtime_.path).removeRecursively());
        else
            QCOMPARE(holder.claim(), Claim::Held); // and never listens

        SingleInstance later(data_, runtime_);
        later.answerWaitMs = 300;
        QCOMPARE(later.claim(), Claim::Refused);
        QVERIFY2(later.problem().contains(said), qPrintable(later.problem()));
        QVERIFY2(later.problem().contains(QDir::toNativeSeparators(data_)),
                 qPrintable(later.problem()));
        if (found == "silent holder")
            QVERIFY(later.problem().contains(
                QString("process %1").arg(QCoreApplication::applicationPid())));
        // Nothing was made where the lock should be, and no file outside the link's place.
        QVERIFY(!QFileInfo::exists(dir_.filePath("nowhere")));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
