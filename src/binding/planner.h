#pragma once

#include "app/day_facts.h"

#include <QDate>

#include <array>
#include <optional>

namespace ui {
class ComboBox;
class Control;
class Frame;
class Label;
class ScrollBar;
class TextBox;
class Window;
} // namespace ui

namespace binding {

// The planner's calendar and notes as the binding meets them in the main window: what the day
// grid's keys and the names read to assistive technology work from. What a day cell stands for
// is read from the window's day facts, never from a colour or a caption.
struct Planner {
    static constexpr int kWeeks = 6;

    ui::ComboBox* month = nullptr;
    ui::TextBox* year = nullptr;
    ui::ScrollBar* yearStepper = nullptr;
    ui::Frame* calendarFrame = nullptr;
    ui::TextBox* note = nullptr;
    std::array<ui::Label*, app::kDayCells> cells{};
    std::array<ui::Label*, kWeeks> weeks{};
    app::DayFacts* facts = nullptr;

    // The planner in a window, when the window is the main window.
    static std::optional<Planner> find(ui::Window& window);

    // The cell's number from 1, or 0 when the control is no day cell.
    int cellNumber(const ui::Control& control) const;
    int weekNumber(const ui::Control& control) const;
    const app::DayFact& fact(int cell) const { return facts->cell(cell); }
    // The shown month and year, when both are set and valid.
    std::optional<QDate> firstOfShownMonth() const;
    // The day a cell stands for; none for an empty cell.
    std::optional<QDate> dayOf(int cell) const;
    // The day the notes panel has selected; none when no day is selected.
    std::optional<QDate> noteDay() const;
};

} // namespace binding
