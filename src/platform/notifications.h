#pragma once

#include "app/alert_channel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {

class AlertWindow;

// The address of the session bus: the one the session names, else the bus socket in the
// user's runtime folder when there is one. Empty when there is none: the bus is never started
// for the program.
QString sessionBusAddress(const QString& named, const QString& runtimeFolder);

// The hints of an alert's notification: critical (it stays until dismissed), the program's
// desktop entry, and the alarm sound when the server can play one and the alert is to be heard.
QVariantMap notificationHints(const app::AlertNote& note, const QStringList& capabilities);

// A line of a balloon of the notification area within Windows' limit of `limit` characters
// (63 for the title, 255 for the text): whole when it fits, else its words that fit and "…",
// never a word cut (a first word longer than the line alone is cut, with the "…").
QString fitBalloon(const QString& text, int limit);

// What the desktop says of the user before an alert: whether it may be shown now, or the user
// is busy, plays full screen or presents.
enum class UserState { Accepts, Busy, FullScreen, Presentation };

// The alerts held while the user was busy, shown as one: the one alert itself, or "N alerts"
// with each alert's activity and time on a line of its own, heard when any was to be heard.
app::AlertNote heldTogether(const std::vector<app::AlertNote>& held);

// Shows the alerts on the desktop: on Linux through the desktop's notification service over
// D-Bus, with a snooze button and the program's own action; on Windows as a balloon of the
// notification area. Without either (no session bus, no server, an error or no answer in
// time) the program shows its own alert window. Nothing here ever takes the focus or waits:
// every call to the service is answered later. The alert's sound comes from the service when
// it has one, else the program plays the desktop's alarm sound itself.
class Notifications final : public QObject {
    Q_OBJECT
public:
    // Fills the channel's show; the channel's snooze and open answer the buttons.
    explicit Notifications(app::AlertChannel& channel);
    ~Notifications() override;

    // The main window's widget, brought to the front by an alert's own action.
    std::function<QWidget*()> mainWindow;
    // The tray's icon the balloons come from on Windows (the program's one tray icon); null
    // where the desktop has no tray.
    std::function<QSystemTrayIcon*()> trayIcon;

    // Through the desktop's service where there is one, else in the program's own window. An
    // alert to be held while the user is busy waits until the desktop accepts alerts again, and
    // the held alerts are then shown together within a second.
    void show(const app::AlertNote& note);

    // The desktop's answer before an alert (the shell's on Windows); none elsewhere, where
    // nothing is held. Replaced by the tests.
    std::function<UserState()> userState;

    // The sounds the program played itself.
    int soundsPlayed() const { return sounds_; }

private:
    // The state of the desktop's service (notifications_dbus.cpp, notifications_windows.cpp).
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };
    std::unique_ptr<Native, NativeDeleter> makeNative();
    // The desktop's own answer (notifications_windows.cpp), or none.
    static std::function<UserState()> desktopUserState();

    // Shows one alert now, in the place of the one of its id (notifications_dbus.cpp,
    // notifications_windows.cpp); withdraw takes the service's one away.
    void present(const app::AlertNote& note);
    void withdraw(int noteId);
    void close(int noteId);
    // Counts each sound the program plays; under DAYLOOM_SOUND_LOG each is told in a line of
    // the error output, for the tests of the executable.
    void countSound();
    int sounds_ = 0;
    void releaseHeld();

    void showOwn(const app::AlertNote& note);
    void playSound();
    void snooze(int noteId);
    void open(int noteId);

    app::AlertChannel& channel_;
    std::unique_ptr<Native, NativeDeleter> native_;
    std::vector<QPointer<AlertWindow>> windows_;
    std::vector<app::AlertNote> held_;
    QTimer* heldCheck_ = nullptr;
};

} // namespace platform
