#include "notes/notes.h"

#include "app/form1.h"

namespace notes {

void attach(Form1&) {}

void MarkNoteDays(Form1&) {}

} // namespace notes
