#pragma once

#include "binding/accessible_names.h"
#include "binding/dispatch.h"
#include "binding/label_accessible.h"
#include "ui/control.h"

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <utility>
#include <vector>

class QMainWindow;
class QWidget;
namespace ui {
class Services;
class Window;
} // namespace ui

namespace binding {

class DayGrid;
class View;

// Draws model windows with real widgets, one view for each control: every control at its
// twips, every property change shown on its widget, the user's input fed back as model events
// (edits as writes, clicks as Click, keys as KeyDown then KeyPress). It draws the window it is
// given and every window loaded from it later, as the observer hears of them, and lets a
// window's widgets go when the window unloads.
class Binding final : public QObject, public ui::Observer {
public:
    Binding(ui::Window& window, ui::Services& services);
    ~Binding() override;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    QWidget* widget(const ui::Control& control) const;
    QWidget* windowWidget(ui::Window& window) const;
    // The first window, when it has menus, and the area below its menu bar that holds the
    // panels.
    QMainWindow* mainWindow() const;
    QWidget* panelArea() const;
    Dispatch& dispatch() { return dispatch_; }
    // The day cells as one stop of the keyboard, when a window drawn holds the month grid.
    DayGrid* dayGrid() const;

    void propertyChanged(ui::Control& control, ui::Prop prop) override;
    void windowLoaded(ui::Window& window) override;
    void windowUnloaded(ui::Window& window) override;

private:
    void draw(ui::Window& window);
    View* add(ui::Control& control, View* parent);
    void forget(ui::Window& window);
    View* view(const ui::Control& control) const;

    ui::Window& root_;
    ui::Services& services_;
    LabelAccessibility accessibility_;
    Dispatch dispatch_;
    AccessibleNames names_;
    std::unordered_map<const ui::Control*, View*> views_;
    // The windows drawn and not unloaded, each with its view.
    std::vector<std::pair<ui::Window*, View*>> windows_;
    QPointer<DayGrid> grid_;
};

} // namespace binding
