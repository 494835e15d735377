#pragma once

#include "alerts/alert_rule.h"

#include <QString>

#include <map>

namespace app {
class Form1;
}
namespace ui {
class MenuItem;
}

// Alerts at the times of today's activities, through the desktop's notifications, and the
// Alerts menu with their options.
namespace alerts {

// The options in the preferences file, with their defaults: alerts on, with sound, no warning.
inline const QString kNotifyKey = QStringLiteral("alerts/notify");
inline const QString kSoundKey = QStringLiteral("alerts/sound");
// Minutes before each activity: 0 (none), 5, 10, 15 or 30; anything else reads as 0.
inline const QString kWarnKey = QStringLiteral("alerts/warnBefore");
// Alerts held while the user presents or plays full screen (on at first; offered where the
// desktop tells it).
inline const QString kHoldKey = QStringLiteral("alerts/holdDuringPresentations");

// The warning choices of the Alerts menu, in its order (warnNone, warn5 ... warn30).
inline constexpr int kWarnChoices[] = {0, 5, 10, 15, 30};
inline constexpr int kWarnChoiceCount = 5;
ui::MenuItem& warnItem(app::Form1& f, int n);

// What the alerts keep between ticks: the activities already alerted and the alerts shown.
struct State {
    AlertMemory memory;
    std::map<int, Alert> shown;
    int nextId = 1;
};

// The alerts of one tick of the ticker, which has run first; the menu's check marks follow the
// preferences.
void Tick(app::Form1& f, State& state);
// The Alerts menu: alerts on or off, sound on or off, the warning choice n.
void notify_Click(app::Form1& f);
void sound_Click(app::Form1& f);
void warn_Click(app::Form1& f, int n);
void holdAlerts_Click(app::Form1& f);
// The snooze of the shown alert `id`.
void Snooze(app::Form1& f, State& state, int id);

bool notifyOn(const app::Form1& f);
bool soundOn(const app::Form1& f);
int warnMinutes(const app::Form1& f);
bool holdOn(const app::Form1& f);

} // namespace alerts
