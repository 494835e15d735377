#include "binding/day_grid.h"

#include "binding/combo_box_view.h"
#include "binding/dispatch.h"
#include "binding/label_accessible.h"
#include "ui/controls.h"
#include "ui/services.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

namespace binding {
namespace {

constexpr int kRow = 7;
// The stepper spans 97 years: a year it has not reached after this many steps it cannot reach.
constexpr int kMaxYearSteps = 200;

} // namespace

DayGrid::DayGrid(const Planner& planner, WidgetOf widgetOf, Dispatch& dispatch,
                 ui::Services& services)
    : QWidget(widgetOf(*planner.calendarFrame)), planner_(planner), widgetOf_(std::move(widgetOf)),
      dispatch_(dispatch), services_(services) {
    setObjectName(QStringLiteral("dayGrid"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QRect area;
    for (ui::Label* cell : planner_.cells) {
        QWidget* w = widgetOf_(*cell);
        area |= w->geometry();
        w->installEventFilter(this);
    }
    setGeometry(area.adjusted(-2, -2, 2, 2));
    raise();
    // Assistive technology presses a cell as the mouse clicks it.
    for (int n = 1; n <= app::kDayCells; ++n)
        setPressAction(widgetOf_(*planner_.cells[n - 1]), [grid = QPointer<DayGrid>(this), n] {
            if (!grid)
                return;
            grid->pressed(n);
            grid->click(n);
            grid->showMark();
        });
    factsChanged(0);
    takeItsTabPlace();
}

void DayGrid::takeItsTabPlace() {
    // After the year, before the note.
    QWidget::setTabOrder(widgetOf_(*planner_.year), this);
}

bool DayGrid::hasDay(int cell) const {
    return cell >= 1 && cell <= app::kDayCells && planner_.fact(cell).day != 0;
}

int DayGrid::markedCell() const {
    if (day_ == 0)
        return 0;
    int last = 0;
    for (int n = 1; n <= app::kDayCells; ++n) {
        const int d = planner_.fact(n).day;
        if (d == 0)
            continue;
        if (d == day_)
            return n;
        if (d < day_)
            last = n;
    }
    // A day the shown month does not have (the 31st in a month of 30): its last day.
    return last;
}

void DayGrid::mark(int cell) {
    if (!hasDay(cell))
        return;
    day_ = planner_.fact(cell).day;
    showMark();
}

void DayGrid::factsChanged(int cell) {
    if (cell == 0) {
        const auto first = planner_.firstOfShownMonth();
        setAccessibleName(first ? QStringLiteral("Days of ") +
                                      QLocale(QLocale::English, QLocale::UnitedKingdom)
                                          .toString(*first, QStringLiteral("MMMM yyyy"))
                                : QStringLiteral("Days"));
        for (int n = 1; n <= app::kDayCells; ++n)
            setSelectedMark(widgetOf_(*planner_.cells[n - 1]), planner_.fact(n).selected);
    } else {
        setSelectedMark(widgetOf_(*planner_.cells[cell - 1]), planner_.fact(cell).selected);
    }
    showMark();
}

void DayGrid::showMark() {
    update();
    const int cell = hasFocus() ? markedCell() : 0;
    QWidget* now = cell ? widgetOf_(*planner_.cells[cell - 1]) : nullptr;
    if (now == markShown_)
        return;
    if (markShown_)
        setFocusMark(markShown_, false);
    markShown_ = now;
    if (now)
        setFocusMark(now, true);
}

// Left and Right go through the days in reading order, across rows; Up and Down keep the
// column and stay put where the column has no day.
void DayGrid::step(int by) {
    const int from = markedCell();
    if (!from)
        return;
    if (by == 1 || by == -1) {
        for (int n = from + by; n >= 1 && n <= app::kDayCells; n += by)
            if (hasDay(n)) {
                mark(n);
                return;
            }
        return;
    }
    mark(from + by);
}

void DayGrid::click(int cell) {
    if (!hasDay(cell))
        return;
    ui::Label* label = planner_.cells[cell - 1];
    dispatch_.run([label] { label->click(); });
}

void DayGrid::goToToday() {
    const QDate today = services_.now().date();
    dispatch_.run([this, today] {
        // As the user would: the month from its list, the year with the stepper's arrows.
        if (planner_.month->listIndex() != today.month() - 1)
            planner_.month->pick(today.month() - 1);
        for (int i = 0; i < kMaxYearSteps; ++i) {
            const auto shown = planner_.firstOfShownMonth();
            if (shown && shown->year() == today.year())
                break;
            if (shown && shown->year() < today.year())
                planner_.yearStepper->arrowUp();
            else
                planner_.yearStepper->arrowDown();
            if (planner_.firstOfShownMonth() == shown)
                break;
        }
    });
    const auto first = planner_.firstOfShownMonth();
    if (!first || first->year() != today.year() || first->month() != today.month())
        return;
    if (const int n = planner_.facts->cellOf(today.day())) {
        mark(n);
        click(n);
    }
}

void DayGrid::pressed(int cell) {
    if (!hasDay(cell))
        return;
    // The grid takes the keyboard first: taking it moves the mark to the selected day.
    setFocus(Qt::MouseFocusReason);
    mark(cell);
}

void DayGrid::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Left: step(-1); break;
    case Qt::Key_Right: step(1); break;
    case Qt::Key_Up: step(-kRow); break;
    case Qt::Key_Down: step(kRow); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: click(markedCell()); break;
    case Qt::Key_PageUp: dispatch_.run([this] { arrowKey(*planner_.month, ui::key::Up); }); break;
    case Qt::Key_PageDown:
        dispatch_.run([this] { arrowKey(*planner_.month, ui::key::Down); });
        break;
    case Qt::Key_Home: goToToday(); break;
    default: QWidget::keyPressEvent(e); return;
    }
    showMark();
}

void DayGrid::focusInEvent(QFocusEvent* e) {
    // The mark starts on the selected day, else on today, else where it was, else on the 1st.
    int start = 0;
    for (int n = 1; n <= app::kDayCells && !start; ++n)
        if (hasDay(n) && planner_.fact(n).selected)
            start = n;
    for (int n = 1; n <= app::kDayCells && !start; ++n)
        if (hasDay(n) && planner_.fact(n).today)
            start = n;
    if (start)
        mark(start);
    else if (!markedCell())
        day_ = 1;
    showMark();
    QWidget::focusInEvent(e);
}

void DayGrid::focusOutEvent(QFocusEvent* e) {
    showMark();
    QWidget::focusOutEvent(e);
}

bool DayGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (int n = 1; n <= app::kDayCells; ++n)
            if (widgetOf_(*planner_.cells[n - 1]) == watched) {
                // The cell's own view then runs its Click.
                pressed(n);
                break;
            }
    return QWidget::eventFilter(watched, event);
}

void DayGrid::paintEvent(QPaintEvent*) {
    const int cell = markedCell();
    if (!hasFocus() || !cell)
        return;
    const QWidget* w = widgetOf_(*planner_.cells[cell - 1]);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(w->geometry().translated(-pos()).adjusted(0, 0, -1, -1));
}

} // namespace binding
