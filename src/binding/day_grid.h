#pragma once

#include "binding/planner.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {
class Control;
class Services;
} // namespace ui

namespace binding {

class Dispatch;

// The day cells of the month grid as one stop of the keyboard: a focus mark that the arrow keys
// move between the days of the shown month; Enter or Space clicks the marked day as the mouse
// does; Page Up and Page Down step the month through the month box's own arrow path, so the
// year is crossed as there; Home clicks today, showing its month first. The grid lies over the
// cells and lets the mouse through to them; a day clicked gives the grid the keyboard with the
// mark on that day. What each cell stands for is read from the day facts.
class DayGrid final : public QWidget {
public:
    using WidgetOf = std::function<QWidget*(const ui::Control&)>;
    DayGrid(const Planner& planner, WidgetOf widgetOf, Dispatch& dispatch, ui::Services& services);

    // The cell the focus mark stands on, from 1; 0 for none.
    int markedCell() const;
    // A day fact changed (the cell's number, or 0 for the month shown or the selected day): the
    // mark follows its day, the selected day is marked as such for assistive technology.
    void factsChanged(int cell);
    // Stands in the tab order after the year box, as the cells' one stop.
    void takeItsTabPlace();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasDay(int cell) const;
    void mark(int cell);
    void step(int by);
    void goToToday();
    void click(int cell);
    // A cell was clicked or pressed: the grid takes the keyboard with its mark on that day.
    void pressed(int cell);
    // Repaints the mark and tells assistive technology which cell has it.
    void showMark();

    Planner planner_;
    WidgetOf widgetOf_;
    Dispatch& dispatch_;
    ui::Services& services_;
    // The day the mark stands on, kept across months; 0 before the grid has had the focus.
    int day_ = 0;
    QPointer<QWidget> markShown_;
};

} // namespace binding
