#pragma once

#include "ui/control.h"

#include <QString>

#include <functional>

namespace app {

// One alert as the desktop is asked to show it.
struct AlertNote {
    // Names the alert in the answers of its buttons. A note of an id already shown replaces
    // that one in its place: a line's warning, its alert at the time and its snoozes are one
    // notification.
    int id = 0;
    // The activity ("Lunch", "Lunch in 10 minutes", "Lunch (snoozed)") and its time, or
    // "Missed while away: 2 activities" and each with its time ("Lunch 12:00, Call 12:30").
    QString summary;
    QString body;
    // Whether the alert is to be heard: of the alerts of one moment, only the first.
    bool sound = true;
    // Whether the alert waits while the user presents or plays full screen, where the desktop
    // tells it (Alerts > Hold Alerts During Presentations).
    bool holdWhileBusy = false;
};

// Between the alerts and the desktop's notification service. Unset, an alert goes nowhere.
struct AlertChannel {
    // Set by the notification service: shows one alert without taking the focus, or replaces
    // the one of its id; close takes the one of an id away (nothing when it is gone).
    std::function<void(const AlertNote&)> show;
    std::function<void(int id)> close;
    // Set by the notification service where the desktop tells when the user presents or plays
    // full screen (Windows): the Alerts menu then offers to hold the alerts meanwhile.
    bool canHold = false;
    // The buttons of a shown alert, by its id: the snooze (set by the alerts) and the alert's
    // own action, which shows the main window (set by the program).
    std::function<void(int id)> snooze;
    std::function<void(int id)> open;
};

} // namespace app
