// Windows above others under X11: the toolkit's flag, and the window manager asked for its
// states before the window is first mapped.
#include "platform/window_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Adds states to the _NET_WM_STATE of a window that is not mapped yet; the window manager reads
// them when the window is mapped, and Qt keeps what it finds there when it adds its own.
void addNetWmStates(xcb_connection_t* c, xcb_window_t window,
                    const std::vector<const char*>& names) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(have, have + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (const char* name : names)
        if (const xcb_atom_t a = atom(c, name);
            a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

// Sets the states each time the window is about to be mapped: the native window exists then,
// and it is made no earlier than the toolkit would make it.
class NetWmStates final : public QObject {
public:
    NetWmStates(QWidget* window, std::vector<const char*> names)
        : QObject(window), names_(std::move(names)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x11 && x11->connection())
                addNetWmStates(x11->connection(),
                               xcb_window_t(static_cast<QWidget*>(watched)->winId()), names_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<const char*> names_;
};
} // namespace

void keepAboveOthers(QWidget* window, bool inTaskbar) {
    if (!window)
        return;
    // Set on a hidden window, the hint neither shows nor moves it; the toolkit keeps it through
    // every later change of the window's flags that carries it over.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        std::vector<const char*> states{"_NET_WM_STATE_ABOVE"};
        if (!inTaskbar)
            states.push_back("_NET_WM_STATE_SKIP_TASKBAR");
        new NetWmStates(window, std::move(states));
    }
}

} // namespace platform
