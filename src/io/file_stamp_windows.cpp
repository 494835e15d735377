#include "io/file_stamp.h"
#include "io/folder_entries_windows.h"

#include <QDir>

#include <windows.h>

namespace io {

FileStamp fileStamp(const QString& path) {
    // Opened for no access at all, the link itself rather than what it names: the handle reads
    // the entry's attributes, never the file's data.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = ::CreateFileW(
        native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool read = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    FileStamp s;
    if (!read ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return s;
    s.exists = true;
    s.identified = true;
    s.device = info.dwVolumeSerialNumber;
    s.file = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.size = (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.modified = (std::int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                 info.ftLastWriteTime.dwLowDateTime;
    return s;
}

StampedNames stampedNames(const QString& folder) {
    // The listing's own records give each entry's size and time: no file is opened.
    StampedNames listed;
    forEachFileEntry(folder, [&listed](const WIN32_FIND_DATAW& entry) {
        FileStamp s;
        s.exists = true;
        s.size = (std::int64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        s.modified = (std::int64_t(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                     entry.ftLastWriteTime.dwLowDateTime;
        listed.names += entryName(entry);
        listed.names += '\0';
        listed.stamps.push_back(s);
    });
    return listed;
}

} // namespace io
