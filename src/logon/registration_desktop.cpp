// The start at logon on an XDG desktop: an autostart entry, UTF-8 with LF line ends. A batch file
// means nothing there; one an earlier version wrote beside the entry goes.
#include "app/form1.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "logon/registration.h"
#include "logon/start_files.h"

#include <QDir>
#include <QFileInfo>

namespace logon {

QString registrationFile(const QString& folder) {
    return folder + QDir::separator() + kDesktopEntryName;
}

QStringList registrationFiles(const QString& folder) {
    return {registrationFile(folder), folder + QDir::separator() + kBatchFileName};
}

void writeRegistration(app::Form1& f, const QString& folder) {
    // The autostart folder is the desktop's; it may not exist before the first entry.
    if (!QFileInfo(folder).isDir() && !io::makeFolder(folder))
        throw io::FileError(io::FileError::PathNotFound);
    // A desktop entry is UTF-8 text with LF line ends, whatever the code page of the program's
    // own files.
    io::writeFile(registrationFile(folder),
                  desktopEntryText(f.services.executablePath(), f.services.applicationFolder(),
                                   f.services.startArguments()),
                  io::Encoding::Utf8);
    // A batch file an earlier version left beside the entry goes: the entry alone registers.
    io::removeFile(folder + QDir::separator() + kBatchFileName);
}

bool registrationSwitchedOff() {
    // The autostart entry itself is what a desktop's switch changes, and the program writes it
    // anew on every registration.
    return false;
}

} // namespace logon
