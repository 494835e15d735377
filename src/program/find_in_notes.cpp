/*
 * Ties one note finder, made at the first click and reused after, to the main window: a match it
 * reports is shown through the window's own year, month and day controls, and folder changes reach
 * it as file names.
 */
#include "program/find_in_notes.h"

#include "app/form1.h"
#include "app/year_range.h"
#include "program/unsaved_guard.h"

namespace program {

void findNotes_Click(app::Form1& f, std::unique_ptr<NoteFinder>& finder, Guard& g) {
    if (!finder) {
        // The callback holds f and g by reference, so both must outlive the finder.
        finder = std::make_unique<NoteFinder>(f.services.dataFolder());
        finder->show = [&f, &g](const QDate& day, const app::TextSpan& match) {
            showFoundDay(f, g, day, match);
        };
    }
    finder->start();
    if (f.findChannel.show)
        f.findChannel.show(*finder);
}

void showFoundDay(app::Form1& f, Guard& g, const QDate& day, const app::TextSpan& match) {
    // The guard comes last, consulted only for a valid day within the calendar's years.
    if (f.isUnloaded() || !day.isValid() || day.year() < app::kFirstYear ||
        day.year() > app::kLastYear || !mayShowDay(f, g))
        return;
    // The year through its spin button, which writes the year text, and the month through its
    // list: each runs its own event, as the user's choice does.
    f.VScroll1.setValue(app::scrollValueForYear(day.year()));
    if (f.Text1.text() != QString::number(day.year()))
        f.Text1.setText(QString::number(day.year()));
    // List places count from 0: March is 2.
    f.Combo1.setListIndex(day.month() - 1);
    for (int n = 1; n <= app::kDayCells; ++n) {
        if (f.dayFacts.dateOf(n) != day)
            continue;
        f.dayCell(n).click();
        // The match's positions fit this day's note only, so nothing is selected if the click did
        // not lead there.
        if (f.dayFacts.selectedDay() == day) {
            f.Text2.setSelStart(match.start);
            f.Text2.setSelLength(match.length);
        }
        return;
    }
}

void dataFilesChanged(NoteFinder* finder, const QStringList& names) {
    if (finder)
        finder->filesChanged(names);
}

QStringList changedNames(const io::FolderChanges& c) {
    QStringList names;
    for (const io::FolderChange& change : c.changes) {
        names.append(change.name);
        // A rename from A to B gives B, then A.
        if (change.kind == io::FolderChange::Kind::Renamed && !change.from.isEmpty())
            names.append(change.from);
    }
    return names;
}

} // namespace program
