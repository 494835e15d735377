/*
 * Runs a window's load and unload each at most once, looks controls up by name, and asks whether
 * closing is allowed.
 */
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
    assign(back_, c, Prop::BackColor);
}

bool Window::mayUnload() const {
    if (!onQueryUnload)
        return true;
    // The local copy stays valid even if the handler destroys this window.
    const std::function<bool()> copy = onQueryUnload.handler();
    return copy();
}

void Window::load() {
    if (loaded_)
        return;
    loaded_ = true;
    raise(onLoad);
}

void Window::unload() {
    if (unloaded_)
        return;
    // Set before the handlers run, so a nested unload returns at once.
    unloaded_ = true;
    raise(onUnload);
    setVisible(false);
    if (Observer* o = observer_) {
        observer_ = nullptr;
        o->windowUnloaded(*this);
    }
}

} // namespace ui
