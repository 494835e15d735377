#pragma once

namespace app {
class Form1;
class Form2;
} // namespace app

// The once-a-second ticker and the compact window.
namespace reminder {

// The Load of a freshly loaded compact window: above every other window.
void Form2_Load(app::Form1& f, app::Form2& w);

void Timer1_Timer(app::Form1& f);
// The compact mode: a strip at the top centre of the screen, as wide as its line.
void Command7_Click(app::Form1& f);
// The maximized mode: the line across the whole screen in the chosen font and size.
void Command9_Click(app::Form1& f);
// A click on the compact window or its line: back to the main window.
void Form2_Click(app::Form1& f);

// The tray icon's steps, through the windows' own Clicks: back to the main window as a click on
// the shown compact window goes (else the main window shown); the strip or the full screen as
// Minmize and Maximize show them, after going back first when the compact window is shown.
void TrayShowMain(app::Form1& f);
void TrayStrip(app::Form1& f);
void TrayFullScreen(app::Form1& f);

} // namespace reminder
