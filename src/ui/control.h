#pragma once

#include "io/file_error.h"
#include "ui/event.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace ui {

struct Rgb {
    int r = 255;
    int g = 255;
    int b = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGrey{128, 128, 128};

// A font by name and size in points; an empty name is the window's default font.
struct Font {
    QString name;
    double points = 8.25;
    friend bool operator==(const Font&, const Font&) = default;
};

// The properties a binding mirrors; a control reports each change of one of them.
enum class Prop {
    Caption,
    Text,
    Selection,
    Geometry,
    Visible,
    Enabled,
    BackColor,
    ForeColor,
    Font,
    ListIndex,
    Value,
    Checked,
    Alignment,
    AutoSize,
    Shape,
    Items,
    ToolTip,
    Range,
    Interval,
    Border,
    Checkable,
    Shortcut,
};

// The kinds of control; a binding draws each kind its own way.
enum class Kind {
    Window,
    Label,
    TextBox,
    ComboBox,
    Frame,
    Button,
    MenuItem,
    ScrollBar,
    Timer,
    FileList
};

class Control;
class Window;

// Told of every property change of the windows it watches, and of a window loaded by another
// (the compact window, loaded on first touch) or unloaded.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void propertyChanged(Control& control, Prop prop) = 0;
    virtual void windowLoaded(Window&) {}
    virtual void windowUnloaded(Window&) {}
};

// The refusal of a property value outside what the property takes (a list index or a scroll
// value out of range): the failure number the handlers test, that of an invalid property value.
class InvalidValue final : public std::runtime_error {
public:
    InvalidValue() : std::runtime_error("Invalid property value") {}
    static constexpr int kNumber = io::FileError::InvalidPropertyValue;
    int number() const { return kNumber; }
};

// Key codes and character codes the handlers look at.
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
} // namespace key

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int& keyCode, int shift)>;
using CharHandler = std::function<void(int& charCode)>;

// Runs a handler from a copy, so a handler that unloads the window owning it ends safely.
inline void raise(const Handler& h) {
    if (h) {
        const Handler copy = h;
        copy();
    }
}

// Runs a key handler and gives back the key code or character code it left (0: discarded).
inline int raise(const KeyHandler& h, int keyCode, int shift) {
    if (h) {
        const KeyHandler copy = h;
        copy(keyCode, shift);
    }
    return keyCode;
}

inline int raise(const CharHandler& h, int charCode) {
    if (h) {
        const CharHandler copy = h;
        copy(charCode);
    }
    return charCode;
}

inline void raise(const Event<Handler>& e) {
    raise(e.handler());
}
inline int raise(const Event<KeyHandler>& e, int keyCode, int shift) {
    return raise(e.handler(), keyCode, shift);
}
inline int raise(const Event<CharHandler>& e, int charCode) {
    return raise(e.handler(), charCode);
}

// Base of every control: a name, a parent (the window, or a frame or menu inside it), a place
// and size in twips, visibility, enabled state and a tooltip.
class Control {
public:
    Control(Window* window, Control* parent, QString name);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual Kind kind() const = 0;
    // The control's events, each set once by the wiring of its window.
    virtual std::vector<EventSlot*> events() { return {}; }
    const QString& name() const { return name_; }
    Control* parent() const { return parent_; }
    Window& window() const { return *window_; }

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void place(int left, int top, int width, int height);

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& t) { assign(toolTip_, t, Prop::ToolTip); }
    // How many characters at the end of the caption a place too narrow for it still shows whole
    // (a countdown): the cut falls in the middle of what stands before them. It goes with the
    // caption set after it and tells no one; a display hint, the caption stays whole.
    int keptEnd() const { return keptEnd_; }
    void setKeptEnd(int characters) { keptEnd_ = characters; }

protected:
    void notify(Prop prop);
    // Sets a property and tells the observer, when the value changes; returns whether it did.
    template <class T> bool assign(T& field, const T& value, Prop prop) {
        if (field == value)
            return false;
        field = value;
        notify(prop);
        return true;
    }
    friend class Window;
    Window* window_;

private:
    QString name_;
    Control* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    QString toolTip_;
    int keptEnd_ = 0;
};

} // namespace ui
