#pragma once

class Form1;

// Day notes: one file per day, the notes panel and the red day numbers.
namespace notes {

void attach(Form1& f);

void MarkNoteDays(Form1& f);

} // namespace notes
