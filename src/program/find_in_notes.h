#pragma once

#include "app/note_search.h"
#include "io/folder_changes.h"
#include "program/note_finder.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace app {
class Form1;
}

// File > Find in Notes...: the search across every note, made at its first use (never at the
// start) and kept current by every change of a note while it lives.
namespace program {

struct Guard;

// The window of the search shows; the first time the index is made and its reading begun.
void findNotes_Click(app::Form1& f, std::unique_ptr<NoteFinder>& finder, Guard& g);

// A found day shown in the main window: the guard's question about the shown note first, then
// the year and the month as the user would choose them, then the click on the day's cell, and
// the match selected in the note loaded.
void showFoundDay(app::Form1& f, Guard& g, const QDate& day, const app::TextSpan& match);

// These files of the data folder changed (written, removed, renamed, made, by the program's
// editors, another program or a sync): the search, when there is one, follows them.
void dataFilesChanged(NoteFinder* finder, const QStringList& names);

// Every name a batch of the folder's changes names, a rename's old name too.
QStringList changedNames(const io::FolderChanges& c);

} // namespace program
