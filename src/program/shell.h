#pragma once

#include <QString>

namespace app {
class Form1;
}

// Start-up, shut-down, the selection of today, and the File and Help menus.
namespace program {

void attachShell(app::Form1& f);

void Form1_Load(app::Form1& f);
void Form1_Unload(app::Form1& f);
void SelectToday(app::Form1& f);

QString aboutText();

} // namespace program
