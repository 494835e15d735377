// The services' system calls on a POSIX system: a folder's rights from access(2), the desktop's
// autostart folder as the Startup folder, the executable from /proc.
#include "platform/qt_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

bool writableFolder(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString executableFolderAtStart() {
    // Linux names the running executable here; a system without /proc names none.
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

QString QtServices::startupFolder() {
    return autostartFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

} // namespace platform
