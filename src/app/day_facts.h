#pragma once

#include "ui/control.h"

#include <QDate>

#include <array>
#include <functional>

namespace app {

// The day cells Label1 to Label38 of the month grid, seven a row.
inline constexpr int kDayCells = 38;

// What one day cell stands for, kept by the calendar and the notes as they paint the cell.
// Its colours are painted from these facts, and whatever reads the grid again (the names read
// to assistive technology, the keyboard's grid) reads them, never a colour or a caption.
struct DayFact {
    // The day of the month the cell shows; 0 for an empty cell.
    int day = 0;
    // It carries today's mark.
    bool today = false;
    // It carries the shade of the day the user selected.
    bool selected = false;
    // Its number is drawn as a day that has a note.
    bool hasNote = false;
    friend bool operator==(const DayFact&, const DayFact&) = default;
};

// The colours the day cells are painted in, from their facts.
struct DayColours {
    ui::Rgb day = ui::kWhite;
    ui::Rgb today{200, 200, 200};
    ui::Rgb selected{230, 230, 230};
    ui::Rgb number = ui::kBlack;
    ui::Rgb noteNumber{255, 0, 0};

    // The selected shade covers today's mark.
    ui::Rgb backOf(const DayFact& fact) const;
    ui::Rgb foreOf(const DayFact& fact) const;
};

// The facts of every day cell, the month they belong to and the day the notes panel has
// selected.
class DayFacts final {
public:
    // As the window loads: the days 1 to 31 in the first cells, no month shown yet.
    DayFacts();

    // n from 1.
    const DayFact& cell(int n) const { return cells_.at(std::size_t(n - 1)); }
    // The first of the month shown; null while the year and the month name no date.
    QDate shownMonth() const { return shownMonth_; }
    // The date a cell stands for; null for an empty cell or when no month is shown.
    QDate dateOf(int n) const;
    // The cell that shows this day of the month shown, from 1; 0 when none does.
    int cellOf(int day) const;
    // The day the notes panel has selected, the one its caption names; null when none is.
    QDate selectedDay() const { return selectedDay_; }

    void setDay(int n, int day);
    void setShownMonth(const QDate& first);
    void setToday(int n, bool on);
    void setSelected(int n, bool on);
    void setHasNote(int n, bool on);
    void setSelectedDay(const QDate& day);

    // Told of every change: the cell's number, or 0 when the month shown or the selected day
    // changed.
    std::function<void(int cell)> onChange;

private:
    void changed(int n);

    std::array<DayFact, kDayCells> cells_{};
    QDate shownMonth_;
    QDate selectedDay_;
};

} // namespace app
