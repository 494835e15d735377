/*
 * Gives chosen labels an accessibility interface of their own, driven by what is stored on the
 * widget. The setters write dynamic properties, or attach a child object holding the press
 * function, and the interface reads these back at each request, so it keeps no copy that could go
 * stale. The factory hands out this interface only for labels marked by readOnlyItsName, and only
 * while a LabelAccessibility object lives.
 */
#include "binding/label_accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace binding {
namespace {

constexpr char kReadsItsName[] = "bindingReadsItsName";
constexpr char kFocusMark[] = "bindingFocusMark";
constexpr char kSelectedMark[] = "bindingSelectedMark";

// A cell's press action, kept on the cell itself.
class PressAction final : public QObject {
public:
    // The cell is the parent, so the action is destroyed with it.
    PressAction(QWidget* cell, std::function<void()> press)
        : QObject(cell), press_(std::move(press)) {
        setObjectName(QStringLiteral("bindingPressAction"));
    }
    void run() const { press_(); }

private:
    std::function<void()> press_;
};

PressAction* pressActionOf(QWidget* cell) {
    return cell->findChild<PressAction*>(QString(), Qt::FindDirectChildrenOnly);
}

class QuietLabel final : public QAccessibleWidget {
public:
    explicit QuietLabel(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->accessibleName().isEmpty())
            s.invisible = true;
        if (widget()->property(kFocusMark).toBool()) {
            s.focusable = true;
            s.focused = true;
        }
        // An invalid value means setSelectedMark was never called for this cell, which is
        // different from a stored false: only the latter makes the cell selectable.
        const QVariant selected = widget()->property(kSelectedMark);
        if (selected.isValid() && !s.invisible) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressActionOf(widget()) && !widget()->accessibleName().isEmpty())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // The name is tested again here, since it may have been emptied after the action names
        // were read.
        if (widget()->accessibleName().isEmpty())
            return;
        // Run after the request has been answered: what the press does may open a box that
        // waits for the user.
        QTimer::singleShot(0, widget(), [cell = QPointer<QWidget>(widget())] {
            // The action is looked up when the timer fires, so one replaced in the meantime runs
            // in its new form, and a cell already destroyed runs nothing.
            if (cell)
                if (const PressAction* press = pressActionOf(cell))
                    press->run();
        });
    }
};

// Returning null leaves the object to Qt's other factories. Qt keeps the interface it has made for
// an object, so the mark has to be set before the label is first asked about.
QAccessibleInterface* quietLabels(const QString& className, QObject* object) {
    if (className == QLatin1String("QLabel") && object && object->isWidgetType() &&
        object->property(kReadsItsName).toBool())
        return new QuietLabel(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void readOnlyItsName(QLabel* label) {
    label->setProperty(kReadsItsName, true);
}

void setFocusMark(QWidget* cell, bool on) {
    // A property never set reads as false, so clearing an unmarked cell does nothing.
    if (cell->property(kFocusMark).toBool() == on)
        return;
    cell->setProperty(kFocusMark, on);
    // Only gaining the mark is announced; the property is already set, so a reader asking back at
    // once sees the cell focused.
    if (on && QAccessible::isActive()) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void setSelectedMark(QWidget* cell, bool on) {
    const QVariant before = cell->property(kSelectedMark);
    // The validity test lets a first call with false through, which is what makes an unselected
    // cell selectable.
    if (before.isValid() && before.toBool() == on)
        return;
    cell->setProperty(kSelectedMark, on);
    if (QAccessible::isActive()) {
        // These bits name the states that changed, not their new values, so selected is true here
        // for a deselection too.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void setPressAction(QWidget* cell, std::function<void()> press) {
    delete pressActionOf(cell);
    new PressAction(cell, std::move(press));
}

LabelAccessibility::LabelAccessibility() {
    QAccessible::installFactory(quietLabels);
}

LabelAccessibility::~LabelAccessibility() {
    QAccessible::removeFactory(quietLabels);
}

} // namespace binding
