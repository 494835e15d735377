#include "platform/notifications.h"

#include "platform/alert_window.h"
#include "platform/qt_services.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QSystemTrayIcon>

#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#ifdef DAYLOOM_HAVE_CANBERRA
#include <canberra.h>
#include <dlfcn.h>

#include <cstdio>
#endif

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kSnoozeKey = QStringLiteral("snooze");
const QString kDefaultKey = QStringLiteral("default");
// A service that does not answer in this time is taken as none.
constexpr int kAnswerMilliseconds = 10000;

#ifdef DAYLOOM_HAVE_CANBERRA
// ALSA writes every step of a failed look-up of its sound card to the error output, a screenful
// on a machine without one. libcanberra loads ALSA under this name when it plays through it; set
// in the same library first, a handler that says nothing takes the place of those lines, and the
// sound's own failure is told once instead (playSound).
void sayNothing(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaMessages() {
    using SetErrorHandler = int (*)(decltype(&sayNothing));
    // Left loaded: the handler stays in use as long as libcanberra keeps ALSA.
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(sayNothing);
}
#endif

} // namespace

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

struct Notifications::Native {
#ifdef Q_OS_WIN
    QSystemTrayIcon* tray = nullptr;
    int lastNote = 0;
#else
    bool tried = false;
    std::unique_ptr<QDBusConnection> bus;
#endif
#ifdef DAYLOOM_HAVE_CANBERRA
    ca_context* sound = nullptr;
    bool soundFailureTold = false;
#endif
};

Notifications::Notifications(app::AlertChannel& channel)
    : channel_(channel), native_(std::make_unique<Native>()) {
    channel_.show = [this](const app::AlertNote& note) { show(note); };
}

Notifications::~Notifications() {
    channel_.show = nullptr;
    for (const QPointer<AlertWindow>& w : windows_)
        delete w.data();
#ifndef Q_OS_WIN
    if (native_->bus)
        QDBusConnection::disconnectFromBus(native_->bus->name());
#endif
#ifdef DAYLOOM_HAVE_CANBERRA
    if (native_->sound)
        ca_context_destroy(native_->sound);
#endif
}

#ifdef Q_OS_WIN

void Notifications::show(const app::AlertNote& note) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showOwn(note);
        return;
    }
    if (!native_->tray) {
        native_->tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        native_->tray->setToolTip(QStringLiteral("Dayloom"));
        connect(native_->tray, &QSystemTrayIcon::messageClicked, this,
                [this] { open(native_->lastNote); });
        native_->tray->show();
    }
    native_->lastNote = note.id;
    native_->tray->showMessage(note.summary, note.body, QSystemTrayIcon::Information, 0);
    if (note.sound)
        playSound();
}

bool Notifications::haveBus() {
    return false;
}
void Notifications::notify(const app::AlertNote&, const QStringList&) {}
void Notifications::actionInvoked(uint, const QString&) {}
void Notifications::notificationClosed(uint, uint) {}

#else

bool Notifications::haveBus() {
    if (native_->tried)
        return native_->bus != nullptr;
    native_->tried = true;
    const QString address = sessionBusAddress(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                              qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (address.isEmpty())
        return false;
    auto bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("dayloom-alerts")));
    if (!bus->isConnected()) {
        QDBusConnection::disconnectFromBus(bus->name());
        return false;
    }
    // Only the service's own signals answer: the owner of its name sends them.
    bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
    native_->bus = std::move(bus);
    return true;
}

void Notifications::show(const app::AlertNote& note) {
    if (!haveBus()) {
        showOwn(note);
        return;
    }
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher =
        new QDBusPendingCallWatcher(native_->bus->asyncCall(ask, kAnswerMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, note](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QStringList> reply = *w;
                if (reply.isError())
                    showOwn(note);
                else
                    notify(note, reply.value());
            });
}

void Notifications::notify(const app::AlertNote& note, const QStringList& capabilities) {
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions")))
        actions = {kDefaultKey, QStringLiteral("Show Dayloom"), kSnoozeKey,
                   QStringLiteral("Snooze 5 minutes")};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // No expiry: a critical notification stays until it is dismissed.
    call << QStringLiteral("Dayloom") << uint(0) << QStringLiteral(DAYLOOM_APP_ID) << note.summary
         << note.body << actions << notificationHints(note, capabilities) << int(0);
    auto* watcher =
        new QDBusPendingCallWatcher(native_->bus->asyncCall(call, kAnswerMilliseconds), this);
    const bool ownSound = note.sound && !capabilities.contains(QStringLiteral("sound"));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, note, ownSound](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    showOwn(note);
                    return;
                }
                shown_[reply.value()] = note.id;
                if (ownSound)
                    playSound();
            });
}

void Notifications::actionInvoked(uint id, const QString& key) {
    const auto it = shown_.find(id);
    if (it == shown_.end())
        return;
    const int note = it->second;
    if (key == kSnoozeKey) {
        if (channel_.snooze)
            channel_.snooze(note);
    } else if (key == kDefaultKey) {
        open(note);
    } else {
        return;
    }
    // A server that keeps a notification after its action is asked to close it.
    shown_.erase(it);
    native_->bus->asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("CloseNotification"))
                            << id);
}

void Notifications::notificationClosed(uint id, uint) {
    shown_.erase(id);
}

#endif

void Notifications::showOwn(const app::AlertNote& note) {
    std::erase_if(windows_, [](const QPointer<AlertWindow>& w) { return w.isNull(); });
    auto* window = new AlertWindow(note.summary, note.body);
    const int id = note.id;
    window->snoozed = [this, id] {
        if (channel_.snooze)
            channel_.snooze(id);
    };
    window->opened = [this, id] { open(id); };
    window->showAt(int(windows_.size()));
    windows_.push_back(window);
    if (note.sound)
        playSound();
}

void Notifications::playSound() {
#ifdef Q_OS_WIN
    MessageBeep(MB_ICONASTERISK);
#elif defined(DAYLOOM_HAVE_CANBERRA)
    if (!native_->sound) {
        silenceAlsaMessages();
        if (ca_context_create(&native_->sound) != CA_SUCCESS) {
            native_->sound = nullptr;
            QApplication::beep();
            return;
        }
    }
    ca_context_change_props(native_->sound, CA_PROP_APPLICATION_NAME, "Dayloom",
                            CA_PROP_APPLICATION_ID, DAYLOOM_APP_ID, nullptr);
    const int played = ca_context_play(native_->sound, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed",
                                       CA_PROP_EVENT_DESCRIPTION, "Dayloom alert", nullptr);
    if (played == CA_SUCCESS)
        return;
    // No sound card, no sound server or no sound theme: the bell, and one line for the run.
    QApplication::beep();
    if (!native_->soundFailureTold) {
        native_->soundFailureTold = true;
        std::fprintf(stderr,
                     "dayloom: the alerts' sound cannot be played (%s); they ring the bell\n",
                     ca_strerror(played));
        std::fflush(stderr);
    }
#else
    QApplication::beep();
#endif
}

void Notifications::open(int noteId) {
    if (channel_.open)
        channel_.open(noteId);
    if (QWidget* w = mainWindow ? mainWindow() : nullptr; w && w->isVisible())
        bringToFront(w);
}

} // namespace platform
