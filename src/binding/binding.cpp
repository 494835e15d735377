#include "binding/binding.h"

#include "app/form1.h"
#include "binding/convert.h"
#include "binding/day_grid.h"
#include "binding/planner.h"
#include "binding/view.h"
#include "binding/view_factory.h"
#include "binding/window_view.h"
#include "ui/window.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace binding {

Binding::Binding(ui::Window& window, ui::Services& services)
    : root_(window), services_(services), dispatch_(services) {
    draw(window);
    if (auto* form = dynamic_cast<app::Form1*>(&window))
        form->findChannel.show = [this, form](app::NoteSearch& search) {
            // Once a result is chosen, the note takes the keyboard, its match selected (or, when
            // the question about unsaved text was called off, its text as it was).
            showFindWindow(find_, search, dispatch_, mainWindow(), [this, form] {
                QWidget* note = widget(form->Text2);
                if (!note || !mainWindow() || !note->isVisible())
                    return;
                mainWindow()->activateWindow();
                note->setFocus(Qt::OtherFocusReason);
            });
        };
}

Binding::~Binding() {
    if (auto* form = dynamic_cast<app::Form1*>(&root_))
        form->findChannel.show = nullptr;
    delete find_;
    if (facts_)
        facts_->onChange = nullptr;
    for (const auto& [window, view] : windows_)
        if (window->observer() == this)
            window->setObserver(nullptr);
    // The controls' views first: a window's view takes the widgets with it.
    for (auto& [control, view] : views_)
        if (std::none_of(windows_.begin(), windows_.end(),
                         [view = view](const auto& w) { return w.second == view; }))
            delete view;
    for (const auto& [window, view] : windows_)
        delete view;
}

namespace {

// Whether the control lies inside the other one, at any depth.
bool inside(const ui::Control& control, const ui::Control& outer) {
    for (const ui::Control* p = control.parent(); p; p = p->parent())
        if (p == &outer)
            return true;
    return false;
}

// Whether the control and every frame around it are shown in the model.
bool shownWithItsFrames(const ui::Control& control) {
    for (const ui::Control* c = &control; c && c->kind() != ui::Kind::Window; c = c->parent())
        if (!c->visible())
            return false;
    return true;
}

} // namespace

void Binding::draw(ui::Window& window) {
    names_.learn(window);
    View* top = add(window, nullptr);
    if (top && &window != &root_)
        static_cast<WindowView*>(top)->setNamesake(root_);
    // A frame's widgets are made when it is first seen: the panels a start hides cost it
    // nothing, and those it shows are drawn once, as the Load event leaves them. A timer has no
    // widget and runs whether its frame is seen or not.
    const bool shown = window.visible();
    for (ui::Control* c : window.controls()) {
        if (c->kind() != ui::Kind::Timer && waitingFrame(*c))
            continue;
        if (c->kind() == ui::Kind::Frame && (!shown || !c->visible())) {
            waiting_.insert(c);
            continue;
        }
        add(*c, view(c->parent() ? *c->parent() : window));
    }
    windows_.emplace_back(&window, top);
    restack(window);
    if (!grid_)
        if (const auto planner = Planner::find(window)) {
            grid_ = new DayGrid(
                *planner, [this](const ui::Control& c) { return widget(c); }, dispatch_, services_);
            facts_ = planner->facts;
            facts_->onChange = [this](int cell) { factsChanged(cell); };
        }
    window.setObserver(this);
}

const ui::Control* Binding::waitingFrame(const ui::Control& control) const {
    const ui::Control* outermost = nullptr;
    if (waiting_.empty())
        return nullptr;
    for (const ui::Control* c = &control; c; c = c->parent())
        if (waiting_.count(c))
            outermost = c;
    return outermost;
}

void Binding::build(const ui::Control& frame) {
    waiting_.erase(&frame);
    ui::Window& window = frame.window();
    for (ui::Control* c : window.controls()) {
        if (c != &frame && !inside(*c, frame))
            continue;
        if (views_.count(c) || waitingFrame(*c))
            continue;
        if (c != &frame && c->kind() == ui::Kind::Frame && !c->visible()) {
            waiting_.insert(c);
            continue;
        }
        add(*c, view(c->parent() ? *c->parent() : window));
    }
    restoreTabOrder(window);
    if (frame.parent() == &window)
        restack(window);
}

namespace {

bool holds(const ui::Control& frame, const ui::Control& control) {
    return control.left() >= frame.left() && control.top() >= frame.top() &&
           control.left() + control.width() <= frame.left() + frame.width() &&
           control.top() + control.height() <= frame.top() + frame.height();
}

} // namespace

void Binding::restack(ui::Window& window) {
    // A frame's widgets made after the year's stepper would otherwise lie above it; the panel
    // that moves up into the calendar's place still covers it.
    std::vector<const ui::Control*> frames;
    std::vector<const ui::Control*> others;
    for (const ui::Control* c : window.controls())
        if (c->parent() == &window)
            (c->kind() == ui::Kind::Frame ? frames : others).push_back(c);
    const auto raise = [this](const ui::Control& c) {
        const View* v = view(c);
        if (QWidget* w = v ? v->widget() : nullptr; w && !w->isWindow())
            w->raise();
    };
    std::vector<bool> placed(others.size(), false);
    for (const ui::Control* f : frames) {
        raise(*f);
        for (std::size_t i = 0; i < others.size(); ++i)
            if (!placed[i] && holds(*f, *others[i])) {
                raise(*others[i]);
                placed[i] = true;
            }
    }
    for (std::size_t i = 0; i < others.size(); ++i)
        if (!placed[i])
            raise(*others[i]);
}

void Binding::buildShown(ui::Window& window) {
    for (ui::Control* c : window.controls())
        if (waiting_.count(c) && shownWithItsFrames(*c) && !waitingFrame(*c->parent()))
            build(*c);
}

void Binding::restoreTabOrder(ui::Window& window) {
    QWidget* previous = nullptr;
    for (const ui::Control* c : window.controls()) {
        const View* v = view(*c);
        QWidget* w = v ? v->widget() : nullptr;
        if (!w || w->focusPolicy() == Qt::NoFocus || w->isWindow())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (grid_)
        grid_->takeItsTabPlace();
}

void Binding::showWindow(ui::Window& window) {
    if (window.visible())
        buildShown(window);
    if (View* v = view(window))
        v->apply(ui::Prop::Visible);
}

void Binding::hold() {
    held_ = true;
}

void Binding::release() {
    held_ = false;
    const std::vector<ui::Window*> windows = std::exchange(heldWindows_, {});
    for (ui::Window* w : windows)
        if (std::any_of(windows_.begin(), windows_.end(),
                        [w](const auto& drawn) { return drawn.first == w; }))
            showWindow(*w);
}

View* Binding::add(ui::Control& control, View* parent) {
    View* v = makeView(control, parent, dispatch_);
    if (!v)
        return nullptr;
    v->setParent(this);
    v->setNames(names_);
    views_[&control] = v;
    if (QWidget* w = v->widget(); w && !w->isWindow())
        useFormLook(w);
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
    std::erase(heldWindows_, &window);
    for (const ui::Control* c : drawn)
        waiting_.erase(c);
    names_.forget(window);
}

View* Binding::view(const ui::Control& control) const {
    const auto it = views_.find(&control);
    return it == views_.end() ? nullptr : it->second;
}

QWidget* Binding::widget(const ui::Control& control) const {
    // Asked for a widget not made yet (by the day grid, a test, a service), the binding makes
    // its frame now: the widgets are the model's whether seen or not.
    if (const ui::Control* frame = waitingFrame(control))
        const_cast<Binding*>(this)->build(*frame);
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
    if (prop == ui::Prop::Visible && control.kind() == ui::Kind::Window) {
        auto& window = static_cast<ui::Window&>(control);
        if (!held_)
            showWindow(window);
        else if (std::find(heldWindows_.begin(), heldWindows_.end(), &window) == heldWindows_.end())
            heldWindows_.push_back(&window);
    } else if (prop == ui::Prop::Visible && waiting_.count(&control)) {
        // A frame shown in a window on the screen is drawn now, as the model holds it.
        const View* top = view(control.window());
        if (top && top->widget() && top->widget()->isVisible() && shownWithItsFrames(control) &&
            !waitingFrame(*control.parent()))
            build(control);
    } else if (View* v = view(control)) {
        v->apply(prop);
    }
    for (const ui::Control* c : names_.following(control, prop))
        if (View* v = view(*c))
            v->nameChanged();
}

void Binding::factsChanged(int cell) {
    for (const ui::Control* c : names_.followingFacts(cell))
        if (View* v = view(*c))
            v->nameChanged();
    if (grid_)
        grid_->factsChanged(cell);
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
