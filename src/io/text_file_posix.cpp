// The whole-file reads and writes on a POSIX system: files opened without following a final
// link, every save synced with fsync and its folder after the rename.
#include "io/deferred_syncs.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "io/text_file_native.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {
namespace {

// The number of a failed system call on a file.
int errnoNumber(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT: return io::FileError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return io::FileError::PermissionDenied;
    case ENOENT:
    case ENOTDIR: return io::FileError::PathNotFound;
    default: return io::FileError::PathFileAccess;
    }
}

// Opens a file for reading without following a final link and without waiting on a FIFO, and
// checks what it opened: a regular file no larger than the limit. Throws as LineReader does.
int openFd(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            throw io::FileError(native::missingNumber(path));
        if (e == ELOOP)
            throw native::aLink();
        throw io::FileError(e == EACCES || e == EPERM ? io::FileError::PermissionDenied
                                                      : io::FileError::PathFileAccess);
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
    if (st.st_size > kMaxFileSize) {
        ::close(fd);
        throw native::tooLarge(st.st_size);
    }
    return fd;
}

// Makes the folder's entries written so far durable: a renamed or new file is then found after
// a power loss.
bool syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder at all (some network and user-space ones answer
    // EINVAL) makes the rename as durable as it can: that is no failed save.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    return ::close(fd) == 0 && synced;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// How a move of a file to a new name inside its folder went.
enum class Moved { Done, NameTaken, Refused };

// Renames an entry of the folder open as dir, never copying and never following a link at
// either name: replace says whether an entry of the new name may be replaced. A file system
// without a rename that refuses to replace (some removable and network ones) gets a new hard
// link and the old name's removal, which do not copy either.
Moved moveInFolder(int dir, const QByteArray& from, const QByteArray& to, bool replace) {
    if (replace)
        return ::renameat(dir, from.constData(), dir, to.constData()) == 0 ? Moved::Done
                                                                           : Moved::Refused;
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return Moved::Done;
    if (errno == EEXIST)
        return Moved::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Moved::Refused;
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return errno == EEXIST ? Moved::NameTaken : Moved::Refused;
    if (::unlinkat(dir, from.constData(), 0) != 0) {
        ::unlinkat(dir, to.constData(), 0);
        return Moved::Refused;
    }
    return Moved::Done;
}

} // namespace

namespace native {

void openChecked(const QString& path, QFile& file) {
    const int fd = openFd(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
}

void replaceWhole(const QString& path, const QString& folder, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // A new file is the user's alone; a file that is replaced keeps the mode it was given.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st = {};
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            throw aLink();
        if (!S_ISREG(st.st_mode))
            throw io::FileError(io::FileError::PathFileAccess);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw io::FileError(errnoNumber(errno));
    }
    QByteArray temporary = name + QFile::encodeName(kTemporaryNameEnd);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw io::FileError(errnoNumber(errno));
    const auto fail = [&](int e, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        throw io::FileError(errnoNumber(e));
    };
    DeferredSyncs* const later = DeferredSyncs::active();
    if (!writeAll(fd, bytes) || (!later && ::fsync(fd) != 0))
        fail(errno, true);
    if ((mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, mode);
    if (::close(fd) != 0)
        fail(errno, false);
    // rename replaces the entry itself: had a link appeared meanwhile, it is the link that goes,
    // never its target that is written.
    if (::rename(temporary.constData(), name.constData()) != 0)
        fail(errno, false);
    if (later)
        later->add(name, QFile::encodeName(folder));
    else if (!syncFolder(folder))
        throw withReason(io::FileError::PathFileAccess,
                         QStringLiteral("the folder could not be synced to the disk"));
}

QString moveAside(const QString& path, int last, bool replace,
                  const std::function<QString(int)>& name) {
    const QFileInfo info(path);
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return {};
    const QByteArray from = QFile::encodeName(info.fileName());
    QString kept;
    for (int n = 1; n <= last && kept.isEmpty(); ++n) {
        const Moved moved = moveInFolder(dir, from, QFile::encodeName(name(n)), replace);
        if (moved == Moved::Done)
            kept = name(n);
        else if (moved == Moved::Refused)
            break;
    }
    ::close(dir);
    return kept;
}

} // namespace native

bool makeFolder(const QString& path) {
    // Made one level at a time from the first that is missing, each private; folders that are
    // there already keep their modes.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString p = clean; !QFileInfo(p).exists() && !QFileInfo(p).isSymLink();
         p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString& p : missing)
        if (::mkdir(QFile::encodeName(p).constData(), S_IRWXU) != 0 && errno != EEXIST)
            break;
    return QFileInfo(path).isDir();
}

} // namespace io
