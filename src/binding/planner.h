#pragma once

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

// The planner's calendar and notes as the binding meets them in a model window, found by the
// controls' names: what the day grid's keys and the names read to assistive technology work
// from. The model knows nothing of either.
struct Planner {
    static constexpr int kCells = 38;
    static constexpr int kWeeks = 6;

    ui::ComboBox* month = nullptr;
    ui::TextBox* year = nullptr;
    ui::ScrollBar* yearStepper = nullptr;
    ui::Frame* calendarFrame = nullptr;
    ui::Frame* notesFrame = nullptr;
    ui::TextBox* note = nullptr;
    std::array<ui::Label*, kCells> cells{};
    std::array<ui::Label*, kWeeks> weeks{};

    // The planner in a window, when the window holds it.
    static std::optional<Planner> find(const ui::Window& window);

    // The cell's number from 1, or 0 when the control is no day cell.
    int cellNumber(const ui::Control& control) const;
    int weekNumber(const ui::Control& control) const;
    // The shown month and year, when both are set and valid.
    std::optional<QDate> firstOfShownMonth() const;
    // The day a cell stands for; none for an empty cell.
    std::optional<QDate> dayOf(int cell) const;
    // The day the notes panel has selected, from its caption; none when no day is selected.
    std::optional<QDate> noteDay() const;
};

} // namespace binding
