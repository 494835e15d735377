// The whole-file reads and writes on Windows: no reparse point followed, every save flushed and
// moved over the old file with a write-through move, or, for a file the start makes, written
// through under its own name.
#include "io/deferred_syncs.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "io/text_file_native.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <fcntl.h>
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

// Opens a file for reading with one call to the system, which names what stands at the path:
// a link or another reparse point is refused, as is a folder or a device. A name looked up is
// looked up once (under Wine every name that is not there reads the whole folder again).
void openChecked(const QString& path, QFile& file) {
    const HANDLE handle = ::CreateFileW(
        nativePath(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND: throw io::FileError(io::FileError::FileNotFound);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: throw io::FileError(missingNumber(path));
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: throw io::FileError(io::FileError::PermissionDenied);
        default: throw io::FileError(io::FileError::PathFileAccess);
        }
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info) || ::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        throw io::FileError(io::FileError::PathFileAccess);
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        ::CloseHandle(handle);
        throw aLink();
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ::CloseHandle(handle);
        throw io::FileError(io::FileError::PathFileAccess);
    }
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > kMaxFileSize) {
        ::CloseHandle(handle);
        throw tooLarge(size);
    }
    const int fd = ::_open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        throw io::FileError(io::FileError::PathFileAccess);
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
}

namespace {

// Writes all the bytes to an open handle and flushes them to the disk; false with the system's
// error left as the last one when a step fails.
bool writeThrough(HANDLE handle, const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - at, 1 << 30));
        if (!::WriteFile(handle, bytes.constData() + at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return ::FlushFileBuffers(handle) != 0;
}

// A file the start makes that was not there: made under its own name, which no other program
// may open until its bytes are on the disk, and which goes again when they cannot all be
// written. Nothing stood there to be lost, and the name is looked up once, by its making. False
// when the name is taken (then the usual save replaces what is there).
bool makeNew(const QString& path, const QByteArray& bytes) {
    const HANDLE handle =
        ::CreateFileW(nativePath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
            error == ERROR_ACCESS_DENIED)
            return false;
        throw io::FileError(lastErrorNumber());
    }
    if (!writeThrough(handle, bytes)) {
        const int number = lastErrorNumber();
        FILE_DISPOSITION_INFO gone = {TRUE};
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
        ::CloseHandle(handle);
        throw io::FileError(number);
    }
    ::CloseHandle(handle);
    return true;
}

} // namespace

// Windows writes through to the disk as each step is made: nothing is left to an active
// io::DeferredSyncs. While one is active (the files the start writes), a file that is not there
// yet is made under its own name; every other save writes a temporary file and moves it over.
void replaceWhole(const QString& path, const QString&, const QByteArray& bytes) {
    if (DeferredSyncs::active() && makeNew(path, bytes))
        return;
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
