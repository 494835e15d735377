/*
 * Holds the state that controls share and reports its changes to the window's observer. Position
 * and size go through place, the other properties through assign, and both stay silent when
 * nothing changes.
 */
#include "ui/control.h"

#include "ui/window.h"

namespace ui {

Control::Control(Window* window, Control* parent, QString name)
    : window_(window), name_(std::move(name)), parent_(parent) {
    // A control made without a window is not listed, and notify does nothing for it.
    if (window_)
        window_->controls_.push_back(this);
}

void Control::notify(Prop prop) {
    if (window_ && window_->observer())
        window_->observer()->propertyChanged(*this, prop);
}

void Control::setLeft(int v) {
    place(v, top_, width_, height_);
}
void Control::setTop(int v) {
    place(left_, v, width_, height_);
}
void Control::setWidth(int v) {
    place(left_, top_, v, height_);
}
void Control::setHeight(int v) {
    place(left_, top_, width_, v);
}

void Control::place(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    // All four are stored before the single notice, so the observer does not see a half-moved
    // control.
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    notify(Prop::Geometry);
}

void Control::setVisible(bool v) {
    assign(visible_, v, Prop::Visible);
}

void Control::setEnabled(bool v) {
    assign(enabled_, v, Prop::Enabled);
}

} // namespace ui
