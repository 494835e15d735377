#include "binding/binding.h"

#include "binding/day_grid.h"
#include "binding/planner.h"
#include "binding/view.h"
#include "binding/view_factory.h"
#include "binding/window_view.h"
#include "ui/window.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>

namespace binding {

Binding::Binding(ui::Window& window, ui::Services& services)
    : root_(window), services_(services), dispatch_(services) {
    draw(window);
}

Binding::~Binding() {
    for (const auto& [window, view] : windows_)
        if (window->observer() == this)
            window->setObserver(nullptr);
    // The controls' views first: a window's view takes the widgets with it.
    for (auto& [control, view] : views_)
        if (std::none_of(windows_.begin(), windows_.end(),
                         [view](const auto& w) { return w.second == view; }))
            delete view;
    for (const auto& [window, view] : windows_)
        delete view;
}

void Binding::draw(ui::Window& window) {
    names_.learn(window);
    View* top = add(window, nullptr);
    for (ui::Control* c : window.controls())
        add(*c, view(c->parent() ? *c->parent() : window));
    windows_.emplace_back(&window, top);
    if (!grid_)
        if (const auto planner = Planner::find(window))
            grid_ = new DayGrid(
                *planner, [this](const ui::Control& c) { return widget(c); }, dispatch_, services_);
    window.setObserver(this);
}

View* Binding::add(ui::Control& control, View* parent) {
    View* v = makeView(control, parent, dispatch_);
    if (!v)
        return nullptr;
    v->setParent(this);
    v->setNames(names_);
    views_[&control] = v;
    v->applyAll();
    return v;
}

void Binding::forget(ui::Window& window) {
    std::vector<const ui::Control*> drawn(window.controls().begin(), window.controls().end());
    drawn.push_back(&window);
    for (const ui::Control* c : drawn) {
        const auto it = views_.find(c);
        if (it == views_.end())
            continue;
        // The event that unloads the window may still be on its way through these widgets.
        it->second->detach();
        it->second->deleteLater();
        views_.erase(it);
    }
    std::erase_if(windows_, [&window](const auto& w) { return w.first == &window; });
    names_.forget(window);
}

View* Binding::view(const ui::Control& control) const {
    const auto it = views_.find(&control);
    return it == views_.end() ? nullptr : it->second;
}

QWidget* Binding::widget(const ui::Control& control) const {
    const View* v = view(control);
    return v ? v->widget() : nullptr;
}

QWidget* Binding::windowWidget(ui::Window& window) const {
    return widget(window);
}

QMainWindow* Binding::mainWindow() const {
    const auto* v = static_cast<const WindowView*>(view(root_));
    return v ? v->mainWindow() : nullptr;
}

QWidget* Binding::panelArea() const {
    const View* v = view(root_);
    return v ? v->container() : nullptr;
}

DayGrid* Binding::dayGrid() const {
    return grid_;
}

void Binding::propertyChanged(ui::Control& control, ui::Prop prop) {
    if (View* v = view(control))
        v->apply(prop);
    for (const ui::Control* c : names_.following(control, prop))
        if (View* v = view(*c))
            v->nameChanged();
    if (grid_)
        grid_->modelChanged(control);
}

void Binding::windowLoaded(ui::Window& window) {
    draw(window);
}

void Binding::windowUnloaded(ui::Window& window) {
    if (&window != &root_) {
        forget(window);
        return;
    }
    // A message box still waiting (the desktop ended the program meanwhile) closes too.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    if (QWidget* w = widget(root_))
        w->hide();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace binding
