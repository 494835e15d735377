#pragma once

class Form1;
class Form2;

// The once-a-second ticker and the compact window.
namespace reminder {

void attach(Form1& f);
// Attaches the handlers of a freshly loaded compact window.
void attachForm2(Form1& f, Form2& w);

void Timer1_Timer(Form1& f);

} // namespace reminder
