#include "io/text_file.h"

#include "io/code_page.h"
#include "io/deferred_syncs.h"
#include "io/file_error.h"
#include "io/folder_names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QTemporaryFile>

#include <io.h>
#include <windows.h>
#endif

namespace io {
namespace {

int missingNumber(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().exists() ? io::FileError::FileNotFound : io::FileError::PathNotFound;
}

io::FileError withReason(int number, const QString& reason) {
    return io::FileError(number, io::FileError::standardDescription(number) + QStringLiteral(": ") +
                                     reason);
}

io::FileError tooLarge(qint64 size) {
    return withReason(
        io::FileError::PathFileAccess,
        QStringLiteral("the file holds %1 bytes, more than the %2 MiB a file may hold")
            .arg(size)
            .arg(kMaxFileSize / (1024 * 1024)));
}

io::FileError tooLargeForMemory() {
    return withReason(io::FileError::PathFileAccess,
                      QStringLiteral("the file is too large for the memory left to read it"));
}

io::FileError aLink() {
    return withReason(io::FileError::PathFileAccess,
                      QStringLiteral("the file is a symbolic link, which is not followed"));
}

#ifndef Q_OS_WIN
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
int openChecked(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            throw io::FileError(missingNumber(path));
        if (e == ELOOP)
            throw aLink();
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
        throw tooLarge(st.st_size);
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
#endif

#ifdef Q_OS_WIN
std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// A link, a junction or any other reparse point at the path's own entry.
bool reparsePoint(const QString& path) {
    const DWORD a = ::GetFileAttributesW(nativePath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The number a failed open, write or flush gives.
int failureNumber(QFileDevice::FileError error) {
#ifdef Q_OS_WIN
    // Qt reports a full disk on Windows as a plain write error; the system's own code, still
    // the last one, tells it apart.
    const DWORD code = GetLastError();
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
        return io::FileError::DiskFull;
#endif
    switch (error) {
    case QFileDevice::ResourceError: return io::FileError::DiskFull;
    case QFileDevice::PermissionsError: return io::FileError::PermissionDenied;
    default: return io::FileError::PathFileAccess;
    }
}

int lastErrorNumber() {
    switch (::GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return io::FileError::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: return io::FileError::PermissionDenied;
    case ERROR_PATH_NOT_FOUND: return io::FileError::PathNotFound;
    default: return io::FileError::PathFileAccess;
    }
}

// Opens a file for reading, its entry checked before and after the open: a link found at
// either moment is refused.
void openChecked(const QString& path, QFile& file) {
    const QFileInfo info(path);
    if (reparsePoint(path))
        throw aLink();
    if (!info.exists())
        throw io::FileError(missingNumber(path));
    if (!info.isFile())
        throw io::FileError(io::FileError::PathFileAccess);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw io::FileError(file.error() == QFileDevice::PermissionsError
                                ? io::FileError::PermissionDenied
                                : io::FileError::PathFileAccess);
    if (reparsePoint(path)) {
        file.close();
        throw aLink();
    }
    if (file.size() > kMaxFileSize) {
        const qint64 size = file.size();
        file.close();
        throw tooLarge(size);
    }
}
#endif

// Reads an open file to its end, taking no more than one byte past kMaxFileSize: a file may grow
// after its size was looked at.
QByteArray readBounded(QFile& file) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n =
            file.read(chunk, std::min<qint64>(sizeof chunk, kMaxFileSize + 1 - bytes.size()));
        if (n < 0)
            throw io::FileError(io::FileError::PathFileAccess);
        if (n == 0)
            return bytes;
        if (bytes.size() + n > kMaxFileSize)
            throw tooLarge(bytes.size() + n);
        bytes.append(chunk, n);
    }
}

QByteArray readChecked(const QString& path) {
    QFile file;
#ifndef Q_OS_WIN
    const int fd = openChecked(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
#else
    openChecked(path, file);
#endif
    return readBounded(file);
}

} // namespace

QByteArray readFileBytes(const QString& path) {
    try {
        return readChecked(path);
    } catch (const std::bad_alloc&) {
        throw tooLargeForMemory();
    }
}

LineReader::LineReader(const QString& path) {
    try {
        text_ = decode(readChecked(path));
    } catch (const std::bad_alloc&) {
        throw tooLargeForMemory();
    }
}

std::optional<FileError> openFailure(const QString& path) {
    try {
#ifndef Q_OS_WIN
        ::close(openChecked(path));
#else
        QFile file;
        openChecked(path, file);
#endif
        return std::nullopt;
    } catch (const io::FileError& e) {
        return e;
    }
}

LineReader LineReader::fromBytes(const QByteArray& bytes) {
    LineReader reader;
    reader.text_ = decode(bytes);
    return reader;
}

QString LineReader::readLine() {
    if (atEnd())
        throw io::FileError(io::FileError::InputPastEnd);
    const qsizetype cr = text_.indexOf(QLatin1Char('\r'), pos_);
    if (cr < 0) {
        QString line = text_.mid(pos_);
        pos_ = text_.size();
        return line;
    }
    QString line = text_.mid(pos_, cr - pos_);
    pos_ = cr + 1;
    if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\n'))
        ++pos_;
    return line;
}

QStringList LineReader::readRemaining() {
    QStringList lines;
    while (!atEnd())
        lines.append(readLine());
    return lines;
}

QStringList splitLines(const QString& text) {
    LineReader reader;
    reader.text_ = text;
    return reader.readRemaining();
}

void writeFile(const QString& path, const QString& text, Encoding encoding) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw io::FileError(io::FileError::PathNotFound);
    const QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : encode(text);
#ifndef Q_OS_WIN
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
#else
    if (reparsePoint(path))
        throw aLink();
    if (info.exists() && !info.isFile())
        throw io::FileError(io::FileError::PathFileAccess);
    QString temporary;
    {
        QTemporaryFile file(path + kTemporaryNameEnd);
        if (!file.open())
            throw io::FileError(failureNumber(file.error()));
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw io::FileError(failureNumber(file.error()));
        const HANDLE handle = HANDLE(::_get_osfhandle(file.handle()));
        if (!::FlushFileBuffers(handle))
            throw io::FileError(lastErrorNumber());
        temporary = file.fileName();
        // A temporary file keeps its handle through close(), and Windows moves no open file:
        // the handle goes with the object, before the move.
        file.setAutoRemove(false);
    }
    // Written through: the move is on the disk when it returns, as a folder sync makes it.
    if (!::MoveFileExW(nativePath(temporary).c_str(), nativePath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int number = lastErrorNumber();
        QFile::remove(temporary);
        throw io::FileError(number);
    }
#endif
}

bool isTemporaryName(QStringView name) {
    // The end without its six random characters.
    const QStringView marker = QStringView(kTemporaryNameEnd).chopped(6);
    const qsizetype at = name.size() - kTemporaryNameEnd.size();
    if (at < 1 || name.mid(at, marker.size()) != marker)
        return false;
    const QStringView random = name.last(6);
    return std::all_of(random.begin(), random.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

int removeLeftTemporaries(const QString& folder, qint64 olderThanSeconds) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-olderThanSeconds);
    int removed = 0;
    forEachName(fileNames(folder), [&](QByteArrayView name) {
        const QString text = QString::fromUtf8(name);
        if (!isTemporaryName(text))
            return;
        const QString path = folder + QLatin1Char('/') + text;
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.lastModified().toUTC() >= before)
            return;
        // Removing takes the entry away; had a link taken its place meanwhile, it is the link
        // that goes.
        if (QFile::remove(path))
            ++removed;
    });
    return removed;
}

bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    return QFile::remove(path);
}

namespace {

// How a move of a file to a new name inside its folder went.
enum class Moved { Done, NameTaken, Refused };

#ifndef Q_OS_WIN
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
#endif

} // namespace

QString keepAside(const QString& path, OlderCopy older) {
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || (info.isDir() && !info.isSymLink()))
        return {};
    const QString base = info.fileName() + QStringLiteral(".broken");
    const auto nameNumber = [&base](int n) {
        return n == 1 ? base : base + QLatin1Char('.') + QString::number(n);
    };
    if (older == OlderCopy::GivesWay) {
        const QFileInfo copy(info.dir().filePath(base));
        if (copy.isDir() && !copy.isSymLink())
            return {};
    }
    // A move inside the folder, never a copy: a copy would read the file, and write through a
    // link standing at the new name to wherever it points. A copy kept before gives way to the
    // new one, or (a note's) stays while the new one takes the next free name; a bounded search,
    // so a folder holding a hundred copies of one note is left as it is.
    const int last = older == OlderCopy::IsKept ? 100 : 1;
#ifndef Q_OS_WIN
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return {};
    const QByteArray from = QFile::encodeName(info.fileName());
    QString kept;
    for (int n = 1; n <= last && kept.isEmpty(); ++n) {
        const Moved moved =
            moveInFolder(dir, from, QFile::encodeName(nameNumber(n)), older == OlderCopy::GivesWay);
        if (moved == Moved::Done)
            kept = nameNumber(n);
        else if (moved == Moved::Refused)
            break;
    }
    ::close(dir);
    return kept;
#else
    const auto taken = [](const QFileInfo& copy) { return copy.exists() || copy.isSymLink(); };
    for (int n = 1; n <= last; ++n) {
        const QString to = info.dir().filePath(nameNumber(n));
        if (older == OlderCopy::IsKept && taken(QFileInfo(to)))
            continue;
        // Without MOVEFILE_COPY_ALLOWED the move stays on its volume and never copies; a link
        // is moved as the link it is.
        if (::MoveFileExW(nativePath(path).c_str(), nativePath(to).c_str(),
                          older == OlderCopy::GivesWay ? MOVEFILE_REPLACE_EXISTING : 0))
            return nameNumber(n);
        if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
#endif
}

bool makeFolder(const QString& path) {
#ifdef Q_OS_UNIX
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
#else
    QDir().mkpath(path);
#endif
    return QFileInfo(path).isDir();
}

QString numberField(long long value) {
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
           QString::number(value < 0 ? -value : value) + QLatin1Char(' ');
}

} // namespace io
