#pragma once

#include "binding/view.h"

class QMainWindow;
class QRect;
namespace ui {
class Window;
}

namespace binding {

// A model window. One that has menus is a QMainWindow with its menu bar and a panel area below
// it that holds the controls: the model's Height is the outer height, so the panel area takes
// it less the title bar, the menu bar and the borders, and the window system places the window.
// Any other window is a plain top-level widget at the model's place and size, whose click is
// also a press of Escape, Enter or Space and the "press" action of assistive technology; one
// that covers its screen takes the focus when shown, as nothing else is left to take the keys.
// The flags follow the model's border and whether the window stands in the task bar.
class WindowView final : public View {
public:
    WindowView(ui::Window& window, Dispatch& dispatch);
    ~WindowView() override;

    QWidget* widget() const override { return top_; }
    QWidget* container() const override { return panel_; }
    QWidget* menuContainer() const override;
    QMainWindow* mainWindow() const;
    void apply(ui::Prop prop) override;
    // A window without a title bar is known to the window manager and the task switcher by the
    // caption of the program's main window, its own caption being never seen.
    void setNamesake(const ui::Window& main);
    // Hides the window and lets its widgets go once the event now handled is done.
    void detach() override;

    // The outer size of a window with menus beyond its panel area: title bar, menu bar and
    // borders (height), and the two borders (width).
    static constexpr int kFrameHeight = 660;
    static constexpr int kFrameWidth = 90;

protected:
    bool filter(QObject* watched, QEvent* event) override;

private:
    void applyFlags();
    void applyVisible();
    void showWayBack();
    QRect onItsScreen(QRect r) const;
    QString title() const;

    ui::Window& window_;
    const ui::Window* namesake_ = nullptr;
    QPointer<QWidget> top_;
    QPointer<QMainWindow> main_;
    QPointer<QWidget> panel_;
    QPointer<QWidget> wayBack_;
};

} // namespace binding
