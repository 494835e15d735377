#pragma once

#include <QDate>
#include <QString>

namespace app {
class Form1;
}

// Nothing typed is lost: before a step the user started replaces an editor that holds text
// which is not saved, the user is asked; when no one can be asked (the renewal at midnight, an
// end by the desktop or a signal) the text is kept beside its file as a recovery copy, offered
// the next time the user is there. A file another program changed is loaded into an editor
// that holds nothing unsaved, and never replaced by a Save without asking. The copies that sync
// programs leave on a conflict are shown on their day and offered.
namespace program {

// Wraps the handlers of the parts; attached after every part.
void attachGuard(app::Form1& f);

// The date a note name stands for (the century of the calendar's years); invalid for a name
// that is no note name.
QDate noteDate(const QString& name);

// The words the questions use for a day: "16 August 2004".
QString dayWords(const QDate& day);

} // namespace program
