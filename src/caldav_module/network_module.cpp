// The sync module: the transport over Qt Network and the secret store. Only this module links
// them; the program loads it when a calendar address is set, after the first paint.
#include "caldav/sync_module.h"
#include "caldav_module/secret_store.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

using caldav::Reply;

// Runs one HTTP exchange per send(), holding the caller in a local event loop while Qt's signals
// fill the locals of that call. Each failure returns with the status still 0; a 404 or a redirect
// is no failure here and comes back as its status.
class NetworkTransport final : public caldav::Transport {
public:
    explicit NetworkTransport(caldav::Account account) : account_(std::move(account)) {}

    Reply send(const caldav::Request& request) override {
        Reply out;
        const QUrl url(request.url);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() ||
            (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            out.failure = Reply::Failure::Refused;
            out.failureText = QStringLiteral("The address is no http or https address.");
            return out;
        }
        // This comes before the Authorization header is built, since Basic only encodes the
        // password and does not encrypt it.
        if (scheme == QLatin1String("http") && !caldav::plainHttpAllowed(request.url)) {
            out.failure = Reply::Failure::Refused;
            out.failureText =
                QStringLiteral("Plain http is only for this computer's own addresses: use https.");
            return out;
        }
        // A stop asked for between two requests ends here, before a connection is opened.
        if (stopped()) {
            out.failure = Reply::Failure::Unreachable;
            out.failureText = QStringLiteral("The sync was stopped as the program ended.");
            return out;
        }
        QNetworkRequest r(url);
        // Redirects are the sync's to follow, never the library's (a redirect may lead to
        // another host, where the password must not go).
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
        // The limit starts again whenever bytes move, so it bounds the silence and not the length
        // of the whole exchange.
        r.setTransferTimeout(account_.timeoutMs);
        for (const auto& [name, value] : request.headers)
            r.setRawHeader(name, value);
        // The credentials go out with the first request, without waiting for a 401. Set after the
        // caller's headers, they replace an Authorization header given there. User "a" with
        // password "b" makes the pair "a:b", sent as "Basic YTpi".
        if (!account_.user.isEmpty()) {
            const QByteArray pair = (account_.user + QLatin1Char(':') + account_.password).toUtf8();
            r.setRawHeader("Authorization", "Basic " + pair.toBase64());
        }
        QNetworkReply* reply = manager_.sendCustomRequest(r, request.method, request.body);
        // The reply is the caller's to delete, and this frees it on each return below. Deleting it
        // directly works because send() has left the reply's signal handlers by then.
        std::unique_ptr<QNetworkReply> owner(reply);
        QByteArray body;
        bool tooLarge = false;
        QStringList certificate;
        // Reading while the data arrives lets an oversized answer be cut off early instead of
        // being held in full. With 60 MiB kept and 5 MiB waiting the sum is 65 and the exchange is
        // aborted; exactly 64 MiB still passes.
        QObject::connect(reply, &QNetworkReply::readyRead, [&] {
            if (tooLarge)
                return;
            if (body.size() + reply->bytesAvailable() > caldav::kMaxReplySize) {
                tooLarge = true;
                reply->abort();
                return;
            }
            body += reply->readAll();
        });
        // The handler only collects the texts. As ignoreSslErrors() is not called, Qt breaks off
        // the handshake and the reply finishes with an error.
        QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
            for (const QSslError& e : errors)
                certificate << e.errorString();
        });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The program's end is looked for while the exchange runs, so a server that took the
        // connection and never answers keeps no one waiting.
        QTimer watch;
        // A stop is noticed within about a tenth of a second.
        watch.setInterval(100);
        QObject::connect(&watch, &QTimer::timeout, reply, [&] {
            if (stopped())
                reply->abort();
        });
        // Without a stop flag there is nothing to look for, so the timer stays off.
        if (account_.stopped)
            watch.start();
        // A reply that has already finished may not signal again, and a loop entered then could
        // wait for ever.
        if (!reply->isFinished())
            loop.exec();
        // Asked first, because the abort() made by the watch leaves the same cancelled error as a
        // time-out and would otherwise be told as a slow server.
        if (stopped()) {
            out.failure = Reply::Failure::Unreachable;
            out.failureText = QStringLiteral("The sync was stopped as the program ended.");
            return out;
        }
        // The last bytes may still be unread when the reply finishes; they are held to the same
        // limit.
        if (!tooLarge && reply->bytesAvailable() > 0) {
            if (body.size() + reply->bytesAvailable() > caldav::kMaxReplySize)
                tooLarge = true;
            else
                body += reply->readAll();
        }
        if (tooLarge) {
            out.failure = Reply::Failure::TooLarge;
            out.failureText = QStringLiteral("The server's answer is larger than 64 MiB.");
            return out;
        }
        // Looked at before the status: a failed handshake leaves none, and the user would only
        // read that the server cannot be reached.
        if (!certificate.isEmpty()) {
            out.failure = Reply::Failure::Certificate;
            out.failureText = QStringLiteral("The server's certificate is not trusted: %1")
                                  .arg(certificate.join(QStringLiteral("; ")));
            return out;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            out.failure = Reply::Failure::Unreachable;
            out.failureText =
                reply->error() == QNetworkReply::OperationCanceledError
                    ? QStringLiteral("The server did not answer in time.")
                    : QStringLiteral("The server cannot be reached: %1").arg(reply->errorString());
            return out;
        }
        out.status = status.toInt();
        for (const auto& pair : reply->rawHeaderPairs())
            out.headers.append(pair);
        out.body = body;
        return out;
    }

private:
    // An account without a flag counts as never stopped.
    bool stopped() const { return account_.stopped && account_.stopped->load(); }

    caldav::Account account_;
    // Kept for the transport's whole life so Qt can reuse open connections between requests. It
    // belongs to the thread that made it, so send() has to be called from that thread.
    QNetworkAccessManager manager_;
};

// Holds no state, so one const instance is enough; each transport() call makes a new transport for
// the given account, owned by the caller.
class NetworkModule final : public caldav::Module {
public:
    std::unique_ptr<caldav::Transport> transport(const caldav::Account& account) const override {
        return std::make_unique<NetworkTransport>(account);
    }
    caldav::SecretStatus readSecret(const QString& key, QString& secret,
                                    QString& why) const override {
        return caldav_module::readSecret(key, secret, why);
    }
    caldav::SecretStatus writeSecret(const QString& key, const QString& secret,
                                     QString& why) const override {
        return caldav_module::writeSecret(key, secret, why);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name at run time. A
// program built for another interface number gets null instead of an object whose virtual
// functions may not match its own.
extern "C" Q_DECL_EXPORT const caldav::Module* dayloom_sync_module(int interface) {
    if (interface != caldav::kModuleInterface)
        return nullptr;
    // Made at the first accepted call and kept by the module: the caller must not delete it, and
    // the pointer is good only while the module stays loaded.
    static const NetworkModule module;
    return &module;
}
