#pragma once

#include <QString>

#include <functional>

namespace app {

// What the tray icon shows: the time to the next activity of today ("12" minutes, "45s" in the
// last minute, "3h" from 100 minutes on; empty without one) and its tooltip, the next three.
struct TrayFace {
    QString count;
    QString tip;
    friend bool operator==(const TrayFace&, const TrayFace&) = default;
};

// Between the program and the desktop's tray. Unset, there is no tray.
struct TrayChannel {
    // Set by the tray service: whether the desktop has a tray now; the icon shown with a face
    // (made at the first), and taken away.
    std::function<bool()> available;
    std::function<void(const TrayFace&)> show;
    std::function<void()> hide;
    // Set by the program: the steps of the icon's menu (and of a click on the icon, showMain).
    std::function<void()> showMain;
    std::function<void()> strip;
    std::function<void()> fullScreen;
    std::function<void()> exit;
};

} // namespace app
