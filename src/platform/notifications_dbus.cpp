// The alerts on a freedesktop desktop: the notification service over the session bus, with a
// snooze button and the program's own action, and the desktop's alarm sound through
// libcanberra where the service plays none.
#include "app/program_name.h"
#include "platform/notifications.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <map>
#include <set>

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

// Hears the service's signals: the owner of its name sends them.
class BusListener final : public QObject {
    Q_OBJECT
public:
    std::function<void(uint, const QString&)> invoked;
    std::function<void(uint)> closed;

public slots:
    void actionInvoked(uint id, const QString& key) { invoked(id, key); }
    void notificationClosed(uint id, uint) { closed(id); }
};

struct Notifications::Native {
    bool tried = false;
    std::unique_ptr<QDBusConnection> bus;
    BusListener listener;
    // The server's ids of the notifications shown, with the ids of their alerts; and the server's
    // last id of each alert, which its next state replaces (a snooze after the notification was
    // closed among them).
    std::map<uint, int> shown;
    std::map<int, uint> serverIds;
    // Alerts taken away before the server's answer gave their ids.
    std::set<int> withdrawn;
#ifdef DAYLOOM_HAVE_CANBERRA
    ca_context* sound = nullptr;
    bool soundFailureTold = false;
#endif

    ~Native() {
        if (bus)
            QDBusConnection::disconnectFromBus(bus->name());
#ifdef DAYLOOM_HAVE_CANBERRA
        if (sound)
            ca_context_destroy(sound);
#endif
    }

    // Connects to the session bus once; false when there is none.
    bool haveBus() {
        if (tried)
            return bus != nullptr;
        tried = true;
        const QString address = sessionBusAddress(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                  qEnvironmentVariable("XDG_RUNTIME_DIR"));
        if (address.isEmpty())
            return false;
        auto connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("dayloom-alerts")));
        if (!connection->isConnected()) {
            QDBusConnection::disconnectFromBus(connection->name());
            return false;
        }
        connection->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &listener,
                            SLOT(actionInvoked(uint, QString)));
        connection->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                            &listener, SLOT(notificationClosed(uint, uint)));
        bus = std::move(connection);
        return true;
    }
};

void Notifications::NativeDeleter::operator()(Native* native) const {
    delete native;
}

std::unique_ptr<Notifications::Native, Notifications::NativeDeleter> Notifications::makeNative() {
    std::unique_ptr<Native, NativeDeleter> native(new Native);
    Native* n = native.get();
    native->listener.invoked = [this, n](uint id, const QString& key) {
        const auto it = n->shown.find(id);
        if (it == n->shown.end())
            return;
        const int note = it->second;
        if (key == kSnoozeKey)
            snooze(note);
        else if (key == kDefaultKey)
            open(note);
        else
            return;
        // A server that keeps a notification after its action is asked to close it.
        n->shown.erase(it);
        n->bus->asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                         QStringLiteral("CloseNotification"))
                          << id);
    };
    native->listener.closed = [n](uint id) { n->shown.erase(id); };
    return native;
}

std::function<UserState()> Notifications::desktopUserState() {
    // The desktop's notification server keeps its own quiet times: nothing is held here.
    return {};
}

void Notifications::present(const app::AlertNote& note) {
    if (!native_->haveBus()) {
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
                if (reply.isError()) {
                    showOwn(note);
                    return;
                }
                const QStringList capabilities = reply.value();
                QStringList actions;
                if (capabilities.contains(QStringLiteral("actions")))
                    actions = {kDefaultKey, QStringLiteral("Show ") + app::kProgramName, kSnoozeKey,
                               QStringLiteral("Snooze 5 minutes")};
                QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                   QStringLiteral("Notify"));
                // No expiry: a critical notification stays until it is dismissed.
                const auto last = native_->serverIds.find(note.id);
                const uint replaces = last != native_->serverIds.end() ? last->second : 0;
                native_->withdrawn.erase(note.id);
                call << app::kProgramName << replaces << QStringLiteral(DAYLOOM_APP_ID)
                     << note.summary << note.body << actions
                     << notificationHints(note, capabilities) << int(0);
                auto* sent = new QDBusPendingCallWatcher(
                    native_->bus->asyncCall(call, kAnswerMilliseconds), this);
                const bool ownSound = note.sound && !capabilities.contains(QStringLiteral("sound"));
                connect(sent, &QDBusPendingCallWatcher::finished, this,
                        [this, note, ownSound](QDBusPendingCallWatcher* s) {
                            s->deleteLater();
                            const QDBusPendingReply<uint> shown = *s;
                            if (shown.isError()) {
                                showOwn(note);
                                return;
                            }
                            const uint id = shown.value();
                            if (native_->withdrawn.erase(note.id)) {
                                native_->bus->asyncCall(QDBusMessage::createMethodCall(
                                                            kService, kPath, kInterface,
                                                            QStringLiteral("CloseNotification"))
                                                        << id);
                                return;
                            }
                            native_->shown[id] = note.id;
                            native_->serverIds[note.id] = id;
                            if (ownSound)
                                playSound();
                        });
            });
}

void Notifications::withdraw(int noteId) {
    if (!native_->bus)
        return;
    const auto it = native_->serverIds.find(noteId);
    if (it == native_->serverIds.end()) {
        native_->withdrawn.insert(noteId);
        return;
    }
    const uint id = it->second;
    native_->serverIds.erase(it);
    if (native_->shown.erase(id))
        native_->bus->asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                               QStringLiteral("CloseNotification"))
                                << id);
}

void Notifications::playSound() {
    countSound();
#ifdef DAYLOOM_HAVE_CANBERRA
    if (!native_->sound) {
        silenceAlsaMessages();
        if (ca_context_create(&native_->sound) != CA_SUCCESS) {
            native_->sound = nullptr;
            QApplication::beep();
            return;
        }
    }
    const QByteArray name = app::kProgramName.toUtf8();
    const QByteArray description = name + " alert";
    ca_context_change_props(native_->sound, CA_PROP_APPLICATION_NAME, name.constData(),
                            CA_PROP_APPLICATION_ID, DAYLOOM_APP_ID, nullptr);
    const int played = ca_context_play(native_->sound, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed",
                                       CA_PROP_EVENT_DESCRIPTION, description.constData(), nullptr);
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
    // Built without libcanberra: the bell.
    QApplication::beep();
#endif
}

} // namespace platform

#include "notifications_dbus.moc"
