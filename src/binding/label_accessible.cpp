#include "binding/label_accessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace binding {
namespace {

constexpr char kReadsItsName[] = "bindingReadsItsName";
constexpr char kFocusMark[] = "bindingFocusMark";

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
        return s;
    }
};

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
    if (cell->property(kFocusMark).toBool() == on)
        return;
    cell->setProperty(kFocusMark, on);
    if (on && QAccessible::isActive()) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

LabelAccessibility::LabelAccessibility() {
    QAccessible::installFactory(quietLabels);
}

LabelAccessibility::~LabelAccessibility() {
    QAccessible::removeFactory(quietLabels);
}

} // namespace binding
