#pragma once

#include "alerts/alert_rule.h"
#include "app/tray_channel.h"

#include <QString>

#include <map>
#include <optional>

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

// The tray icon with the countdown to the next activity (off at first; offered where the desktop
// has a tray).
inline const QString kTrayKey = QStringLiteral("alerts/trayCountdown");

// The warning choices of the Alerts menu, in its order (warnNone, warn5 ... warn30).
inline constexpr int kWarnChoices[] = {0, 5, 10, 15, 30};
inline constexpr int kWarnChoiceCount = 5;
ui::MenuItem& warnItem(app::Form1& f, int n);

// The clock of the last tick, kept in the data folder's state folder on this computer: a start
// on the same day tells what passed meanwhile.
inline const QString kLastTickFileName = QStringLiteral("lastTick");
// A notification of an activity that has passed is taken away after this time.
inline constexpr qint64 kPassedSeconds = 60 * 60;

// One notification on the desktop: the alert of one line, or the lines missed in one gap.
struct ShownNote {
    std::vector<Alert> alerts;
    bool missedTogether = false;
    bool snoozed = false;
    // Since when its activity has passed; invalid while it only warns.
    QDateTime passed;
};

// What the alerts keep between ticks: the activities already alerted and the notifications
// shown, one per line and day.
struct State {
    AlertMemory memory;
    std::map<int, ShownNote> shown;
    std::map<std::pair<qint64, int>, int> lineNotes;
    int nextId = 1;
    // The start's look at the last tick is done; the last tick is written only after it.
    bool caughtUp = false;
    QDateTime lastTickWritten;
    // The tray's face last shown; none while the icon is not. Whether the desktop was asked for
    // a tray after the option was chosen.
    std::optional<app::TrayFace> trayFace;
    bool trayAsked = false;
};

// The desktop's texts of a notification: "Missed while away: 2 activities" with "Lunch 12:00,
// Call 12:30", else the alert's summary with its time.
QString noteSummary(const ShownNote& note);
QString noteBody(const ShownNote& note);

// The alerts of one tick of the ticker, which has run first; the menu's check marks follow the
// preferences. The last tick is written at most once a minute.
void Tick(app::Form1& f, State& state);
// Once the window is on the screen: the lines passed since the last tick of the previous run
// of the same day alert as missed, the line whose minute runs now at once.
void CatchUp(app::Form1& f, State& state);
// At the end: the last tick is written.
void KeepLastTick(app::Form1& f, State& state);
// The Alerts menu: alerts on or off, sound on or off, the warning choice n.
void notify_Click(app::Form1& f);
void sound_Click(app::Form1& f);
void warn_Click(app::Form1& f, int n);
void holdAlerts_Click(app::Form1& f);
void trayCountdown_Click(app::Form1& f, State& state);
// The snooze of the shown alert `id`.
void Snooze(app::Form1& f, State& state, int id);

bool notifyOn(const app::Form1& f);
bool soundOn(const app::Form1& f);
int warnMinutes(const app::Form1& f);
bool holdOn(const app::Form1& f);
bool trayOn(const app::Form1& f);

} // namespace alerts
