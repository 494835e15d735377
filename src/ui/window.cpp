#include "ui/window.h"

namespace ui {

Window::Window(QString name, const TextMeasurer& measurer)
    : Control(nullptr, nullptr, std::move(name)), measurer_(measurer) {
    window_ = this;
}

Control* Window::find(const QString& name) const {
    for (Control* c : controls_)
        if (c->name() == name)
            return c;
    return nullptr;
}

void Window::setBackColor(Rgb c) {
    if (c == back_)
        return;
    back_ = c;
    notify(Prop::BackColor);
}

} // namespace ui
