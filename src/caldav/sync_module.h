#pragma once

#include "caldav/transport.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

// The sync's network and secret store sit in a module of their own, loaded only when a calendar
// address is set and after the first paint: a start without sync maps no network library and
// opens no network socket.
namespace caldav {

// Bumped whenever this interface changes, so a module of another build is refused.
inline constexpr int kModuleInterface = 2;

struct Account {
    QString url;
    QString user;
    // Sent only when not empty; with a user name alone, Basic carries an empty password, as a
    // server without sign-in expects some name.
    QString password;
    // An exchange that stalls this long fails.
    int timeoutMs = 30000;
    // Set by the program when it ends: the exchange under way is abandoned at once and every
    // later one fails without being sent, so the end never waits for a silent server.
    std::shared_ptr<const std::atomic_bool> stopped;
};

enum class SecretStatus { Found, Missing, NoStore, Failed };

class Module {
public:
    virtual ~Module() = default;
    virtual std::unique_ptr<Transport> transport(const Account& account) const = 0;
    // The password kept for an account in the desktop's secret store (never a file).
    virtual SecretStatus readSecret(const QString& key, QString& secret, QString& why) const = 0;
    virtual SecretStatus writeSecret(const QString& key, const QString& secret,
                                     QString& why) const = 0;
};

QString moduleFileName();

// Loaded on first use from the first folder that holds it (the calendar module's folders).
class SyncModule final {
public:
    explicit SyncModule(QStringList folders) : folders_(std::move(folders)) {}
    const Module* module();
    QString why() const { return why_; }

private:
    QStringList folders_;
    QLibrary library_;
    const Module* module_ = nullptr;
    bool tried_ = false;
    QString why_;
};

// The secret store's key of an account.
QString secretKey(const QString& url, const QString& user);

} // namespace caldav
