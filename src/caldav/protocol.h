#pragma once

#include "caldav/transport.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The requests of CalDAV (RFC 4791) and WebDAV sync (RFC 6578) a sync needs, and the reading of
// their answers as a stream. Every address here is absolute: what the server names is resolved
// against the collection's address.
namespace caldav {

// What went wrong with an exchange, in plain words, and what the sync makes of it.
struct Failure {
    QString words;
    int status = 0;
    // A sync token the server no longer takes (403 or 409 valid-sync-token, or a 5xx while one
    // was sent): the listing is asked again from the start.
    bool tokenRefused = false;
    // The server asked for a password, or refused the one given.
    bool signIn = false;
    // Seconds the server asked to be left alone (429 or 503 with Retry-After); 0 for none.
    int retryAfter = 0;
    bool unsupported = false;
    // The server's certificate failed its check: nothing was sent.
    bool certificate = false;
};

struct Tags {
    QString ctag;
    QString token;
};

struct Listing {
    // Every resource of the collection (a full listing) or those changed since the token.
    bool complete = false;
    QMap<QString, QByteArray> etags;
    // Removed since the token (never in a full listing).
    QStringList removed;
    QString token;
};

struct Fetched {
    QByteArray etag;
    QByteArray body;
};

class Client {
public:
    Client(Transport& transport, QString collection);

    QString collection() const { return collection_; }
    // An address the server named, resolved against the collection's.
    QString resolve(const QString& href) const;

    // The collection's ctag and sync token (PROPFIND, depth 0).
    std::optional<Tags> tags(Failure& failure);
    // The changes since the token (sync-collection); an empty token lists everything. A 507
    // goes on with the token it gave.
    std::optional<Listing> changes(const QString& token, Failure& failure);
    // Every resource and its ETag (PROPFIND, depth 1), for a server without sync-collection.
    std::optional<Listing> everything(Failure& failure);
    // The bodies of resources (calendar-multiget), at most kBatch at a time. A resource the
    // server says is gone (404) is left out of the answer; one neither given nor said gone is
    // an error.
    std::optional<QMap<QString, Fetched>> fetch(const QStringList& hrefs, Failure& failure);
    // PUT: over the ETag given, or as a new resource when it is empty. The ETag it now has, or
    // an empty one when the server gave none and a PROPFIND neither.
    std::optional<QByteArray> put(const QString& href, const QByteArray& body,
                                  const QByteArray& ifMatch, Failure& failure);
    // DELETE over the ETag; a resource already gone counts as deleted.
    bool remove(const QString& href, const QByteArray& ifMatch, Failure& failure);
    // The ETag of one resource (PROPFIND getetag).
    std::optional<QByteArray> etag(const QString& href, Failure& failure);

    static constexpr int kBatch = 100;

private:
    Reply send(Request request);
    bool answered(const Reply& reply, Failure& failure, bool tokenSent = false) const;

    Transport& transport_;
    QString collection_;
};

// One response of a multistatus answer.
struct Response {
    QString href;
    int status = 0; // of the response itself, or of its first propstat
    QByteArray etag;
    QByteArray data;
    QString ctag;
};
struct Multistatus {
    QList<Response> responses;
    QString token;
};
// The multistatus (207) body read as a stream; nothing for a body that is no such XML.
std::optional<Multistatus> readMultistatus(const QByteArray& body);
// "HTTP/1.1 412 Precondition Failed" as 412; 0 for none.
int statusOf(const QString& line);
// The precondition an error body names (valid-sync-token), or an empty text.
QString preconditionOf(const QByteArray& body);

} // namespace caldav
