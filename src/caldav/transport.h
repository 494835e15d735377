#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The one place where the calendar server is asked and answers. The sync speaks only through a
// Transport: the real one (the sync module, over Qt Network) signs in, checks certificates and
// caps the answers; a test's stands in for a server.
namespace caldav {

// The largest answer read: a larger one is refused as a whole.
inline constexpr qint64 kMaxReplySize = 64LL * 1024 * 1024;

using Header = QPair<QByteArray, QByteArray>;

struct Request {
    QByteArray method;
    // An absolute address.
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

struct Reply {
    // The HTTP status; 0 when no answer came (then `failure` says why).
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    enum class Failure {
        None,
        Unreachable, // no connection, a time-out, the answer broken off
        Certificate, // the server's certificate failed its check: nothing was sent
        TooLarge,    // the answer was over kMaxReplySize
        Refused,     // the transport refused the address (plain http to another computer)
    };
    Failure failure = Failure::None;
    QString failureText;
    QByteArray header(const QByteArray& name) const;
    bool ok() const { return failure == Failure::None && status >= 200 && status < 300; }
};

class Transport {
public:
    virtual ~Transport() = default;
    // Sends one request and waits for its whole answer.
    virtual Reply send(const Request& request) = 0;
};

// Whether plain http may go to this address: loopback only.
bool plainHttpAllowed(const QString& url);

} // namespace caldav
