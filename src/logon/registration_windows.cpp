// The start at logon on Windows: the batch file in the Startup folder, in the system's code page
// (cmd reads it so, whichever code page the data folder keeps).
#include "app/form1.h"
#include "io/text_file.h"
#include "logon/registration.h"
#include "logon/start_files.h"

#include <QDir>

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

} // namespace logon
