#include "platform/notifications.h"

#include "platform/alert_window.h"
#include "platform/qt_services.h"

#include <QFileInfo>
#include <QWidget>

namespace platform {

QString sessionBusAddress(const QString& named, const QString& runtimeFolder) {
    if (!named.isEmpty())
        return named;
    if (runtimeFolder.isEmpty())
        return {};
    const QString socket = runtimeFolder + QStringLiteral("/bus");
    const QFileInfo info(socket);
    return info.exists() && !info.isDir() && !info.isFile() ? QStringLiteral("unix:path=") + socket
                                                            : QString();
}

QVariantMap notificationHints(const app::AlertNote& note, const QStringList& capabilities) {
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(DAYLOOM_APP_ID));
    if (!note.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    else if (capabilities.contains(QStringLiteral("sound")))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    return hints;
}

Notifications::Notifications(app::AlertChannel& channel)
    : channel_(channel), native_(makeNative()) {
    channel_.show = [this](const app::AlertNote& note) { show(note); };
}

Notifications::~Notifications() {
    channel_.show = nullptr;
    for (const QPointer<AlertWindow>& w : windows_)
        delete w.data();
}

void Notifications::showOwn(const app::AlertNote& note) {
    std::erase_if(windows_, [](const QPointer<AlertWindow>& w) { return w.isNull(); });
    auto* window = new AlertWindow(note.summary, note.body);
    const int id = note.id;
    window->snoozed = [this, id] { snooze(id); };
    window->opened = [this, id] { open(id); };
    window->showAt(int(windows_.size()));
    windows_.push_back(window);
    if (note.sound)
        playSound();
}

void Notifications::snooze(int noteId) {
    if (channel_.snooze)
        channel_.snooze(noteId);
}

void Notifications::open(int noteId) {
    if (channel_.open)
        channel_.open(noteId);
    if (QWidget* w = mainWindow ? mainWindow() : nullptr; w && w->isVisible())
        bringToFront(w);
}

} // namespace platform
