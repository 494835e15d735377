#pragma once

#include "binding/view.h"

class QAction;
class QMenu;
namespace ui {
class MenuItem;
}

namespace binding {

// A caption as a menu draws it: the first occurrence of the access key (in its own case, else
// in either) marked to be underlined, and any ampersand of the caption itself shown as one.
QString drawnCaption(const QString& caption, QChar accessKey);

// A menu item: a menu of the menu bar when it stands on the window, a submenu when items stand
// in it, else an action of its menu, checkable as the model says. A trigger is the item's Click;
// the check mark follows the model, not the trigger.
class MenuItemView final : public View {
public:
    MenuItemView(ui::MenuItem& item, QWidget* container, Dispatch& dispatch);
    QWidget* widget() const override;
    QWidget* menuContainer() const override;
    void apply(ui::Prop prop) override;

private:
    ui::MenuItem& item_;
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

} // namespace binding
