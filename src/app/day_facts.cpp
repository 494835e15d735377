/*
 * Records what each cell of the month grid shows and picks the colours for it. The setters compare
 * first, store next and report last through changed(), so a listener reads the new state and
 * setting an equal value reports nothing.
 */
#include "app/day_facts.h"

namespace app {

ui::Rgb DayColours::backOf(const DayFact& fact) const {
    if (fact.selected)
        return selected;
    return fact.today ? today : day;
}

ui::Rgb DayColours::foreOf(const DayFact& fact) const {
    return fact.hasNote ? noteNumber : number;
}

DayFacts::DayFacts() {
    // Cells 32 to 38 keep day 0, so the grid starts with seven empty cells.
    for (int n = 1; n <= 31; ++n)
        cells_[std::size_t(n - 1)].day = n;
}

QDate DayFacts::dateOf(int n) const {
    const int day = cell(n).day;
    if (day == 0 || !shownMonth_.isValid())
        return {};
    // A day the month lacks, such as 31 in April, gives an invalid date.
    return QDate(shownMonth_.year(), shownMonth_.month(), day);
}

int DayFacts::cellOf(int day) const {
    // Empty cells hold 0 too, so without this check the search would return the first empty cell.
    if (day == 0)
        return 0;
    for (int n = 1; n <= kDayCells; ++n)
        if (cell(n).day == day)
            return n;
    return 0;
}

void DayFacts::changed(int n) {
    if (onChange)
        onChange(n);
}

void DayFacts::setDay(int n, int day) {
    DayFact& c = cells_.at(std::size_t(n - 1));
    if (c.day == day)
        return;
    c.day = day;
    changed(n);
}

void DayFacts::setShownMonth(const QDate& first) {
    if (first == shownMonth_)
        return;
    shownMonth_ = first;
    changed(0);
}

void DayFacts::setToday(int n, bool on) {
    DayFact& c = cells_.at(std::size_t(n - 1));
    if (c.today == on)
        return;
    c.today = on;
    changed(n);
}

void DayFacts::setSelected(int n, bool on) {
    DayFact& c = cells_.at(std::size_t(n - 1));
    if (c.selected == on)
        return;
    c.selected = on;
    changed(n);
}

void DayFacts::setHasNote(int n, bool on) {
    DayFact& c = cells_.at(std::size_t(n - 1));
    if (c.hasNote == on)
        return;
    c.hasNote = on;
    changed(n);
}

void DayFacts::setSelectedDay(const QDate& day) {
    if (day == selectedDay_)
        return;
    selectedDay_ = day;
    changed(0);
}

} // namespace app
