#pragma once

#include "notes/note_marks.h"

#include <QString>

#include <functional>

namespace app {
class Form1;
}
namespace io {
class LineReader;
}

// Day notes: one file per day, the notes panel and the red day numbers.
namespace notes {

// The note index of the list as it was last read; MarkNoteDays builds it anew after a read.
struct NoteIndexCache {
    int generation = -1;
    NoteIndex index;
    // Until the window is on the screen the shown month's days are looked up one by one (at most
    // 42 looks), so the first frame waits for neither the folder's names nor their index.
    bool dayByDay = true;
};

// Runs the procedure as the program set it (Form1::MarkNoteDays).
void MarkNoteDays(app::Form1& f);
// The procedure itself: the red day numbers from the note list, with the index it keeps.
void MarkNoteDaysWith(app::Form1& f, NoteIndexCache& cache);

// The note file operations. LoadNote appends the note's lines to Text2, each followed by
// CR LF, and throws io::FileError when the note cannot be read (no such note above all).
// StoreNote throws io::FileError when the note cannot be written; the old file then stays whole
// and the note list is as it was; a note written or removed joins or leaves the list without
// a new reading of the folder. RemoveNote ignores a failed deletion. A note that is there
// but cannot be read is kept aside (NAME.broken, or the next free NAME.broken.N) before either
// replaces or deletes it; both throw io::FileError when it cannot be.
void LoadNote(app::Form1& f, const QString& name);
// The lines of a note file as LoadNote takes them: each followed by CR LF, handed on one at a
// time.
void readNoteLines(io::LineReader& reader, const std::function<void(const QString&)>& append);
// A caller that has just read the note whole (it could be read, or it is not there) tells so
// with `read`, and the note is not opened again to learn whether it must be kept aside.
// Returns the bytes the file now holds.
QByteArray StoreNote(app::Form1& f, const QString& name, const QString& text, bool read = false);
void RemoveNote(app::Form1& f, const QString& name);

// The note name of the day the panel has selected, formed from the selected date
// (Form1::dayFacts); empty when no day is selected. The frame's caption is written from it and
// never read back.
QString selectedNoteName(const app::Form1& f);

// The handlers of the notes panel; n is the day cell, 1 to 38.
void DayCell_Click(app::Form1& f, int n);
void Text2_Change(app::Form1& f);
void Command1_Click(app::Form1& f);
void Command2_Click(app::Form1& f);
// Save of the notes panel for a named note: Text2 is stored under that name, the failure told
// in a box; whether it was stored. `written`, when given, takes the bytes stored.
bool SaveNote(app::Form1& f, const QString& name, bool read = false, QByteArray* written = nullptr);

} // namespace notes
