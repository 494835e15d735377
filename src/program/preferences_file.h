#pragma once

namespace app {
class Form1;
}

// The preferences file of the data folder, beside the settings file and never in it.
namespace program {

// Reads the preferences file into the window's preferences. A missing file gives the defaults;
// one that cannot be read or is damaged gives them too and is first kept aside as
// "dayloom.ini.broken".
void loadPreferences(app::Form1& f);
// Writes every preference whole, as every file is saved; a failure is told on standard error
// (an option is not worth a box) and returns false.
bool savePreferences(app::Form1& f);

} // namespace program
