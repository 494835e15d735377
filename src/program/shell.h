#pragma once

#include <QString>

namespace app {
class Form1;
}

// Start-up, shut-down, the selection of today, and the File and Help menus.
namespace program {

void attachShell(app::Form1& f);

// Changes of the settings reach the settings file this many ticks (seconds) after the tick
// that first sees them, written as shut-down writes them, so a lost display, a crash or a kill
// loses at most those seconds. Attached after the ticker and the Load event, which it follows.
inline constexpr int kSettingsKeptAfterTicks = 3;
void attachSettingsKeeper(app::Form1& f);

void Form1_Load(app::Form1& f);
void Form1_Unload(app::Form1& f);
void SelectToday(app::Form1& f);

QString aboutText();

} // namespace program
