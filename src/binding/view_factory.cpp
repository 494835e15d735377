/*
 * Chooses the view class for a control by its kind and creates it under the right parent widget.
 * The kind alone decides the downcast, so a control must be of the class its kind names.
 */
#include "binding/view_factory.h"

#include "binding/button_view.h"
#include "binding/combo_box_view.h"
#include "binding/frame_view.h"
#include "binding/label_view.h"
#include "binding/menu_item_view.h"
#include "binding/scroll_bar_view.h"
#include "binding/text_box_view.h"
#include "binding/timer_view.h"
#include "binding/window_view.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace binding {

View* makeView(ui::Control& c, View* parent, Dispatch& dispatch) {
    // Null without a parent view; a window and a timer are made without it.
    QWidget* into = parent ? parent->container() : nullptr;
    switch (c.kind()) {
    case ui::Kind::Window: return new WindowView(static_cast<ui::Window&>(c), dispatch);
    case ui::Kind::Label: return new LabelView(static_cast<ui::Label&>(c), into, dispatch);
    case ui::Kind::TextBox: return new TextBoxView(static_cast<ui::TextBox&>(c), into, dispatch);
    case ui::Kind::ComboBox: return new ComboBoxView(static_cast<ui::ComboBox&>(c), into, dispatch);
    case ui::Kind::Frame: return new FrameView(static_cast<ui::Frame&>(c), into, dispatch);
    case ui::Kind::Button: return new ButtonView(static_cast<ui::Button&>(c), into, dispatch);
    case ui::Kind::MenuItem:
        // A menu item hangs in the parent's menu container, which is null unless that view
        // overrides it.
        return new MenuItemView(static_cast<ui::MenuItem&>(c),
                                parent ? parent->menuContainer() : nullptr, dispatch);
    case ui::Kind::ScrollBar:
        return new ScrollBarView(static_cast<ui::ScrollBar&>(c), into, dispatch);
    case ui::Kind::Timer: return new TimerView(static_cast<ui::Timer&>(c), dispatch);
    case ui::Kind::FileList: return nullptr;
    }
    // Reached only by a value without a case; with no default, compilers can warn about a new kind
    // left out.
    return nullptr;
}

} // namespace binding
