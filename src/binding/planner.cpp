#include "binding/planner.h"

#include "ui/controls.h"
#include "ui/window.h"

namespace binding {
namespace {

template <class T> T* findAs(const ui::Window& w, const QString& name, ui::Kind kind) {
    ui::Control* c = w.find(name);
    return c && c->kind() == kind ? static_cast<T*>(c) : nullptr;
}

template <class T, std::size_t N>
int indexIn(const std::array<T*, N>& list, const ui::Control& control) {
    for (std::size_t i = 0; i < N; ++i)
        if (list[i] == &control)
            return int(i) + 1;
    return 0;
}

} // namespace

std::optional<Planner> Planner::find(const ui::Window& w) {
    Planner p;
    p.month = findAs<ui::ComboBox>(w, QStringLiteral("Combo1"), ui::Kind::ComboBox);
    p.year = findAs<ui::TextBox>(w, QStringLiteral("Text1"), ui::Kind::TextBox);
    p.yearStepper = findAs<ui::ScrollBar>(w, QStringLiteral("VScroll1"), ui::Kind::ScrollBar);
    p.calendarFrame = findAs<ui::Frame>(w, QStringLiteral("Frame1"), ui::Kind::Frame);
    p.notesFrame = findAs<ui::Frame>(w, QStringLiteral("Frame2"), ui::Kind::Frame);
    p.note = findAs<ui::TextBox>(w, QStringLiteral("Text2"), ui::Kind::TextBox);
    if (!p.month || !p.year || !p.yearStepper || !p.calendarFrame || !p.notesFrame || !p.note)
        return std::nullopt;
    for (int n = 1; n <= kCells; ++n) {
        p.cells[n - 1] = findAs<ui::Label>(w, QStringLiteral("Label%1").arg(n), ui::Kind::Label);
        if (!p.cells[n - 1] || p.cells[n - 1]->parent() != p.calendarFrame)
            return std::nullopt;
    }
    for (int k = 1; k <= kWeeks; ++k) {
        p.weeks[k - 1] = findAs<ui::Label>(w, QStringLiteral("v%1").arg(k), ui::Kind::Label);
        if (!p.weeks[k - 1])
            return std::nullopt;
    }
    return p;
}

int Planner::cellNumber(const ui::Control& control) const {
    return indexIn(cells, control);
}

int Planner::weekNumber(const ui::Control& control) const {
    return indexIn(weeks, control);
}

std::optional<QDate> Planner::firstOfShownMonth() const {
    bool ok = false;
    const int y = year->text().toInt(&ok);
    if (!ok || month->listIndex() < 0)
        return std::nullopt;
    const QDate first(y, month->listIndex() + 1, 1);
    return first.isValid() ? std::optional<QDate>(first) : std::nullopt;
}

std::optional<QDate> Planner::dayOf(int cell) const {
    if (cell < 1 || cell > kCells)
        return std::nullopt;
    bool ok = false;
    const int d = cells[cell - 1]->caption().toInt(&ok);
    const auto first = firstOfShownMonth();
    if (!ok || !first)
        return std::nullopt;
    const QDate day(first->year(), first->month(), d);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

std::optional<QDate> Planner::noteDay() const {
    // "Notes: " and the note name YY-M-D; the year digits agree with the year box while a day
    // is selected.
    const QString caption = notesFrame->caption();
    const QString prefix = QStringLiteral("Notes: ");
    if (!caption.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = caption.mid(prefix.size()).split(QLatin1Char('-'));
    const auto first = firstOfShownMonth();
    if (parts.size() != 3 || !first || parts[0] != year->text().right(2))
        return std::nullopt;
    bool okMonth = false, okDay = false;
    const QDate day(first->year(), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    if (!okMonth || !okDay || !day.isValid())
        return std::nullopt;
    return day;
}

} // namespace binding
