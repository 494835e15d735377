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
};

// Between the alerts and the desktop's notification service. Unset, an alert goes nowhere.
struct AlertChannel {
    // Set by the notification service: shows one alert without taking the focus.
    std::function<void(const AlertNote&)> show;
    // The buttons of a shown alert, by its id: the snooze (set by the alerts) and the alert's
    // own action, which shows the main window (set by the program).
    std::function<void(int id)> snooze;
    std::function<void(int id)> open;
};

} // namespace app
