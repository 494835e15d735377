#include "logon/logon.h"

#include "app/captions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "logon/start_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace logon {
namespace {

using app::Form1;

// The file that registers the program in a Startup folder: on Windows the batch file; elsewhere
// the autostart entry alone, a batch file meaning nothing there.
QString registrationFile(const QString& folder) {
    const QString base = folder + QDir::separator();
#ifdef Q_OS_WIN
    return base + kBatchFileName;
#else
    return base + kDesktopEntryName;
#endif
}

// What an erase removes: the registration, and elsewhere than on Windows the batch file that an
// earlier version wrote beside the entry.
QStringList registrationFiles(const QString& folder) {
#ifdef Q_OS_WIN
    return {registrationFile(folder)};
#else
    return {registrationFile(folder), folder + QDir::separator() + kBatchFileName};
#endif
}

void removeAll(const QStringList& files) {
    for (const QString& file : files)
        io::removeFile(file);
}

void addRegistration(Form1& f, const QString& folder) {
    if (folder.isEmpty()) {
        app::showError(f.services, QStringLiteral("The system reports no Startup folder, so the "
                                                  "program cannot be set to start at logon."));
        return;
    }
    const QString file = registrationFile(folder);
    try {
#ifdef Q_OS_WIN
        io::writeFile(file, batchFileText(QDir::toNativeSeparators(f.services.applicationFolder()),
                                          f.services.executableName()));
#else
        // The autostart folder is the desktop's; it may not exist before the first entry.
        if (!QFileInfo(folder).isDir() && !io::makeFolder(folder))
            throw io::FileError(io::FileError::PathNotFound);
        // A desktop entry is UTF-8 text with LF line ends, whatever the code page of the
        // program's own files.
        io::writeFile(file,
                      desktopEntryText(f.services.executablePath(), f.services.applicationFolder(),
                                       f.services.startArguments()),
                      io::Encoding::Utf8);
#endif
    } catch (const io::FileError& e) {
        // The caption stays "Add to Startup": no older entry may start the program all the same.
        io::removeFile(file);
        app::showError(f.services, QStringLiteral("The program cannot be set to start at logon: "
                                                  "the Startup folder %1 cannot be written (%2).")
                                       .arg(QDir::toNativeSeparators(folder), e.description()));
        return;
    }
#ifndef Q_OS_WIN
    // A batch file an earlier version left beside the entry goes: the entry alone registers.
    io::removeFile(folder + QDir::separator() + kBatchFileName);
#endif
    f.Command8.setCaption(app::kEraseStartup);
}

} // namespace

void Command8_Click(Form1& f) {
    const QString folder = f.services.startupFolder();
    if (f.Command8.caption() != app::kAddToStartup) {
        // Every failure of the removal is ignored, a missing file above all; with no Startup
        // folder nothing is removed anywhere else.
        if (!folder.isEmpty())
            removeAll(registrationFiles(folder));
        f.Command8.setCaption(app::kAddToStartup);
        return;
    }
    addRegistration(f, folder);
}

} // namespace logon
