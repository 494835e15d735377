/*
 * Plays the server side of a sync in memory, so a client can be tested without a network. A
 * request enters at send, is logged, may be answered by the intercept hook, and otherwise goes by
 * its method to a private handler that reads or changes the map of resources. Stores and removals
 * made through the methods also call noteChange, whose one counter yields the ctag, the sync token
 * and the record of what changed since. The public switches alter single answers and can be set
 * between requests.
 */
#pragma once

#include "caldav/transport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A calendar collection in memory that answers as a CalDAV server does: PROPFIND, REPORT
// (sync-collection and calendar-multiget), PUT and DELETE with their preconditions, a sync
// token per change. A test may make it answer one request otherwise.
class FakeServer final : public caldav::Transport {
public:
    explicit FakeServer(QString collection = QStringLiteral("http://127.0.0.1:1/user/cal/"))
        : collection_(std::move(collection)) {}

    struct Resource {
        QByteArray etag;
        QByteArray body;
    };
    // A direct write here leaves change_ as it was, so a client holding the current token would
    // not be told of it; store and the removals call noteChange for that reason.
    QMap<QString, Resource> resources; // by path
    QList<caldav::Request> log;
    // Answers the request itself when it returns an answer.
    std::function<std::optional<caldav::Reply>(const caldav::Request&)> intercept;
    // The stored body then differs from the one sent, so a client cannot take its own copy for the
    // server's.
    bool rewritesBodies = true;
    // When off, the client has to learn the new ETag from a later request.
    bool givesEtagOnPut = true;
    // When off, a sync-collection report gets 501, though PROPFIND still gives a token.
    bool syncCollection = true;
    // Whether a stale token is refused with 403 valid-sync-token (else 500).
    bool tokenRefusal403 = true;
    // Leaves out one resource of a multiget, with no 404 for it.
    bool shortMultiget = false;

    QString collection() const { return collection_; }
    QString path() const { return QUrl(collection_).path(); }
    int token() const { return change_; }

    // A change made by another client.
    void putThere(const QString& name, const QByteArray& body) { store(path() + name, body); }
    // Counts as a change even if the name was not there; a client with an older token then gets a
    // 404 entry for it.
    void removeThere(const QString& name) {
        resources.remove(path() + name);
        noteChange(path() + name);
    }
    int count(const QByteArray& method) const {
        int n = 0;
        for (const auto& r : log)
            n += r.method == method;
        return n;
    }

    caldav::Reply send(const caldav::Request& request) override {
        // Logged before the hook runs, so count includes the requests that intercept answers.
        log.append(request);
        if (intercept)
            if (auto r = intercept(request))
                return *r;
        const QString p = QUrl(request.url).path();
        if (request.method == "PUT")
            return put(p, request);
        if (request.method == "DELETE")
            return remove(p, request);
        if (request.method == "PROPFIND")
            return propfind(p, request);
        if (request.method == "REPORT")
            return report(request);
        return reply(405);
    }

private:
    // Keeps the latest change for each path, and keeps it after a removal too. With a stored at 1,
    // b at 2 and a removed at 3, the map holds a:3 and b:2, so a report since 2 names only a, as
    // gone.
    void noteChange(const QString& p) {
        ++change_;
        changedAt_[p] = change_;
    }
    QByteArray store(const QString& p, QByteArray body) {
        // The ending is checked first, so a body that a client fetched and sends back does not
        // gain a second line.
        if (rewritesBodies && !body.endsWith("X-REWRITTEN:1\r\n"))
            body += "X-REWRITTEN:1\r\n"; // a server rewrites what it is given
        // The quotes are part of the value, as preconditions compare it byte for byte. The count
        // goes up with each store, so the same body stored twice, or a path made again after
        // removal, gets a new ETag.
        const QByteArray etag = "\"e" + QByteArray::number(++etags_) + "\"";
        resources[p] = {etag, body};
        noteChange(p);
        return etag;
    }
    static caldav::Reply reply(int status, QByteArray body = {}) {
        caldav::Reply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    caldav::Reply put(const QString& p, const caldav::Request& request) {
        const QByteArray ifMatch = request.header("If-Match");
        const bool ifNone = request.header("If-None-Match") == "*";
        if (p.endsWith(QLatin1Char('/')))
            return reply(405);
        // A missing path has an empty ETag here, so If-Match on it fails with 412 as well. With
        // neither header the body is stored unconditionally.
        if ((ifNone && resources.contains(p)) ||
            (!ifMatch.isEmpty() && resources.value(p).etag != ifMatch))
            return reply(412);
        const QByteArray etag = store(p, request.body);
        caldav::Reply r = reply(ifNone ? 201 : 204);
        if (givesEtagOnPut)
            r.headers.append(caldav::Header{"ETag", etag});
        return r;
    }
    caldav::Reply remove(const QString& p, const caldav::Request& request) {
        // Checked before If-Match, so a resource already gone gives 404, not 412.
        if (!resources.contains(p))
            return reply(404);
        const QByteArray ifMatch = request.header("If-Match");
        if (!ifMatch.isEmpty() && resources.value(p).etag != ifMatch)
            return reply(412);
        resources.remove(p);
        noteChange(p);
        return reply(204);
    }
    // Puts href and props in unescaped; text with markup characters must be escaped by the caller,
    // as report does with bodies. A status other than 200 stands for the whole resource and
    // carries no properties.
    static QByteArray response(const QString& href, const QByteArray& props, int status = 200) {
        if (status != 200)
            return "<d:response><d:href>" + href.toUtf8() + "</d:href><d:status>HTTP/1.1 " +
                   QByteArray::number(status) + " X</d:status></d:response>";
        return "<d:response><d:href>" + href.toUtf8() + "</d:href><d:propstat><d:prop>" + props +
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    }
    // Declares the prefixes d, c and cs that the fragments from response use.
    static QByteArray multistatus(const QByteArray& inner) {
        return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
               "xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
               "xmlns:cs=\"http://calendarserver.org/ns/\">" +
               inner + "</d:multistatus>";
    }
    // The number after the last slash is what report reads back from a client's token.
    QByteArray tokenText() const { return "http://fake/sync/" + QByteArray::number(change_); }
    caldav::Reply propfind(const QString& p, const caldav::Request& request) {
        caldav::Reply r = reply(207);
        if (p == path()) {
            QByteArray inner =
                response(p, "<cs:getctag>" + QByteArray::number(change_) + "</cs:getctag>" +
                                "<d:sync-token>" + tokenText() + "</d:sync-token>");
            // Only depth 1 lists the members; other depths tell just the ctag and token, enough to
            // see whether something changed.
            if (request.header("Depth") == "1")
                for (auto it = resources.cbegin(); it != resources.cend(); ++it)
                    inner += response(it.key(), "<d:getetag>" + it->etag + "</d:getetag>");
            r.body = multistatus(inner);
            return r;
        }
        if (!resources.contains(p))
            return reply(404);
        r.body = multistatus(response(p, "<d:getetag>" + resources.value(p).etag + "</d:getetag>"));
        return r;
    }
    caldav::Reply report(const caldav::Request& request) {
        const QByteArray& body = request.body;
        if (body.contains("sync-collection")) {
            if (!syncCollection)
                return reply(501);
            // Finds only a token written with the d prefix. No match leaves the token empty and
            // since at 0, which asks for everything.
            static const QRegularExpression tokenRe(
                QStringLiteral("<d:sync-token>(.*)</d:sync-token>"));
            const QString token = tokenRe.match(QString::fromUtf8(body)).captured(1);
            int since = 0;
            if (!token.isEmpty()) {
                bool ok = false;
                since = token.section(QLatin1Char('/'), -1).toInt(&ok);
                // Refuses a foreign prefix, an ending that is no number, and a number not reached
                // yet: with change_ at 5, a token ending in 9 is refused.
                if (!token.startsWith(QLatin1String("http://fake/sync/")) || !ok || since > change_)
                    return tokenRefusal403
                               ? reply(403, "<?xml version=\"1.0\"?><d:error xmlns:d=\"DAV:\">"
                                            "<d:valid-sync-token/></d:error>")
                               : reply(500);
            }
            QByteArray inner;
            for (auto it = changedAt_.cbegin(); it != changedAt_.cend(); ++it) {
                if (it.value() <= since)
                    continue;
                // Removed paths are named only to a client that sent a token; on a first listing
                // there is nothing for it to forget.
                if (resources.contains(it.key()))
                    inner += response(it.key(), "<d:getetag>" + resources.value(it.key()).etag +
                                                    "</d:getetag>");
                else if (!token.isEmpty())
                    inner += response(it.key(), {}, 404);
            }
            // The token matches the state just listed, so the next report starts right after it.
            inner += "<d:sync-token>" + tokenText() + "</d:sync-token>";
            return reply(207, multistatus(inner));
        }
        if (body.contains("calendar-multiget")) {
            static const QRegularExpression hrefRe(QStringLiteral("<d:href>([^<]*)</d:href>"));
            QByteArray inner;
            bool leftOut = false;
            auto it = hrefRe.globalMatch(QString::fromUtf8(body));
            while (it.hasNext()) {
                const QString href = it.next().captured(1);
                if (!resources.contains(href)) {
                    inner += response(href, {}, 404);
                    continue;
                }
                // Leaves out just the first href that exists; the later ones are answered as
                // usual.
                if (shortMultiget && !leftOut) {
                    leftOut = true;
                    continue;
                }
                const Resource& res = resources[href];
                // Calendar text may hold & or <, which would break the XML unescaped.
                inner += response(href, "<d:getetag>" + res.etag + "</d:getetag><c:calendar-data>" +
                                            QString::fromUtf8(res.body).toHtmlEscaped().toUtf8() +
                                            "</c:calendar-data>");
            }
            return reply(207, multistatus(inner));
        }
        return reply(400);
    }

    QString collection_;
    int change_ = 0;
    // Counted apart from change_, since a removal is a change but makes no ETag.
    int etags_ = 0;
    QMap<QString, int> changedAt_;
};
