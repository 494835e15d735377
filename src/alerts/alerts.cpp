#include "alerts/alerts.h"

#include "alerts/alert_rule.h"
#include "app/form1.h"

namespace alerts {
namespace {

using app::Form1;

// Alerts whose buttons still answer; older ones are long gone from the desktop.
constexpr std::size_t kAnswered = 64;

// The menu's check marks as the preferences stand.
void showOptions(Form1& f) {
    f.notify.setChecked(notifyOn(f));
    f.sound.setChecked(soundOn(f));
    const int warn = warnMinutes(f);
    for (int n = 0; n < kWarnChoiceCount; ++n)
        warnItem(f, n).setChecked(kWarnChoices[n] == warn);
    f.holdAlerts.setVisible(f.alertChannel.canHold);
    f.holdAlerts.setChecked(holdOn(f));
}

} // namespace

ui::MenuItem& warnItem(Form1& f, int n) {
    ui::MenuItem* items[] = {&f.warnNone, &f.warn5, &f.warn10, &f.warn15, &f.warn30};
    return *items[n];
}

void Tick(Form1& f, State& state) {
    const QDateTime now = f.services.now();
    showOptions(f);
    // The clock is followed with the alerts off too: turned on, they do not catch up.
    const std::vector<Alert> due = dueAlerts(state.memory, f.TodayActivitiesSnapshot,
                                             f.TodayTimesSnapshot, now, warnMinutes(f));
    if (due.empty() || !notifyOn(f) || !f.alertChannel.show)
        return;
    for (const Alert& alert : due) {
        const int id = state.nextId++;
        state.shown.emplace(id, alert);
        if (state.shown.size() > kAnswered)
            state.shown.erase(state.shown.begin());
        f.alertChannel.show(
            {id, alertSummary(alert), alert.time, soundOn(f), f.alertChannel.canHold && holdOn(f)});
    }
}

bool notifyOn(const Form1& f) {
    return f.preferences.flag(kNotifyKey, true);
}

bool soundOn(const Form1& f) {
    return f.preferences.flag(kSoundKey, true);
}

int warnMinutes(const Form1& f) {
    const int minutes = f.preferences.number(kWarnKey, 0, 0, 30);
    for (const int choice : kWarnChoices)
        if (choice == minutes)
            return minutes;
    return 0;
}

bool holdOn(const Form1& f) {
    return f.preferences.flag(kHoldKey, true);
}

void holdAlerts_Click(Form1& f) {
    f.preferences.setFlag(kHoldKey, !holdOn(f));
    showOptions(f);
}

void notify_Click(Form1& f) {
    f.preferences.setFlag(kNotifyKey, !notifyOn(f));
    showOptions(f);
}

void sound_Click(Form1& f) {
    f.preferences.setFlag(kSoundKey, !soundOn(f));
    showOptions(f);
}

void warn_Click(Form1& f, int n) {
    f.preferences.setNumber(kWarnKey, kWarnChoices[n]);
    showOptions(f);
}

void Snooze(Form1& f, State& state, int id) {
    const auto it = state.shown.find(id);
    if (it != state.shown.end())
        snooze(state.memory, it->second, f.services.now());
}

} // namespace alerts
