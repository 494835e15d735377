#pragma once

#include "app/alert_channel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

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

    void show(const app::AlertNote& note);

private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

private:
    bool haveBus();
    void notify(const app::AlertNote& note, const QStringList& capabilities);
    void showOwn(const app::AlertNote& note);
    void playSound();
    void open(int noteId);

    app::AlertChannel& channel_;
    struct Native;
    std::unique_ptr<Native> native_;
    // The server's ids of the notifications shown, with the ids of their alerts.
    std::map<uint, int> shown_;
    std::vector<QPointer<AlertWindow>> windows_;
};

} // namespace platform
