#pragma once

#include <QString>

namespace app {
class Form1;
}

// Alerts at the times of today's activities, through the desktop's notifications, and the
// Alerts menu with their options.
namespace alerts {

// The options in the preferences file, with their defaults: alerts on, with sound, no warning.
inline const QString kNotifyKey = QStringLiteral("alerts/notify");
inline const QString kSoundKey = QStringLiteral("alerts/sound");
// Minutes before each activity: 0 (none), 5, 10, 15 or 30; anything else reads as 0.
inline const QString kWarnKey = QStringLiteral("alerts/warnBefore");

// Follows every tick of the ticker with the alerts of that tick, so it is attached after the
// ticker's part; sets the Alerts menu's handlers and the answers of a shown alert's snooze.
void attach(app::Form1& f);

bool notifyOn(const app::Form1& f);
bool soundOn(const app::Form1& f);
int warnMinutes(const app::Form1& f);

} // namespace alerts
