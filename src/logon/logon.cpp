#include "logon/logon.h"

#include "app/form1.h"
#include "app/messages.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "logon/start_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace logon {
namespace {

using app::Form1;

const QString kAdd = QStringLiteral("Add to Startup");
const QString kErase = QStringLiteral("Erase Startup");

// The files of the registration in a Startup folder: on Windows the batch file; elsewhere the
// same batch file and the autostart entry that really starts the program.
QStringList registrationFiles(const QString& folder) {
    const QString base = folder + QDir::separator();
#ifdef Q_OS_WIN
    return {base + kBatchFileName};
#else
    return {base + kBatchFileName, base + kDesktopEntryName};
#endif
}

void removeAll(const QStringList& files) {
    for (const QString& file : files)
        io::removeFile(file);
}

#ifndef Q_OS_WIN
// A desktop entry is UTF-8 text with LF line ends, whatever the code page of the program's own
// files.
void writeUtf8File(const QString& path, const QString& text) {
    if (QFileInfo(path).isDir())
        throw io::FileError(io::FileError::PathFileAccess);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw io::FileError(io::FileError::PathFileAccess);
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        throw io::FileError(io::FileError::DiskFull);
    }
    if (!file.commit())
        throw io::FileError(io::FileError::PathFileAccess);
}
#endif

void addRegistration(Form1& f, const QString& folder) {
    if (folder.isEmpty()) {
        app::showError(f.services, QStringLiteral("The system reports no Startup folder, so the "
                                                  "program cannot be set to start at logon."));
        return;
    }
    const QStringList files = registrationFiles(folder);
    try {
#ifndef Q_OS_WIN
        // The autostart folder is the desktop's; it may not exist before the first entry.
        if (!QFileInfo(folder).isDir() && !io::makeFolder(folder))
            throw io::FileError(io::FileError::PathNotFound);
#endif
        io::writeFile(files[0],
                      batchFileText(QDir::toNativeSeparators(f.services.applicationFolder()),
                                    f.services.executableName()));
#ifndef Q_OS_WIN
        writeUtf8File(files[1],
                      desktopEntryText(f.services.executablePath(), f.services.applicationFolder(),
                                       f.services.startArguments()));
#endif
    } catch (const io::FileError& e) {
        // Half a registration would start the program or not depending on the desktop.
        removeAll(files);
        app::showError(f.services, QStringLiteral("The program cannot be set to start at logon: "
                                                  "the Startup folder %1 cannot be written (%2).")
                                       .arg(QDir::toNativeSeparators(folder), e.description()));
        return;
    }
    f.Command8.setCaption(kErase);
}

} // namespace

void attach(Form1& f) {
    f.Command8.onClick = [&f] { Command8_Click(f); };
}

void Command8_Click(Form1& f) {
    const QString folder = f.services.startupFolder();
    if (f.Command8.caption() != kAdd) {
        // Every failure of the removal is ignored, a missing file above all; with no Startup
        // folder nothing is removed anywhere else.
        if (!folder.isEmpty())
            removeAll(registrationFiles(folder));
        f.Command8.setCaption(kAdd);
        return;
    }
    addRegistration(f, folder);
}

} // namespace logon
