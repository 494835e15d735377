// The services' system calls on Windows: a folder's rights by a try, the shell's Startup folder,
// the executable from the module's own file name.
// windows.h comes first: the shell's header builds on it.
#include <windows.h>

#include <shlobj.h>

#include "platform/qt_services.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QWidget>

#include <cstring>
#include <iterator>

namespace platform {

bool writableFolder(const QString& folder) {
    // Windows folders carry their rights in access lists that only a try reads reliably.
    QTemporaryFile probe(folder + QStringLiteral("/dayloom-probe-XXXXXX"));
    return probe.open();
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
