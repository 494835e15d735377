#pragma once

#include <QString>

namespace app {
class Form1;
}

// The preferences file of the data folder, beside the settings file and never in it.
namespace program {

// The code page every text file of the folder is kept in, by its Windows number.
inline const QString kCodePageKey = QStringLiteral("text/codePage");

// Chooses the folder's code page, then reads the preferences file into the window's
// preferences. A missing file gives the defaults; one that cannot be read or is damaged gives
// them too and is first kept aside as "dayloom.ini.broken". The code page is the one the file
// records; a folder that records none gets the one it has been read with so far when it holds
// the settings file already, the locale's when it is new, and it is recorded.
void loadPreferences(app::Form1& f);
// Writes every preference whole, as every file is saved; a failure is told on standard error
// (an option is not worth a box) and returns false.
bool savePreferences(app::Form1& f);

} // namespace program
