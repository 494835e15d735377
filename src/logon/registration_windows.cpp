// The start at logon on Windows: the batch file in the Startup folder, in the system's code page
// (cmd reads it so, whichever code page the data folder keeps).
#include "app/form1.h"
#include "io/text_file.h"
#include "logon/registration.h"
#include "logon/start_files.h"

#include <QDir>

#include <windows.h>

namespace logon {

QString registrationFile(const QString& folder) {
    return folder + QDir::separator() + kBatchFileName;
}

QStringList registrationFiles(const QString& folder) {
    return {registrationFile(folder)};
}

void writeRegistration(app::Form1& f, const QString& folder) {
    io::writeFile(registrationFile(folder),
                  batchFileText(QDir::toNativeSeparators(f.services.applicationFolder()),
                                f.services.executableName()),
                  io::Encoding::SystemCodePage);
}

bool registrationSwitchedOff() {
    // Task Manager keeps its switch per file name of the Startup folder: a binary value whose
    // first byte has its lowest bit set while the entry is off (02 or 06 on, 03 or 07 off, then
    // the time it was switched off). No value, or one unread, leaves the entry on.
    static const wchar_t kKey[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";
    const std::wstring name = QString(kBatchFileName).toStdWString();
    BYTE value[64] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_BINARY, &type, value,
                     &size) != ERROR_SUCCESS ||
        size == 0)
        return false;
    return (value[0] & 1) != 0;
}

} // namespace logon
