#pragma once

#include "ui/control.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QTimer;
class QKeyEvent;
class QMainWindow;
class QWidget;
namespace app {
class Form1;
class Form2;
}

namespace ui {
class Window;
}

namespace dayloom::qt {

// Draws the model windows with real widgets: every control at its twips, every property change
// applied to its widget with the widget's signals blocked, and the user's input fed back as
// model events (edits as writes, clicks as Click, keys as KeyDown then KeyPress).
class Binding final : public QObject, public ui::Observer {
    Q_OBJECT
public:
    explicit Binding(app::Form1& form);
    ~Binding() override;

    QWidget* widget(const ui::Control& control) const;
    QWidget* windowWidget(ui::Window& window) const;
    QMainWindow* mainWindow() const { return main_; }
    // The area below the menu bar that holds the panels.
    QWidget* panelArea() const { return panel_; }

    void propertyChanged(ui::Control& control, ui::Prop prop) override;
    void windowLoaded(ui::Window& window) override;
    void windowUnloaded(ui::Window& window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(ui::Window& window, QWidget* root);
    QWidget* create(ui::Control& control, QWidget* parentWidget);
    void apply(ui::Control& control, ui::Prop prop);
    void applyAll(ui::Control& control);
    void applyWindowGeometry(ui::Window& window);
    void forget(ui::Window& window);
    bool keyEvent(ui::Control& control, QObject* watched, QKeyEvent* event);
    void textEdited(ui::Control& control);

    app::Form1& form_;
    QMainWindow* main_ = nullptr;
    QWidget* panel_ = nullptr;
    QPointer<QWidget> compact_;
    ui::Window* compactModel_ = nullptr;
    QHash<const ui::Control*, QPointer<QWidget>> widgets_;
    QHash<const ui::Control*, QPointer<QAction>> actions_;
    QHash<const ui::Control*, QPointer<QTimer>> timers_;
    QHash<const QObject*, ui::Control*> controls_;
};

} // namespace dayloom::qt
