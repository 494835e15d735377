// The whole-file reads and writes on Windows: no reparse point followed, every save flushed and
// moved over the old file with a write-through move.
#include "io/file_error.h"
#include "io/text_file.h"
#include "io/text_file_native.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <io.h>
#include <windows.h>

namespace io {
namespace {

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
    // Qt reports a full disk on Windows as a plain write error; the system's own code, still
    // the last one, tells it apart.
    const DWORD code = GetLastError();
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
        return io::FileError::DiskFull;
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

} // namespace

namespace native {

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

// Windows writes through to the disk as each step is made: nothing is left to an active
// io::DeferredSyncs.
void replaceWhole(const QString& path, const QString&, const QByteArray& bytes) {
    const QFileInfo info(path);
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
}

QString moveAside(const QString& path, int last, bool replace,
                  const std::function<QString(int)>& name) {
    const QFileInfo info(path);
    const auto taken = [](const QFileInfo& copy) { return copy.exists() || copy.isSymLink(); };
    for (int n = 1; n <= last; ++n) {
        const QString to = info.dir().filePath(name(n));
        if (!replace && taken(QFileInfo(to)))
            continue;
        // Without MOVEFILE_COPY_ALLOWED the move stays on its volume and never copies; a link
        // is moved as the link it is.
        if (::MoveFileExW(nativePath(path).c_str(), nativePath(to).c_str(),
                          replace ? MOVEFILE_REPLACE_EXISTING : 0))
            return name(n);
        if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

} // namespace native

// Windows folders carry their rights in access lists, inherited from the parent.
bool makeFolder(const QString& path) {
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

} // namespace io
