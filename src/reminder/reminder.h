#pragma once

namespace app {
class Form1;
class Form2;
} // namespace app

// The once-a-second ticker and the compact window.
namespace reminder {

void attach(app::Form1& f);
// Attaches the handlers of a freshly loaded compact window.
void attachForm2(app::Form1& f, app::Form2& w);

void Timer1_Timer(app::Form1& f);
// The compact mode: a strip at the top centre of the screen, as wide as its line.
void Command7_Click(app::Form1& f);
// The maximized mode: the line across the whole screen in the chosen font and size.
void Command9_Click(app::Form1& f);
// A click on the compact window or its line: back to the main window.
void Form2_Click(app::Form1& f);

} // namespace reminder
