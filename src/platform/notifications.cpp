/*
 * Carries alerts from the channel to the desktop and the user's answers back. An alert enters
 * through show, which hands it to present or keeps it in held_ until userState accepts, when the
 * waiting ones go out as one note. The program's own windows, made by showOwn, are found again by
 * the id in their "note" property, so a later state of an alert updates its window. An alert may
 * thus be held, in an own window or with the desktop's service, and close looks in all three
 * places.
 */
#include "platform/notifications.h"

#include "platform/alert_window.h"
#include "platform/qt_services.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace platform {

QString sessionBusAddress(const QString& named, const QString& runtimeFolder) {
    if (!named.isEmpty())
        return named;
    if (runtimeFolder.isEmpty())
        return {};
    const QString socket = runtimeFolder + QStringLiteral("/bus");
    const QFileInfo info(socket);
    // QFileInfo calls a socket neither a folder nor a regular file, so a plain file named "bus" is
    // not taken for one. A runtime folder of /run/user/1000 gives "unix:path=/run/user/1000/bus".
    return info.exists() && !info.isDir() && !info.isFile() ? QStringLiteral("unix:path=") + socket
                                                            : QString();
}

QVariantMap notificationHints(const app::AlertNote& note, const QStringList& capabilities) {
    QVariantMap hints;
    // The notification service expects the urgency as a D-Bus byte, which uchar becomes; a plain
    // int would go out as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(DAYLOOM_APP_ID));
    // An alert to be heard by a server without the "sound" capability gets neither hint: present
    // plays the sound itself then.
    if (!note.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    else if (capabilities.contains(QStringLiteral("sound")))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    return hints;
}

QString fitBalloon(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    const QChar ellipsis(0x2026);
    // The last blank at which the words before it and the ellipsis fit.
    const int blank = text.lastIndexOf(QLatin1Char(' '), limit - 1);
    // With a limit of 10, "Call the dentist" has its last usable blank at 8 and becomes "Call
    // the…", 9 characters. No blank, or only one at the very start, cuts at limit - 1 to leave
    // room for the ellipsis.
    QString fitted = text.left(blank > 0 ? blank : limit - 1);
    while (fitted.endsWith(QLatin1Char(' ')))
        fitted.chop(1);
    // A cut between the halves of a character outside the basic plane drops the first half.
    if (!fitted.isEmpty() && fitted.back().isHighSurrogate())
        fitted.chop(1);
    return fitted + ellipsis;
}

// Needs at least one alert, as front and back are read unchecked; releaseHeld sees to that. The
// joint note takes the id of the alert held last, so its buttons answer for that one.
app::AlertNote heldTogether(const std::vector<app::AlertNote>& held) {
    if (held.size() == 1)
        return held.front();
    app::AlertNote together{
        held.back().id, QStringLiteral("%1 alerts").arg(held.size()), {}, false, false};
    QStringList lines;
    for (const app::AlertNote& note : held) {
        lines << note.summary + QLatin1Char(' ') + note.body;
        together.sound = together.sound || note.sound;
    }
    together.body = lines.join(QLatin1Char('\n'));
    return together;
}

Notifications::Notifications(app::AlertChannel& channel)
    : userState(desktopUserState()), channel_(channel), native_(makeNative()) {
    // These callbacks hold this object, so the destructor must take them out of the channel, which
    // is only referred to here.
    channel_.show = [this](const app::AlertNote& note) { show(note); };
    channel_.close = [this](int id) { close(id); };
    channel_.canHold = bool(userState);
    // While alerts are held the desktop is asked again twice a second: they come within a
    // second of the user's return.
    heldCheck_ = new QTimer(this);
    heldCheck_->setInterval(500);
    connect(heldCheck_, &QTimer::timeout, this, [this] {
        if (!userState || userState() == UserState::Accepts)
            releaseHeld();
    });
}

// An alert to be held goes through held_ even when the desktop accepts alerts: if others still
// wait there, all come out as one note instead of two.
void Notifications::show(const app::AlertNote& note) {
    if (!note.holdWhileBusy || !userState) {
        present(note);
        return;
    }
    // A later state of a held alert (the alert after its warning) takes its place.
    std::erase_if(held_, [&note](const app::AlertNote& n) { return n.id == note.id; });
    held_.push_back(note);
    if (userState() == UserState::Accepts)
        releaseHeld();
    else
        heldCheck_->start();
}

// May find nothing to show, since close can have taken the last held alert away while the timer
// ran.
void Notifications::releaseHeld() {
    heldCheck_->stop();
    if (held_.empty())
        return;
    const app::AlertNote together = heldTogether(held_);
    held_.clear();
    present(together);
}

// The alert windows are made without a parent, so they are deleted here, before their callbacks
// into this object can dangle. A window already gone reads as null, and deleting null does
// nothing.
Notifications::~Notifications() {
    channel_.show = nullptr;
    channel_.close = nullptr;
    channel_.canHold = false;
    for (const QPointer<AlertWindow>& w : windows_)
        delete w.data();
}

void Notifications::close(int noteId) {
    std::erase_if(held_, [noteId](const app::AlertNote& n) { return n.id == noteId; });
    for (const QPointer<AlertWindow>& w : windows_)
        if (w && w->property("note").toInt() == noteId)
            w->close();
    withdraw(noteId);
}

void Notifications::countSound() {
    ++sounds_;
    if (qEnvironmentVariableIsEmpty("DAYLOOM_SOUND_LOG"))
        return;
    std::fprintf(stderr, "dayloom: sound played\n");
    std::fflush(stderr);
}

void Notifications::showOwn(const app::AlertNote& note) {
    // Closed windows leave null pointers behind, and the search below reads each window's property
    // unchecked, so they must go first.
    std::erase_if(windows_, [](const QPointer<AlertWindow>& w) { return w.isNull(); });
    const int id = note.id;
    const auto same = std::find_if(windows_.begin(), windows_.end(), [id](const auto& w) {
        return w->property("note").toInt() == id;
    });
    if (same != windows_.end()) {
        (*same)->tell(note.summary, note.body);
    } else {
        auto* window = new AlertWindow(note.summary, note.body);
        window->setProperty("note", id);
        window->snoozed = [this, id] { snooze(id); };
        window->opened = [this, id] { open(id); };
        // The place is the number of windows open before this one: 0 for the first, 1 for the
        // second.
        window->showAt(int(windows_.size()));
        windows_.push_back(window);
    }
    if (note.sound)
        playSound();
}

void Notifications::snooze(int noteId) {
    if (channel_.snooze)
        channel_.snooze(noteId);
}

// The channel is told first, so a main window that its answer makes visible is also brought
// forward; one still hidden is left so.
void Notifications::open(int noteId) {
    if (channel_.open)
        channel_.open(noteId);
    if (QWidget* w = mainWindow ? mainWindow() : nullptr; w && w->isVisible())
        bringToFront(w);
}

} // namespace platform
