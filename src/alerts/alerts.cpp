#include "alerts/alerts.h"

#include "alerts/alert_rule.h"
#include "app/form1.h"
#include "app/program_name.h"
#include "io/file_error.h"
#include "io/text_file.h"

#include <QStringList>

#include <set>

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
    f.trayCountdown.setChecked(trayOn(f));
}

// The tray's icon follows the option, once the window is on the screen: nothing of the tray is
// made before, nor while the option is off and was never chosen (asking the desktop whether it
// has a tray is itself a part of the tray). Where it has none the option cannot be chosen, and
// its tip says why.
void showTray(Form1& f, State& state, const QDateTime& now) {
    if (!state.caughtUp || (!trayOn(f) && !state.trayAsked))
        return;
    const bool available = f.trayChannel.available && f.trayChannel.available();
    f.trayCountdown.setEnabled(available);
    f.trayCountdown.setToolTip(available ? QString()
                                         : QStringLiteral("This desktop has no system tray."));
    if (!available || !trayOn(f)) {
        if (state.trayFace && f.trayChannel.hide)
            f.trayChannel.hide();
        state.trayFace.reset();
        return;
    }
    const TrayText text = trayText(f.TodayActivitiesSnapshot, f.TodayTimesSnapshot, now);
    const app::TrayFace face{text.count, app::kProgramName + QLatin1Char('\n') + text.tip};
    if (state.trayFace == face || !f.trayChannel.show)
        return;
    state.trayFace = face;
    f.trayChannel.show(face);
}

} // namespace

ui::MenuItem& warnItem(Form1& f, int n) {
    ui::MenuItem* items[] = {&f.warnNone, &f.warn5, &f.warn10, &f.warn15, &f.warn30};
    return *items[n];
}

namespace {

void forget(State& state, int id) {
    state.shown.erase(id);
    std::erase_if(state.lineNotes, [id](const auto& line) { return line.second == id; });
}

void take(Form1& f, State& state, int id) {
    if (f.alertChannel.close)
        f.alertChannel.close(id);
    forget(state, id);
}

// Hands the alerts of one moment to the desktop: each line's notification replaced in its
// place, the lines missed together as one, the passed activities' notifications taken away
// when another comes, and one sound for them all.
void present(Form1& f, State& state, const std::vector<Alert>& due, const QDateTime& now) {
    if (due.empty() || !notifyOn(f) || !f.alertChannel.show)
        return;
    const qint64 day = now.date().toJulianDay();
    const auto noteOf = [&](int line) {
        const auto it = state.lineNotes.find({day, line});
        return it != state.lineNotes.end() && state.shown.count(it->second) ? it->second : 0;
    };
    std::vector<int> order;
    std::set<int> placed;
    const auto place = [&](int id, ShownNote note) {
        if (!placed.insert(id).second)
            return;
        state.shown[id] = std::move(note);
        order.push_back(id);
    };
    std::vector<Alert> missed;
    for (const Alert& a : due)
        if (a.kind == AlertKind::Missed)
            missed.push_back(a);
    bool missedPlaced = false;
    for (const Alert& a : due) {
        if (a.kind == AlertKind::Missed) {
            if (missedPlaced)
                continue;
            missedPlaced = true;
            // In the place of the first of their lines' notifications (a warning); the others go.
            int id = 0;
            for (const Alert& m : missed)
                if (const int line = noteOf(m.line)) {
                    if (!id)
                        id = line;
                    else if (line != id)
                        take(f, state, line);
                }
            if (!id)
                id = state.nextId++;
            for (const Alert& m : missed)
                state.lineNotes[{day, m.line}] = id;
            place(id, {missed, true, false, now});
            continue;
        }
        int id = noteOf(a.line);
        if (a.snoozed && id && state.shown[id].missedTogether) {
            // A snooze of the lines missed together brings them back together.
            ShownNote again = state.shown[id];
            again.snoozed = true;
            again.passed = now;
            place(id, again);
            continue;
        }
        if (!id || placed.count(id)) {
            id = state.nextId++;
            state.lineNotes[{day, a.line}] = id;
        }
        place(id, {{a}, false, a.snoozed, a.kind == AlertKind::Beforehand ? QDateTime() : now});
    }
    // A passed activity's notification goes when another activity's comes.
    std::vector<int> passed;
    for (const auto& [id, note] : state.shown)
        if (note.passed.isValid() && !placed.count(id))
            passed.push_back(id);
    for (const int id : passed)
        take(f, state, id);
    while (state.shown.size() > kAnswered)
        forget(state, state.shown.begin()->first);

    bool heard = soundOn(f);
    for (const int id : order) {
        const auto it = state.shown.find(id);
        if (it == state.shown.end())
            continue;
        f.alertChannel.show({id, noteSummary(it->second), noteBody(it->second), heard,
                             f.alertChannel.canHold && holdOn(f)});
        heard = false;
    }
}

QString lastTickPath(Form1& f) {
    const QString folder = f.services.stateFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kLastTickFileName;
}

// Written as an ISO 8601 moment with its offset from UTC; a file that holds anything else reads
// as no last tick.
QDateTime readLastTick(Form1& f) {
    const QString path = lastTickPath(f);
    if (path.isEmpty())
        return {};
    try {
        const QByteArray bytes = io::readFileBytes(path);
        if (bytes.size() > 64)
            return {};
        return QDateTime::fromString(QString::fromLatin1(bytes).trimmed(), Qt::ISODateWithMs);
    } catch (const io::FileError&) {
        return {};
    }
}

void writeLastTick(Form1& f, State& state, const QDateTime& now) {
    state.lastTickWritten = now;
    const QString path = lastTickPath(f);
    if (path.isEmpty())
        return;
    try {
        io::writeFile(path, now.toString(Qt::ISODateWithMs) + io::kCrLf, io::Encoding::Utf8);
    } catch (const io::FileError&) {
        // Only a later start's look back is lost.
    }
}

} // namespace

QString noteSummary(const ShownNote& note) {
    if (!note.missedTogether)
        return alertSummary(note.alerts.front());
    const int n = int(note.alerts.size());
    QString summary = n == 1 ? QStringLiteral("Missed while away: 1 activity")
                             : QStringLiteral("Missed while away: %1 activities").arg(n);
    if (note.snoozed)
        summary += QStringLiteral(" (snoozed)");
    return summary;
}

QString noteBody(const ShownNote& note) {
    if (!note.missedTogether)
        return note.alerts.front().time;
    QStringList lines;
    for (const Alert& a : note.alerts)
        lines << a.activity + QLatin1Char(' ') + a.time;
    return lines.join(QStringLiteral(", "));
}

void Tick(Form1& f, State& state) {
    const QDateTime now = f.services.now();
    showOptions(f);
    // The clock is followed with the alerts off too: turned on, they do not catch up.
    present(f, state,
            dueAlerts(state.memory, f.TodayActivitiesSnapshot, f.TodayTimesSnapshot, now,
                      warnMinutes(f)),
            now);
    std::vector<int> old;
    for (const auto& [id, note] : state.shown)
        if (note.passed.isValid() && note.passed.secsTo(now) >= kPassedSeconds)
            old.push_back(id);
    for (const int id : old)
        take(f, state, id);
    showTray(f, state, now);
    if (state.caughtUp && (!state.lastTickWritten.isValid() ||
                           state.lastTickWritten.secsTo(now) >= 60 || now < state.lastTickWritten))
        writeLastTick(f, state, now);
}

void CatchUp(Form1& f, State& state) {
    if (state.caughtUp)
        return;
    state.caughtUp = true;
    const QDateTime now = f.services.now();
    present(f, state,
            startAlerts(state.memory, f.TodayActivitiesSnapshot, f.TodayTimesSnapshot,
                        readLastTick(f), warnMinutes(f)),
            now);
    writeLastTick(f, state, now);
    showTray(f, state, now);
}

void KeepLastTick(Form1& f, State& state) {
    if (state.caughtUp)
        writeLastTick(f, state, f.services.now());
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

bool trayOn(const Form1& f) {
    return f.preferences.flag(kTrayKey, false);
}

void trayCountdown_Click(Form1& f, State& state) {
    state.trayAsked = true;
    if (!trayOn(f) && !(f.trayChannel.available && f.trayChannel.available())) {
        showTray(f, state, f.services.now());
        return;
    }
    f.preferences.setFlag(kTrayKey, !trayOn(f));
    showOptions(f);
    showTray(f, state, f.services.now());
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
    if (it == state.shown.end())
        return;
    for (const Alert& alert : it->second.alerts)
        snooze(state.memory, alert, f.services.now());
}

} // namespace alerts
