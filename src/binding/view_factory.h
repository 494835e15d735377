#pragma once

namespace ui {
class Control;
}

namespace binding {

class Dispatch;
class View;

// The view that draws a control of its kind inside its parent's view (none for a window); none
// for a kind that is not drawn (the file list). The caller owns the view.
View* makeView(ui::Control& control, View* parent, Dispatch& dispatch);

} // namespace binding
