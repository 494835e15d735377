#pragma once

#include <QString>

namespace app {
class Form1;
}

// Start-up, shut-down, the selection of today, and the File and Help menus.
namespace program {

// File > Exit: closes the window as its close box does, asking first (onQueryUnload).
void exit_Click(app::Form1& f);
void about_Click(app::Form1& f);

// Changes of the settings reach the settings file this many ticks (seconds) after the tick
// that first sees them, written as shut-down writes them, so a lost display, a crash or a kill
// loses at most those seconds.
inline constexpr int kSettingsKeptAfterTicks = 3;
// What the settings file holds since this run last wrote it, and how long a change has waited.
struct SettingsKeeper {
    bool armed = false;
    QString written;
    int waited = 0;
};
// Armed once the start has applied the file (after Load): what the window then shows is what
// the file holds, or what shut-down would write in its place.
void armSettingsKeeper(app::Form1& f, SettingsKeeper& k);
// After each tick of the ticker.
void keepSettings(app::Form1& f, SettingsKeeper& k);

void Form1_Load(app::Form1& f);
void Form1_Unload(app::Form1& f);
void SelectToday(app::Form1& f);
// Removes the temporary files of saves that a killed program left in the data folder.
void removeLeftTemporaries(app::Form1& f);

QString aboutText();

} // namespace program
