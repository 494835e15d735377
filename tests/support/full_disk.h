#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include <QtGlobal>
#endif

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// Two ways to make the disk refuse the program's writes, for as long as the object lives.

// The process may write no byte to any file: RLIMIT_FSIZE of 0 with SIGXFSZ ignored, so every
// write that reaches a file fails (EFBIG), a buffered one at its flush. Needs no privileges.
class FileSizeLimit final {
public:
    FileSizeLimit() {
#ifdef Q_OS_UNIX
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        active_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
#endif
    }
    ~FileSizeLimit() {
#ifdef Q_OS_UNIX
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const {
        return active_;
    }

private:
    bool active_ = false;
#ifdef Q_OS_UNIX
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
#endif
};

// A file system of a few pages mounted over a folder (a real full disk once fill() has run:
// ENOSPC). Needs the right to mount; mounted() says whether it is there. On Windows the folder
// must already lie on a small volume (see useSmallVolumeForTemporaryFiles), which is checked.
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const QString& folder) : folder_(folder) {
        QDir().mkpath(folder_);
#ifdef Q_OS_LINUX
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0,
                           "size=256k,mode=0755") == 0;
#elif defined(Q_OS_WIN)
        // The volume's own size is not asked: Windows reports that of the drive it hangs in.
        const QString volume = qEnvironmentVariable("DAYLOOM_SMALL_VOLUME");
        mounted_ = !volume.isEmpty() &&
                   QDir::cleanPath(folder_).startsWith(QDir::fromNativeSeparators(volume) + '/',
                                                       Qt::CaseInsensitive);
#endif
    }
    ~SmallFileSystem() {
#ifdef Q_OS_LINUX
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
#endif
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const {
        return mounted_;
    }

    // Takes every free byte with one file, named so that the program lists no note for it.
    void fill() const {
        QFile filler(folder_ + QStringLiteral("/filler.bin"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size()) {
        }
        for (qint64 n = 512; n > 0; n /= 2)
            while (filler.write(chunk.left(n)) == n) {
            }
    }

private:
    QString folder_;
    bool mounted_ = false;
};

// On Windows a process cannot mount a file system: the test's runner mounts a small one and
// names it in DAYLOOM_SMALL_VOLUME, and the temporary files (the fixtures' folders among them)
// go there. Elsewhere nothing changes.
inline void useSmallVolumeForTemporaryFiles() {
#ifdef Q_OS_WIN
    const QByteArray volume = qgetenv("DAYLOOM_SMALL_VOLUME");
    if (!volume.isEmpty()) {
        qputenv("TMP", volume);
        qputenv("TEMP", volume);
    }
#endif
}
