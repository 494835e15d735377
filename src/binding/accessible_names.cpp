/*
 * Works out what a screen reader is told about a control, and which controls must be told again
 * after a change. of asks the planner first, for day cells, week labels and the note box, then the
 * table of fixed names, then the caption. learn must have found the planner's window before the
 * first step can answer; without it the other two still work. following and followingFacts are the
 * counterpart for changes, so a new source of names in of needs a matching entry there.
 */
#include "binding/accessible_names.h"

#include "ui/controls.h"
#include "ui/window.h"

#include <QLocale>

namespace binding {
namespace {

struct FixedName {
    const char* window;
    const char* control;
    const char* name;
};

// The window's own name stands where the control's would.
constexpr FixedName kFixedNames[] = {
    {"Form1", "Combo1", "Month"},
    {"Form1", "Text1", "Year"},
    {"Form1", "VScroll1", "Year stepper"},
    {"Form1", "mo", "Monday"},
    {"Form1", "ti", "Tuesday"},
    {"Form1", "on", "Wednesday"},
    {"Form1", "to", "Thursday"},
    {"Form1", "fr", "Friday"},
    {"Form1", "lo", "Saturday"},
    {"Form1", "so", "Sunday"},
    {"Form1", "Text3", "Activities"},
    {"Form1", "Text4", "Times"},
    {"Form1", "Combo2", "Weekday"},
    {"Form1", "Text5", "Activities"},
    {"Form1", "Text6", "Times"},
    {"Form1", "Text8", "Back colour red"},
    {"Form1", "Text9", "Back colour green"},
    {"Form1", "Text10", "Back colour blue"},
    {"Form1", "Text11", "Font colour red"},
    {"Form1", "Text12", "Font colour green"},
    {"Form1", "Text13", "Font colour blue"},
    {"Form1", "Combo3", "Font"},
    {"Form1", "Text7", "Font size"},
    // The reminder panel's caption is the live line; it is read as the panel's description.
    {"Form1", "Frame5", "Next Activity"},
    {"Form2", "Form2", "Next Activity"},
};

std::optional<QString> fixedName(const ui::Control& c) {
    const QString window = c.window().name();
    // Both names must match, as control names are unique only within a window; the first matching
    // row wins.
    for (const FixedName& f : kFixedNames)
        if (window == QLatin1String(f.window) && c.name() == QLatin1String(f.control))
            return QString::fromLatin1(f.name);
    return std::nullopt;
}

QString captionOf(const ui::Control& c) {
    // The kind decides the cast, which checks nothing itself, so a case added here must name the
    // class that its kind stands for.
    switch (c.kind()) {
    case ui::Kind::Label: return static_cast<const ui::Label&>(c).caption();
    case ui::Kind::Frame: return static_cast<const ui::Frame&>(c).caption();
    case ui::Kind::Window: return static_cast<const ui::Window&>(c).caption();
    default: return {};
    }
}

// The controls whose caption is read as their description, their name being fixed.
bool describedByCaption(const ui::Control& c) {
    return c.kind() == ui::Kind::Frame && c.window().name() == QLatin1String("Form1") &&
           c.name() == QLatin1String("Frame5");
}

} // namespace

void AccessibleNames::learn(ui::Window& window) {
    // The first planner found is kept until forget; a window without one leaves the place open for
    // the next window.
    if (planner_)
        return;
    planner_ = Planner::find(window);
    if (planner_)
        plannerWindow_ = &window;
}

void AccessibleNames::forget(const ui::Window& window) {
    if (&window != plannerWindow_)
        return;
    // The planner holds pointers to the window's controls, so it is dropped together with the
    // window's address.
    planner_.reset();
    plannerWindow_ = nullptr;
}

QString AccessibleNames::longDate(const QDate& day) {
    // The locale is fixed, so the day and month names stay English whatever the system's language.
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(day, QStringLiteral("dddd d MMMM yyyy"));
}

// Called only while a planner is held. Cells count from 1 but the array from 0, hence cell - 1
// below. The parts are added in a fixed order, such as "Tuesday 22 December 2026, today, has a
// note".
QString AccessibleNames::cellName(int cell) const {
    const app::DayFact& fact = planner_->fact(cell);
    if (fact.day == 0)
        return {};
    const auto day = planner_->dayOf(cell);
    // Without a full date for the cell, the bare day number is read.
    QString name = day ? longDate(*day) : QString::number(fact.day);
    if (fact.today)
        name += QStringLiteral(", today");
    if (fact.selected)
        name += QStringLiteral(", selected");
    if (fact.hasNote)
        name += QStringLiteral(", has a note");
    // This mark is read from the control itself, not from the day's facts, which is why following
    // watches the cell's Shape.
    if (planner_->cells[std::size_t(cell - 1)]->cornerMark())
        name += QStringLiteral(", has a conflicting copy");
    return name;
}

QString AccessibleNames::noteName() const {
    const auto day = planner_->noteDay();
    if (!day)
        return QStringLiteral("Note");
    return QStringLiteral("Note for ") + QLocale(QLocale::English, QLocale::UnitedKingdom)
                                             .toString(*day, QStringLiteral("d MMMM yyyy"));
}

std::optional<QString> AccessibleNames::of(const ui::Control& c) const {
    if (planner_ && &c.window() == plannerWindow_) {
        // The cell and week numbers start at 1, and 0 means the control is not one of them, so the
        // number serves as the test too.
        if (const int cell = planner_->cellNumber(c))
            return cellName(cell);
        if (const int week = planner_->weekNumber(c)) {
            const QString caption = planner_->weeks[week - 1]->caption();
            // An empty caption gives an empty name, not none: the label is then announced as
            // nothing instead of as "Week " alone.
            return caption.isEmpty() ? QString() : QStringLiteral("Week ") + caption;
        }
        if (&c == planner_->note)
            return noteName();
    }
    if (auto fixed = fixedName(c))
        return fixed;
    switch (c.kind()) {
    case ui::Kind::Label:
    case ui::Kind::Frame:
    case ui::Kind::Window: return captionOf(c);
    // No name, as opposed to an empty one, leaves the choice to the widget.
    default: return std::nullopt;
    }
}

std::optional<QString> AccessibleNames::descriptionOf(const ui::Control& c) const {
    if (describedByCaption(c))
        return captionOf(c);
    return std::nullopt;
}

std::vector<const ui::Control*> AccessibleNames::following(const ui::Control& c,
                                                           ui::Prop prop) const {
    // A day cell's name follows its facts, and the mark of a conflicting copy.
    if (planner_ && &c.window() == plannerWindow_ && planner_->cellNumber(c))
        return prop == ui::Prop::Shape ? std::vector<const ui::Control*>{&c}
                                       : std::vector<const ui::Control*>{};
    // This covers descriptions as well: Frame5 keeps its fixed name, but its caption is its
    // description.
    if (prop == ui::Prop::Caption)
        return {&c};
    return {};
}

std::vector<const ui::Control*> AccessibleNames::followingFacts(int cell) const {
    if (!planner_)
        return {};
    // A valid cell number answers with that cell alone. Any other number, 0 included, falls
    // through to every cell plus the note box, whose name carries the date of the note's day.
    if (cell >= 1 && cell <= app::kDayCells)
        return {planner_->cells[std::size_t(cell - 1)]};
    std::vector<const ui::Control*> out(planner_->cells.begin(), planner_->cells.end());
    out.push_back(planner_->note);
    return out;
}

} // namespace binding
