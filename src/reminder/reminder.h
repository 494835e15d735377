#pragma once

namespace app {
class Form1;
class Form2;
}

// The once-a-second ticker and the compact window.
namespace reminder {

void attach(app::Form1& f);
// Attaches the handlers of a freshly loaded compact window.
void attachForm2(app::Form1& f, app::Form2& w);

void Timer1_Timer(app::Form1& f);

} // namespace reminder
