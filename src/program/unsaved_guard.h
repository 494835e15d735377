#pragma once

#include "io/folder_changes.h"
#include "program/editor_document.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace app {
class Form1;
}

// Nothing typed is lost: before a step the user started replaces an editor that holds text
// which is not saved, the user is asked; when no one can be asked (the renewal at midnight, an
// end by the desktop or a signal) the text is kept beside its file as a recovery copy, offered
// the next time the user is there. A file another program changed is loaded into an editor
// that holds nothing unsaved, and never replaced by a Save without asking. The copies that sync
// programs leave on a conflict are shown on their day and offered. Recovery and conflict copies
// are found over every cell that can hold a day.
namespace program {

// What the guard keeps of a window: what each editor was loaded with, the copies offered.
struct Guard;
std::shared_ptr<Guard> makeGuard(app::Form1& f);

// The guard's steps in the events' chains (src/program/wiring.cpp). A step named "may..." comes
// first and says whether the chain goes on; the others follow the part's own steps.

// A day cell's Click: asks about the shown note's unsaved text (Save, Discard, Cancel).
bool mayChooseDay(app::Form1& f, Guard& g, int n);
// A day shown from elsewhere (a result of the search), before its month is shown and its cell
// clicked: asks about the shown note's unsaved text as the click would (Save, Discard, Cancel);
// what is answered stands for the steps that follow, which then do not ask again.
bool mayShowDay(app::Form1& f, Guard& g);
// After the day's note was loaded: its conflict copies are offered.
void dayChosen(app::Form1& f, Guard& g);
// A month or year change, which cannot be called off once begun: Save or Discard.
void beforeMonthChange(app::Form1& f, Guard& g);
// Combo2's Click: asks about the shown weekday's unsaved text; Save stores that weekday.
bool mayChooseWeekday(app::Form1& f, Guard& g);
void weekdayChosen(app::Form1& f, Guard& g);
// An editor's Save (Command1, Command4, Command5): asks first when another program changed the
// file since it was loaded, then the part's own Save; whether the text is now in its file.
bool saveEditor(app::Form1& f, Guard& g, Editor e);
// Command1's Click: the Save of the selected day's note.
void saveNote(app::Form1& f, Guard& g);
// After the note's Clear: nothing stands unsaved.
void noteCleared(app::Form1& f, Guard& g);
// The window's QueryUnload: asks about every editor in turn; false keeps the window open.
bool mayClose(app::Form1& f, Guard& g);
// File > Import iCalendar..., which may change any note and both schedules: asks about every
// editor in turn (Save, Discard, Cancel); false calls the import off.
bool mayImport(app::Form1& f, Guard& g);
// After the import wrote its files: every editor shows what its file now holds, and the days'
// marks follow the notes.
void afterImport(app::Form1& f, Guard& g);
// Files of the data folder this program wrote or removed outside the editors (calendar sync's):
// the list, the marks, the copies and the editors follow as after another program's change, so
// an editor with unsaved text asks rather than being replaced.
void syncWroteFiles(app::Form1& f, Guard& g, const QStringList& names);
// Before shut-down: ended by the desktop or a signal, no one may be there to answer, so every
// unsaved text is kept beside its file.
void beforeUnload(app::Form1& f, Guard& g);
// Around the renewal of SelectToday at midnight: nobody is asked, and what it replaces is kept.
void beforeRenewal(app::Form1& f, Guard& g);
void afterRenewal(app::Form1& f, Guard& g);
// After Load, the first paint and each tick: the start's look for kept and conflict copies, and
// the offers of copies kept since.
void afterLoad(app::Form1& f, Guard& g);
void afterFirstPaint(app::Form1& f, Guard& g);
void afterTick(app::Form1& f, Guard& g);
// Another program changed files of the data folder: the list and the marks follow from the
// listing the change carries, and an editor whose file is named is reloaded, or the user asked
// when it holds unsaved text. While a box is open the changes wait for the next tick.
void dataFolderChanged(app::Form1& f, Guard& g, const io::FolderChanges& c);
// The files the editors show, which the desktop watches besides the folder.
QStringList shownFiles(const app::Form1& f, const Guard& g);
// After MarkNoteDays: the days whose note a sync program left another version of.
void conflictMarks(app::Form1& f, Guard& g);
// An editor's box took the focus: File > Earlier Versions... and its keys then list that
// editor's versions (the note's until another is used, and again once a day is chosen).
void editorInUse(app::Form1& f, Guard& g, Editor e);
// Earlier Versions... of an editor (from its context menu), or of the one last in use.
void showEarlierVersions(app::Form1& f, Guard& g, std::optional<Editor> e = std::nullopt);
// Returns once the copies of text while it is typed, asked for so far, are written or removed.
void settleCopies(app::Form1& f, Guard& g);

} // namespace program
