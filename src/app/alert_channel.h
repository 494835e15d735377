#pragma once

#include "ui/control.h"

#include <QString>

#include <functional>

namespace app {

// One alert as the desktop is asked to show it.
struct AlertNote {
    // Names the alert in the answers of its buttons.
    int id = 0;
    // The activity ("Lunch", "Lunch in 10 minutes", "Missed: Lunch at 12:00") and its time.
    QString summary;
    QString body;
    // Whether the alert is to be heard.
    bool sound = true;
    // Whether the alert waits while the user presents or plays full screen, where the desktop
    // tells it (Alerts > Hold Alerts During Presentations).
    bool holdWhileBusy = false;
};

// Between the alerts and the desktop's notification service. Unset, an alert goes nowhere.
struct AlertChannel {
    // Set by the notification service: shows one alert without taking the focus.
    std::function<void(const AlertNote&)> show;
    // Set by the notification service where the desktop tells when the user presents or plays
    // full screen (Windows): the Alerts menu then offers to hold the alerts meanwhile.
    bool canHold = false;
    // The buttons of a shown alert, by its id: the snooze (set by the alerts) and the alert's
    // own action, which shows the main window (set by the program).
    std::function<void(int id)> snooze;
    std::function<void(int id)> open;
};

} // namespace app
