#pragma once

#include <QString>
#include <QStringList>

namespace app {
class Form1;
}

// How the program registers in the Startup folder, one way per system (registration_desktop.cpp
// with an XDG autostart entry, registration_windows.cpp with a batch file; the build chooses).
namespace logon {

// The file that registers the program in the Startup folder.
QString registrationFile(const QString& folder);
// What an erase removes: the registration, and whatever an earlier version registered with.
QStringList registrationFiles(const QString& folder);
// Writes the registration file into the folder; throws io::FileError when it cannot.
void writeRegistration(app::Form1& f, const QString& folder);
// Whether the system keeps the registration from starting the program although its file stands
// (switched off in Windows' Task Manager); false where the system has no such switch.
bool registrationSwitchedOff();

} // namespace logon
