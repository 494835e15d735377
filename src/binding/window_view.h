#pragma once

#include "binding/view.h"

class QMainWindow;
namespace ui {
class Window;
}

namespace binding {

// A model window. One that has menus is a QMainWindow with its menu bar and a panel area below
// it that holds the controls: the model's Height is the outer height, so the panel area takes
// it less the title bar, the menu bar and the borders, and the window system places the window.
// Any other window is a plain top-level widget at the model's place and size. The flags follow
// the model's border and whether the window stands in the task bar.
class WindowView final : public View {
public:
    WindowView(ui::Window& window, Dispatch& dispatch);
    ~WindowView() override;

    QWidget* widget() const override { return top_; }
    QWidget* container() const override { return panel_; }
    QWidget* menuContainer() const override;
    QMainWindow* mainWindow() const;
    void apply(ui::Prop prop) override;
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

    ui::Window& window_;
    QPointer<QWidget> top_;
    QPointer<QMainWindow> main_;
    QPointer<QWidget> panel_;
};

} // namespace binding
