#include "logon/logon.h"

#include "app/captions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "logon/registration.h"

#include <QDir>
#include <QStringList>

namespace logon {
namespace {

using app::Form1;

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
        writeRegistration(f, folder);
    } catch (const io::FileError& e) {
        // The caption stays "Add to Startup": no older entry may start the program all the same.
        io::removeFile(file);
        app::showError(f.services, QStringLiteral("The program cannot be set to start at logon: "
                                                  "the Startup folder %1 cannot be written (%2).")
                                       .arg(QDir::toNativeSeparators(folder), e.description()));
        return;
    }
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
    } else {
        addRegistration(f, folder);
    }
    // The system's switch outlives the file: a registration made again may be off at once.
    showRegistrationState(f);
}

void showRegistrationState(Form1& f) {
    const bool off = f.Command8.caption() == app::kEraseStartup && registrationSwitchedOff();
    f.Command8.setToolTip(off ? app::kStartupSwitchedOffToolTip : app::kStartupToolTip);
}

} // namespace logon
