/*
 * Gives chosen top-level widgets a "press" action in Qt's accessibility interface. offerPress
 * hangs the callback on the window as a child object; the factory function, registered while a
 * WindowAccessibility lives, answers only for windows that have such a child.
 */
#include "binding/window_accessible.h"

#include <QAccessibleWidget>
#include <QObject>
#include <QWidget>

#include <utility>

namespace binding {
namespace {

// Held by the window it presses, so it goes with the window.
class Press final : public QObject {
    Q_OBJECT

public:
    Press(QWidget* window, std::function<void()> run) : QObject(window), run_(std::move(run)) {}
    void operator()() const {
        if (run_)
            run_();
    }

private:
    std::function<void()> run_;
};

class PressableWindow final : public QAccessibleWidget {
public:
    explicit PressableWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Looked up at each action, so a callback that offerPress has since replaced is not run.
        if (const auto* press = widget()->findChild<Press*>(QString(), Qt::FindDirectChildrenOnly))
            (*press)();
    }
};

QAccessibleInterface* pressableWindows(const QString&, QObject* object) {
    if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow() &&
        object->findChild<Press*>(QString(), Qt::FindDirectChildrenOnly))
        return new PressableWindow(static_cast<QWidget*>(object));
    // Null tells Qt that this factory has no interface for the object, so it looks further.
    return nullptr;
}

} // namespace

void offerPress(QWidget* window, std::function<void()> press) {
    // At most one Press stays on a window, which leaves the lookups unambiguous; deleting null
    // does nothing.
    delete window->findChild<Press*>(QString(), Qt::FindDirectChildrenOnly);
    new Press(window, std::move(press));
}

WindowAccessibility::WindowAccessibility() {
    QAccessible::installFactory(pressableWindows);
}

WindowAccessibility::~WindowAccessibility() {
    QAccessible::removeFactory(pressableWindows);
}

} // namespace binding

#include "window_accessible.moc"
