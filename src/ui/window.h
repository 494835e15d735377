#pragma once

#include "ui/control.h"

#include <vector>

namespace ui {

class TextMeasurer;

enum class Border { FixedToolWindow, None };

// A top-level window: its controls in creation order, its own place and size (outer, in
// twips), caption and background, and whether it is shown.
class Window : public Control {
public:
    Window(QString name, const TextMeasurer& measurer);
    Kind kind() const override { return Kind::Window; }

    const std::vector<Control*>& controls() const { return controls_; }
    Control* find(const QString& name) const;

    const QString& caption() const { return caption_; }
    void setCaption(const QString& c) { assign(caption_, c, Prop::Caption); }
    Rgb backColor() const { return back_; }
    void setBackColor(Rgb c);
    Border border() const { return border_; }
    void setBorder(Border b) { assign(border_, b, Prop::Border); }
    bool inTaskbar() const { return inTaskbar_; }
    void setInTaskbar(bool on) { assign(inTaskbar_, on, Prop::Border); }

    // Runs the Load event once.
    void load();
    // Runs the Unload event once, hides the window and tells the observer, which is then let go.
    void unload();
    bool isLoaded() const { return loaded_; }
    bool isUnloaded() const { return unloaded_; }

    // Shown or hidden: the window's Visible.
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    Observer* observer() const { return observer_; }
    void setObserver(Observer* o) { observer_ = o; }
    const TextMeasurer& measurer() const { return measurer_; }

    Event<Handler> onLoad;
    Event<Handler> onUnload;
    // Asked before the user closes the window (its close box, a menu command): false keeps it
    // open. No handler: it closes.
    Event<std::function<bool()>> onQueryUnload;
    bool mayUnload() const;
    Event<Handler> onClick;
    void click() { raise(onClick); }
    std::vector<EventSlot*> events() override {
        return {&onLoad, &onUnload, &onQueryUnload, &onClick};
    }

private:
    friend class Control;
    std::vector<Control*> controls_;
    QString caption_;
    Rgb back_ = kWhite;
    Border border_ = Border::FixedToolWindow;
    bool inTaskbar_ = true;
    Observer* observer_ = nullptr;
    bool loaded_ = false;
    bool unloaded_ = false;
    const TextMeasurer& measurer_;
};

} // namespace ui
