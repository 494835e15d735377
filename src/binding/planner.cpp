/*
 * Borrows pointers to the main window's calendar controls and maps a control back to its place in
 * the grid. The date methods follow facts without a null check, so they need a Planner that came
 * from find, and it must not outlive its window.
 */
#include "binding/planner.h"

#include "app/form1.h"

namespace binding {
namespace {

// Compares addresses, not contents, and counts from 1 so that 0 can mean no match: the control at
// index 4 gives 5.
template <class T, std::size_t N>
int indexIn(const std::array<T*, N>& list, const ui::Control& control) {
    for (std::size_t i = 0; i < N; ++i)
        if (list[i] == &control)
            return int(i) + 1;
    return 0;
}

std::optional<QDate> valid(const QDate& date) {
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<Planner> Planner::find(ui::Window& w) {
    auto* f = dynamic_cast<app::Form1*>(&w);
    if (!f)
        return std::nullopt;
    Planner p;
    p.month = &f->Combo1;
    p.year = &f->Text1;
    p.yearStepper = &f->VScroll1;
    p.calendarFrame = &f->Frame1;
    p.note = &f->Text2;
    for (int n = 1; n <= app::kDayCells; ++n)
        p.cells[std::size_t(n - 1)] = &f->dayCell(n);
    for (int k = 1; k <= kWeeks; ++k)
        p.weeks[std::size_t(k - 1)] = &f->weekLabel(k);
    p.facts = &f->dayFacts;
    return p;
}

int Planner::cellNumber(const ui::Control& control) const {
    return indexIn(cells, control);
}

int Planner::weekNumber(const ui::Control& control) const {
    return indexIn(weeks, control);
}

std::optional<QDate> Planner::firstOfShownMonth() const {
    return valid(facts->shownMonth());
}

// The 0 that cellNumber gives for a foreign control is stopped here, before the facts are asked.
std::optional<QDate> Planner::dayOf(int cell) const {
    if (cell < 1 || cell > app::kDayCells)
        return std::nullopt;
    return valid(facts->dateOf(cell));
}

std::optional<QDate> Planner::noteDay() const {
    return valid(facts->selectedDay());
}

} // namespace binding
