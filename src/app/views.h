#pragma once

class Form1;

// The View menu: three groups of panels stacked from the top, the window sized to fit them.
namespace views {

void attach(Form1& f);

void calendar_Click(Form1& f);
void schedule_Click(Form1& f);
void activity_Click(Form1& f);

} // namespace views
