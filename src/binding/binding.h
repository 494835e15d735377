#pragma once

#include "binding/accessible_names.h"
#include "binding/combo_box_accessible.h"
#include "binding/dispatch.h"
#include "binding/find_window.h"
#include "binding/label_accessible.h"
#include "binding/window_accessible.h"
#include "ui/control.h"

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QMainWindow;
class QWidget;
namespace app {
class DayFacts;
}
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

    // The widget of a control; one inside a frame not shown yet is made when first asked for.
    QWidget* widget(const ui::Control& control) const;
    QWidget* windowWidget(ui::Window& window) const;
    // The first window, when it has menus, and the area below its menu bar that holds the
    // panels.
    QMainWindow* mainWindow() const;
    QWidget* panelArea() const;
    Dispatch& dispatch() { return dispatch_; }
    // The day cells as one stop of the keyboard, when a window drawn holds the month grid.
    DayGrid* dayGrid() const;

    // While held, a window told to show or hide keeps its state on the screen; release() then
    // shows each such window once, as the model holds it. The start holds the main window
    // through its Load event, so the window appears with its settings applied.
    void hold();
    void release();

    void propertyChanged(ui::Control& control, ui::Prop prop) override;
    void windowLoaded(ui::Window& window) override;
    void windowUnloaded(ui::Window& window) override;

private:
    // The day facts changed: the cell's number, or 0 for the month shown or the selected day.
    void factsChanged(int cell);
    void draw(ui::Window& window);
    View* add(ui::Control& control, View* parent);
    // The frame, hidden or in a window not shown yet, whose widgets wait for its first showing
    // with the control inside it; none when the control is drawn.
    const ui::Control* waitingFrame(const ui::Control& control) const;
    // Draws a waiting frame and every control inside it, but for the hidden frames among them.
    void build(const ui::Control& frame);
    // Draws the frames of a window that are now to be seen, before the window shows.
    void buildShown(ui::Window& window);
    // Puts the window's widgets in the tab order of its controls, after a late build.
    void restoreTabOrder(ui::Window& window);
    // Stacks the controls placed on the window itself: the frames in the window's order, and
    // every other control directly above the first frame that holds its place.
    void restack(ui::Window& window);
    void showWindow(ui::Window& window);
    void forget(ui::Window& window);
    View* view(const ui::Control& control) const;

    ui::Window& root_;
    ui::Services& services_;
    LabelAccessibility accessibility_;
    ComboBoxAccessibility boxAccessibility_;
    WindowAccessibility windowAccessibility_;
    Dispatch dispatch_;
    AccessibleNames names_;
    std::unordered_map<const ui::Control*, View*> views_;
    // The windows drawn and not unloaded, each with its view.
    std::vector<std::pair<ui::Window*, View*>> windows_;
    QPointer<DayGrid> grid_;
    app::DayFacts* facts_ = nullptr;
    // Frames whose widgets are not made yet: hidden ones, and those of a window not shown yet.
    std::unordered_set<const ui::Control*> waiting_;
    bool held_ = false;
    std::vector<ui::Window*> heldWindows_;
    // File > Find in Notes..., made at its first showing.
    QPointer<FindWindow> find_;
};

} // namespace binding
