// The services' system calls on Windows: a folder's rights from the system's own access check,
// the shell's Startup folder, the executable from the module's own file name.
// windows.h comes first: the shell's header builds on it.
#include <windows.h>

#include <shlobj.h>

#include "platform/qt_services.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstring>
#include <iterator>
#include <string>

namespace platform {

bool writableFolder(const QString& folder) {
    // Windows folders carry their rights in access lists, which the system itself checks when
    // the folder is opened for adding files and folders to it: no name is made or looked up in
    // it (under Wine a name that is not there reads the whole folder once more).
    const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool folderThere = GetFileInformationByHandle(handle, &info) &&
                             (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(handle);
    return folderThere;
}

QString executableFolderAtStart() {
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer))
        return {};
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(n))))
        .absolutePath();
}

QString QtServices::startupFolder() {
    // The shell's item id list of the Startup folder, then its path into a buffer of blanks: the
    // path ends at its NUL. A failed call, no list or no NUL is no folder.
    QWidget* main = mainWindow ? mainWindow() : nullptr;
    const HWND owner = main ? reinterpret_cast<HWND>(main->winId()) : nullptr;
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_STARTUP, &list)) || !list)
        return {};
    char buffer[512];
    memset(buffer, ' ', sizeof buffer);
    const BOOL found = SHGetPathFromIDListA(list, buffer);
    CoTaskMemFree(list);
    if (!found)
        return {};
    const auto* end = static_cast<const char*>(memchr(buffer, '\0', sizeof buffer));
    if (!end)
        return {};
    return QString::fromLocal8Bit(buffer, end - buffer);
}

} // namespace platform
