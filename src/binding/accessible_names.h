#pragma once

#include "binding/planner.h"
#include "ui/control.h"

#include <QString>

#include <optional>
#include <vector>

namespace binding {

// The names a screen reader reads for the controls: words a person understands, never the
// model's internal names. Most are fixed; a week label's follows its caption, a day cell's and
// the note box's follow the day facts.
class AccessibleNames {
public:
    // Learns the planner's controls, when a window drawn holds them.
    void learn(ui::Window& window);
    void forget(const ui::Window& window);
    const Planner* planner() const { return planner_ ? &*planner_ : nullptr; }

    // The name of a control; none leaves it to the widget (a button reads its caption). An
    // empty name is announced as nothing (an empty day cell).
    std::optional<QString> of(const ui::Control& control) const;
    // What assistive technology reads after the name; none for no description.
    std::optional<QString> descriptionOf(const ui::Control& control) const;
    // The controls whose names or descriptions follow this property of this control.
    std::vector<const ui::Control*> following(const ui::Control& control, ui::Prop prop) const;
    // The controls whose names follow a change of the day facts: the cell's number, or 0 for
    // the month shown or the selected day.
    std::vector<const ui::Control*> followingFacts(int cell) const;

    // "Tuesday 22 December 2026".
    static QString longDate(const QDate& day);

private:
    QString cellName(int cell) const;
    QString noteName() const;

    const ui::Window* plannerWindow_ = nullptr;
    std::optional<Planner> planner_;
};

} // namespace binding
