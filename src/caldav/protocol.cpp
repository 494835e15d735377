/*
 * Speaks CalDAV through a Transport: builds the XML requests, sends them and turns the answers
 * into tags, listings, events and ETags. Each request's reply goes through answered, which fills
 * the Failure and decides whether the body is worth reading; readMultistatus then parses the
 * bodies that list resources. Addresses in listings and fetched events are the full form that
 * resolve gives, so results of different calls can be matched by string.
 */
#include "caldav/protocol.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace caldav {
namespace {

// Elements are matched by namespace and local name, so the prefixes a server picks do not matter.
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCalServer = QStringLiteral("http://calendarserver.org/ns/");

const QByteArray kXml = "application/xml; charset=utf-8";

// Tokens and addresses may hold an ampersand or an angle bracket, which would break the XML they
// are put into.
QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// The header may also carry a date; that does not parse as a number and gives 0, just as a missing
// header does.
int retryAfterOf(const Reply& reply) {
    bool ok = false;
    const int seconds = reply.header("Retry-After").trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

QString statusWords(int status) {
    switch (status) {
    case 401: return QStringLiteral("The server refused the user name or password.");
    case 403: return QStringLiteral("The server does not allow this (403).");
    case 404: return QStringLiteral("The calendar's address is not known to the server (404).");
    case 412: return QStringLiteral("The event was changed on the server meanwhile (412).");
    case 429:
    case 503: return QStringLiteral("The server is busy (%1).").arg(status);
    default: break;
    }
    if (status >= 500)
        return QStringLiteral("The server failed (%1).").arg(status);
    return QStringLiteral("The server answered %1.").arg(status);
}

} // namespace

// The status is the second word: "HTTP/1.1 404 Not Found" gives 404. A line without a number there
// gives 0.
int statusOf(const QString& line) {
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int status = parts.at(1).toInt(&ok);
    return ok ? status : 0;
}

// A WebDAV error body names the broken precondition as a child of its root, so the first element
// at depth 2 is the answer, by local name only. Empty when there is none.
QString preconditionOf(const QByteArray& body) {
    QXmlStreamReader xml(body);
    int depth = 0;
    // The reader is also at its end after a parse error, so a body that is not XML ends the loop.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 2)
                return xml.name().toString();
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return {};
}

// Reads the answer in one pass. The values of a propstat wait in inProp until its end tag, because
// its status usually follows them and decides whether they count. Gives nothing when the root is
// no multistatus or the XML is broken.
std::optional<Multistatus> readMultistatus(const QByteArray& body) {
    QXmlStreamReader xml(body);
    Multistatus result;
    bool sawRoot = false;
    Response current;
    bool inResponse = false;
    int propstatStatus = 0;
    bool inPropstat = false;
    Response inProp; // what one propstat's prop holds
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto ns = xml.namespaceUri();
            const auto name = xml.name();
            if (!sawRoot) {
                if (ns != kDav || name != QLatin1String("multistatus"))
                    return std::nullopt;
                sawRoot = true;
                continue;
            }
            if (ns == kDav && name == QLatin1String("response")) {
                current = Response{};
                inResponse = true;
            } else if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = true;
                propstatStatus = 0;
                inProp = Response{};
            } else if (ns == kDav && name == QLatin1String("href") && inResponse && !inPropstat) {
                // An href inside a propstat is part of a property's value and not the address of
                // the response. readElementText also consumes the end tag, so the branch for end
                // elements never sees it.
                current.href = xml.readElementText().trimmed();
            } else if (ns == kDav && name == QLatin1String("status")) {
                const int status = statusOf(xml.readElementText());
                // A status belongs to the innermost element open: the propstat, or else the
                // response.
                if (inPropstat)
                    propstatStatus = status;
                else if (inResponse)
                    current.status = status;
            } else if (ns == kDav && name == QLatin1String("getetag") && inPropstat) {
                inProp.etag = xml.readElementText().trimmed().toUtf8();
            } else if (ns == kCalDav && name == QLatin1String("calendar-data") && inPropstat) {
                // Without this flag a child element inside the data would raise a reader error and
                // cost the whole answer.
                inProp.data = xml.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
            } else if (ns == kCalServer && name == QLatin1String("getctag") && inPropstat) {
                inProp.ctag = xml.readElementText().trimmed();
            } else if (ns == kDav && name == QLatin1String("sync-token")) {
                const QString token = xml.readElementText().trimmed();
                // At the top of a sync-collection answer, or a property of the collection.
                if (inPropstat || !inResponse)
                    result.token = token;
            }
        } else if (xml.isEndElement()) {
            const auto ns = xml.namespaceUri();
            const auto name = xml.name();
            if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = false;
                // Only what a 2xx propstat holds is a value; a 404 one names what is missing.
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    // Only filled values are copied, so a second propstat does not wipe what the
                    // first one gave.
                    if (!inProp.etag.isEmpty())
                        current.etag = inProp.etag;
                    if (!inProp.data.isEmpty())
                        current.data = inProp.data;
                    if (!inProp.ctag.isEmpty())
                        current.ctag = inProp.ctag;
                    if (current.status == 0)
                        current.status = propstatStatus;
                } else if (current.status == 0 && current.etag.isEmpty()) {
                    current.status = propstatStatus;
                }
            } else if (ns == kDav && name == QLatin1String("response")) {
                inResponse = false;
                // A 404 propstat ahead of the 200 one has already set the status to 404, and the
                // 200 does not replace it. An ETag or data shows that the resource is there; left
                // at 404, changes and fetch would take it for removed.
                if (current.etag.size() || current.data.size())
                    if (current.status == 0 || current.status >= 300)
                        current.status = 200;
                result.responses.append(current);
            }
        }
    }
    // A body cut off midway is refused whole, as the responses read so far would pass for a full
    // list.
    if (xml.hasError() || !sawRoot)
        return std::nullopt;
    return result;
}

Client::Client(Transport& transport, QString collection)
    : transport_(transport), collection_(std::move(collection)) {
    // A relative address replaces whatever follows the last slash: "a.ics" against /cal/work gives
    // /cal/a.ics, against /cal/work/ it gives /cal/work/a.ics. The comparisons with the
    // collection's own path need the slash as well.
    if (!collection_.endsWith(QLatin1Char('/')))
        collection_ += QLatin1Char('/');
}

// A server may answer with a path or a full address; both become one full, percent-encoded
// address.
QString Client::resolve(const QString& href) const {
    return QUrl(collection_).resolved(QUrl(href)).toString(QUrl::FullyEncoded);
}

Reply Client::send(Request request) {
    return transport_.send(request);
}

// Clears the failure and fills it from the reply; true for any 2xx. That includes 207, so a caller
// whose request can be refused inside a multistatus must look at the inner status itself. When the
// transport failed, no status is taken over.
bool Client::answered(const Reply& reply, Failure& failure, bool tokenSent) const {
    failure = Failure{};
    if (reply.failure != Reply::Failure::None) {
        failure.words = reply.failureText;
        failure.certificate = reply.failure == Reply::Failure::Certificate;
        return false;
    }
    failure.status = reply.status;
    if (reply.status >= 200 && reply.status < 300)
        return true;
    failure.words = statusWords(reply.status);
    failure.signIn = reply.status == 401;
    if (reply.status == 429 || reply.status == 503)
        failure.retryAfter = retryAfterOf(reply);
    // Only a request that carried a token can have it refused. Besides the named precondition, a
    // server error counts as a refusal: 500 does, while 503 means busy and 507 means too much to
    // answer.
    if (tokenSent && (((reply.status == 403 || reply.status == 409) &&
                       preconditionOf(reply.body) == QLatin1String("valid-sync-token")) ||
                      (reply.status >= 500 && reply.status != 503 && reply.status != 507)))
        failure.tokenRefused = true;
    // The server lacks the method or the report, as opposed to refusing this one request.
    failure.unsupported =
        reply.status == 501 || reply.status == 405 ||
        (reply.status == 403 && preconditionOf(reply.body) == QLatin1String("supported-report"));
    return false;
}

// Depth 0 asks about the collection alone. A server that knows neither property still gives a
// result, with empty tags, and not a failure.
std::optional<Tags> Client::tags(Failure& failure) {
    Request r{"PROPFIND",
              collection_,
              {{"Depth", "0"}, {"Content-Type", kXml}},
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
              "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\">"
              "<d:prop><cs:getctag/><d:sync-token/></d:prop></d:propfind>"};
    const Reply reply = send(r);
    if (!answered(reply, failure))
        return std::nullopt;
    const auto ms = readMultistatus(reply.body);
    if (!ms) {
        failure.words = QStringLiteral("The server's answer could not be read.");
        return std::nullopt;
    }
    Tags tags;
    tags.token = ms->token;
    for (const Response& response : ms->responses)
        if (!response.ctag.isEmpty())
            tags.ctag = response.ctag;
    return tags;
}

// Collects the changes since the token over as many rounds as the server needs; an empty token
// asks for the full list, which marks the listing complete. A failure in a later round drops what
// the earlier ones gathered.
std::optional<Listing> Client::changes(const QString& token, Failure& failure) {
    Listing listing;
    listing.complete = token.isEmpty();
    QString from = token;
    // A 507 says the answer was cut: the rest comes from the token it gave.
    for (int round = 0; round < 1000; ++round) {
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                                escaped(from) +
                                "</d:sync-token><d:sync-level>1</d:sync-level>"
                                "<d:prop><d:getetag/></d:prop></d:sync-collection>";
        const Reply reply =
            send({"REPORT", collection_, {{"Depth", "1"}, {"Content-Type", kXml}}, body});
        // Later rounds send the token of the round before, so a refusal can be reported even when
        // the caller's token was empty.
        if (!answered(reply, failure, !from.isEmpty()))
            return std::nullopt;
        const auto ms = readMultistatus(reply.body);
        if (!ms) {
            failure.words = QStringLiteral("The server's list of changes could not be read.");
            return std::nullopt;
        }
        bool truncated = false;
        const QString self = QUrl(collection_).path();
        for (const Response& response : ms->responses) {
            const QString href = resolve(response.href);
            // The collection itself and any collection inside it are no events. Their entries
            // matter only for the 507 that marks a cut answer.
            if (QUrl(href).path() == self || href.endsWith(QLatin1Char('/'))) {
                truncated = truncated || response.status == 507;
                continue;
            }
            // A later entry overrules an earlier one: an event listed in round one and deleted by
            // round two moves from etags to removed, and one that comes back moves the other way.
            // No address stays in both.
            if (response.status == 404 || response.status == 410) {
                listing.etags.remove(href);
                listing.removed.append(href);
            } else if (!response.etag.isEmpty()) {
                listing.removed.removeAll(href);
                listing.etags.insert(href, response.etag);
            }
        }
        listing.token = ms->token;
        // Without a new token the next round would only repeat this request.
        if (!truncated || ms->token.isEmpty() || ms->token == from)
            break;
        from = ms->token;
    }
    return listing;
}

// The full list by a plain PROPFIND, with no sync token asked for or returned. Depth 1 covers the
// collection and its direct members.
std::optional<Listing> Client::everything(Failure& failure) {
    const Reply reply = send({"PROPFIND",
                              collection_,
                              {{"Depth", "1"}, {"Content-Type", kXml}},
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                              "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop>"
                              "</d:propfind>"});
    if (!answered(reply, failure))
        return std::nullopt;
    const auto ms = readMultistatus(reply.body);
    if (!ms) {
        failure.words = QStringLiteral("The server's list of events could not be read.");
        return std::nullopt;
    }
    Listing listing;
    listing.complete = true;
    const QString self = QUrl(collection_).path();
    for (const Response& response : ms->responses) {
        const QString href = resolve(response.href);
        // An entry without an ETag is skipped too, so each listed event has one.
        if (QUrl(href).path() == self || href.endsWith(QLatin1Char('/')) || response.etag.isEmpty())
            continue;
        listing.etags.insert(href, response.etag);
    }
    return listing;
}

// Fetches the events in batches, all or nothing: a failure in one batch discards the batches
// before it. An empty list sends no request and gives an empty map.
std::optional<QMap<QString, Fetched>> Client::fetch(const QStringList& hrefs, Failure& failure) {
    QMap<QString, Fetched> result;
    for (qsizetype at = 0; at < hrefs.size(); at += kBatch) {
        const QStringList batch = hrefs.mid(at, kBatch);
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<c:calendar-multiget xmlns:d=\"DAV:\" "
                          "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                          "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        // Only the path is sent, still percent-encoded, without scheme and host.
        for (const QString& href : batch)
            body += "<d:href>" + escaped(QUrl(href).path(QUrl::FullyEncoded)) + "</d:href>";
        body += "</c:calendar-multiget>";
        const Reply reply =
            send({"REPORT", collection_, {{"Depth", "1"}, {"Content-Type", kXml}}, body});
        if (!answered(reply, failure))
            return std::nullopt;
        const auto ms = readMultistatus(reply.body);
        if (!ms) {
            failure.words = QStringLiteral("The server's events could not be read.");
            return std::nullopt;
        }
        // An event deleted in the meantime is no failure; it is simply absent from the result.
        QStringList gone;
        for (const Response& response : ms->responses) {
            const QString href = resolve(response.href);
            if (response.status == 404 || response.status == 410)
                gone.append(href);
            else if (!response.data.isEmpty())
                result.insert(href, {response.etag, response.data});
        }
        // Each address asked for must come back with data or as gone. The comparison is by string,
        // so callers must pass addresses in the form resolve gives.
        for (const QString& href : batch) {
            if (!result.contains(href) && !gone.contains(href)) {
                failure.words = QStringLiteral("The server left out an event it was asked for.");
                return std::nullopt;
            }
        }
    }
    return result;
}

// Stores one event and returns its new ETag, which is empty when the event was stored but its tag
// could not be learned.
std::optional<QByteArray> Client::put(const QString& href, const QByteArray& body,
                                      const QByteArray& ifMatch, Failure& failure) {
    Request r{"PUT", href, {{"Content-Type", "text/calendar; charset=utf-8"}}, body};
    if (href.endsWith(QLatin1Char('/'))) {
        // On some servers a PUT to the collection replaces the whole calendar.
        failure = Failure{};
        failure.words = QStringLiteral("An event's address ends in /.");
        return std::nullopt;
    }
    // With no known ETag the event must be new: the server answers 412 if something is already at
    // that address. Otherwise it overwrites only the version the tag names.
    if (ifMatch.isEmpty())
        r.headers.append(caldav::Header{"If-None-Match", "*"});
    else
        r.headers.append(caldav::Header{"If-Match", ifMatch});
    const Reply reply = send(r);
    if (!answered(reply, failure))
        return std::nullopt;
    if (reply.status == 207) {
        // A refusal wrapped in a multistatus: its inner status is the answer.
        const auto ms = readMultistatus(reply.body);
        // An unreadable body or one without a response gives 0, which counts as a refusal.
        const int inner = ms && !ms->responses.isEmpty() ? ms->responses.first().status : 0;
        if (inner < 200 || inner >= 300) {
            failure.status = inner;
            failure.words = statusWords(inner);
            return std::nullopt;
        }
    }
    const QByteArray tag = reply.header("ETag");
    if (!tag.isEmpty())
        return tag;
    // The event is already stored, so failing to read its tag must not be reported as a failed
    // put.
    Failure ignored;
    return etag(href, ignored).value_or(QByteArray());
}

// Deletes one event; with an empty ifMatch, whichever version the server holds.
bool Client::remove(const QString& href, const QByteArray& ifMatch, Failure& failure) {
    if (href.endsWith(QLatin1Char('/'))) {
        failure = Failure{};
        failure.words = QStringLiteral("An event's address ends in /.");
        return false;
    }
    Request r{"DELETE", href, {}, {}};
    if (!ifMatch.isEmpty())
        r.headers.append(caldav::Header{"If-Match", ifMatch});
    const Reply reply = send(r);
    // Already gone is as good as deleted. This comes before answered, which would make a failure
    // of a 404 or 410.
    if (reply.failure == Reply::Failure::None && (reply.status == 404 || reply.status == 410))
        return true;
    if (!answered(reply, failure))
        return false;
    if (reply.status == 207) {
        const auto ms = readMultistatus(reply.body);
        const int inner = ms && !ms->responses.isEmpty() ? ms->responses.first().status : 0;
        if (inner == 404 || inner == 410 || (inner >= 200 && inner < 300))
            return true;
        failure.status = inner;
        failure.words = statusWords(inner);
        return false;
    }
    return true;
}

// Asks for the tag of a single resource, so only the first response is read.
std::optional<QByteArray> Client::etag(const QString& href, Failure& failure) {
    const Reply reply = send({"PROPFIND",
                              href,
                              {{"Depth", "0"}, {"Content-Type", kXml}},
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                              "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop>"
                              "</d:propfind>"});
    if (!answered(reply, failure))
        return std::nullopt;
    const auto ms = readMultistatus(reply.body);
    if (!ms || ms->responses.isEmpty() || ms->responses.first().etag.isEmpty()) {
        // The HTTP status in the failure is still the successful one here; the empty result and
        // the words tell of the failure.
        failure.words = QStringLiteral("The server named no ETag.");
        return std::nullopt;
    }
    return ms->responses.first().etag;
}

} // namespace caldav
