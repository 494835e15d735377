#pragma once

#include "ui/control.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace binding {

class AccessibleNames;
class Dispatch;

// Draws one control of a model window: shows each of its properties as the model holds it and
// feeds the user's input on its widget back to the model, through the dispatch.
class View : public QObject {
public:
    View(ui::Control& control, Dispatch& dispatch) : control_(control), dispatch_(dispatch) {}
    ~View() override;

    ui::Control& control() const { return control_; }
    // The widget that draws the control; none for a timer, and a menu item is an action.
    virtual QWidget* widget() const { return nullptr; }
    // Where the widgets of the controls inside this one go.
    virtual QWidget* container() const { return widget(); }
    // Where the menu items inside this one go: a menu bar or a menu.
    virtual QWidget* menuContainer() const { return nullptr; }

    // Shows one property as the model holds it.
    virtual void apply(ui::Prop prop) = 0;
    // Shows every property; once, when drawn.
    void applyAll();
    // Shows what it held back while a handler ran.
    void flush();
    // The names read to assistive technology; the view reads none until it has them.
    void setNames(const AccessibleNames& names) { names_ = &names; }
    // The control's name or description may have changed with the model.
    void nameChanged();

    // The control's window was unloaded: from now on the view touches its control no more.
    virtual void detach();
    bool detached() const { return detached_; }

protected:
    // Place and size, visibility, enabled state and tooltip, the same for every widget. Returns
    // whether the property was one of these.
    bool applyCommon(ui::Prop prop);
    // What the view holds back while a handler runs.
    virtual void showHeldBack() {}
    // Gives the widget the name assistive technology reads.
    virtual void showName(const QString& name);
    // Input on a watched object, while the view is attached.
    virtual bool filter(QObject* watched, QEvent* event);
    void watch(QObject* object) { object->installEventFilter(this); }
    Dispatch& dispatch() const { return dispatch_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) final;

    ui::Control& control_;
    Dispatch& dispatch_;
    const AccessibleNames* names_ = nullptr;
    bool detached_ = false;
    bool nameDue_ = false;
};

} // namespace binding
