/*
 * Shows a model button as a push button: a press on the widget and the shortcut keys end in the
 * same click() on the model, run through the dispatch, while apply() carries the model's property
 * changes to the widget.
 */
#include "binding/button_view.h"

#include "binding/dispatch.h"
#include "ui/controls.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace binding {

ButtonView::ButtonView(ui::Button& button, QWidget* parent, Dispatch& dispatch)
    : View(button, dispatch), button_(button), widget_(new QPushButton(parent)) {
    widget_->setObjectName(button.name());
    widget_->setAutoDefault(false);
    connect(widget_, &QPushButton::clicked, this, [this] {
        if (!detached())
            this->dispatch().run([this] { button_.click(); });
    });
}

QWidget* ButtonView::widget() const {
    return widget_;
}

void ButtonView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    if (prop == ui::Prop::Caption)
        widget_->setText(button_.caption());
    if (prop != ui::Prop::Shortcut || !widget_->parentWidget())
        return;
    // Made at the first Shortcut change of a button that has a parent widget, then kept, so later
    // changes only replace its keys.
    if (!shortcut_) {
        shortcut_ = new QShortcut(widget_->parentWidget());
        shortcut_->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut_, &QShortcut::activated, this, [this] {
            if (!detached())
                this->dispatch().run([this] { button_.click(); });
        });
    }
    shortcut_->setKey(QKeySequence(button_.shortcut(), QKeySequence::PortableText));
}

} // namespace binding
