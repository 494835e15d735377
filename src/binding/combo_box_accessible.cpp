/*
 * Gives marked combo boxes an accessibility interface that reports the name set on the widget and,
 * separately, the text in the box. readItsNameAndValue() leaves the mark, and the factory that
 * ComboBoxAccessibility installs answers for marked boxes alone. Both are needed: without either,
 * the box gets whatever interface Qt finds otherwise.
 */
#include "binding/combo_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace binding {
namespace {

constexpr char kReadsItsName[] = "bindingReadsItsNameAndValue";

class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return widget()->accessibleName();
        case QAccessible::Value:
            // The field may hold typed text that matches no item of the list, so an editable box
            // reads the field itself.
            return box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    // The list first, then the field of an editable box.
    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    // The numbers here must agree with childCount() and indexOfChild(): 0 is the list, 1 the
    // field.
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Press and show menu do the same: they close an open list and open a closed one.
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt offers a factory each class name up the object's inheritance, and null lets it look further.
QAccessibleInterface* namedComboBoxes(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType() &&
        object->property(kReadsItsName).toBool())
        return new NamedComboBox(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

// Qt caches the interface it makes for an object, so the mark must be set before the box is first
// queried.
void readItsNameAndValue(QComboBox* box) {
    box->setProperty(kReadsItsName, true);
}

ComboBoxAccessibility::ComboBoxAccessibility() {
    QAccessible::installFactory(namedComboBoxes);
}

ComboBoxAccessibility::~ComboBoxAccessibility() {
    QAccessible::removeFactory(namedComboBoxes);
}

} // namespace binding
