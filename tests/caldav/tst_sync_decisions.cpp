// The decisions of a sync, each row against a server in memory: what the folder, the server and
// the state hold afterwards, and that no version that existed is lost.
#include "caldav/merge.h"
#include "caldav/sync_session.h"
#include "fake_server.h"
#include "program/calendar_sync.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTest>

using namespace caldav;

namespace {

// uid() appends this to every UID it builds, and sync() hands it over as ownSuffix. An event
// without it, such as "phone-1" in firstSyncKeepsBoth(), is expected to end up marked foreign in
// the state.
const QString kSuffix = QStringLiteral("-f00d");

// extra goes in right before END:VEVENT, so it must consist of whole lines that each end in CRLF.
QByteArray bodyOf(const QString& uid, const QString& text, const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid.toUtf8() + "\r\nTEXT:" + text.toUtf8() + "\r\n" + extra +
           "END:VEVENT\r\n";
}
// Takes the first line that starts with the name and a colon. A property with parameters, such as
// "NAME;X=1:value", does not match. Splitting at LF leaves the CR on the line, and trimmed() takes
// it off. Without a match the result is a null string.
QString field(const QByteArray& body, const QByteArray& name) {
    for (const QByteArray& line : body.split('\n'))
        if (line.startsWith(name + ':'))
            return QString::fromUtf8(line.mid(name.size() + 1).trimmed());
    return {};
}
// The first 8 bytes of the SHA-256. sync() uses it for the folder's texts and meaningOf() for the
// server's bodies, so both sides must go through this function for equal texts to compare equal.
QByteArray hashOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(8);
}
// Given to synchronize() as its reader of bodies. Just UID and TEXT count: a body that differs in
// other lines has a new ETag but the same meaning. A body without a VEVENT gives nullopt.
std::optional<Meaning> meaningOf(const QByteArray& body) {
    if (!body.contains("BEGIN:VEVENT"))
        return std::nullopt;
    return Meaning{field(body, "UID"), hashOf(field(body, "TEXT"))};
}
// Keeps the server's lines and swaps in the local TEXT, so that what other clients added stays.
// With "TEXT:one" on the server and "TEXT:one more" here, the result is the server's body with
// "TEXT:one more". A server body without a TEXT line gets none added.
QByteArray merged(const QByteArray& server, const QByteArray& local) {
    QByteArray out;
    for (const QByteArray& line : server.split('\n')) {
        // A body that ends in LF splits into a last, empty piece, which would otherwise add a
        // stray LF.
        if (line.isEmpty())
            continue;
        // Lines kept from the server still carry their CR after the split at LF; the replaced one
        // needs it put back.
        out += line.startsWith("TEXT:") ? "TEXT:" + field(local, "TEXT").toUtf8() + "\r" : line;
        out += '\n';
    }
    return out;
}

// The folder as texts by UID, with the conflict copies beside it.
struct World {
    FakeServer server;
    QMap<QString, QString> files;
    // Grows over all syncs of this World, while last.conflicts holds those of the latest sync
    // alone. A test can therefore tell that a second sync added no further copy.
    QList<QByteArray> conflicts;
    // Carried from one sync to the next. Tests change its token between syncs to force another way
    // of listing.
    State state;
    SyncOutcome last;
    bool confirmed = false;
    // Gets the UID and the server's body of an event removed here. A returned body is stored in
    // place of a deletion; nullopt lets the deletion go ahead.
    std::function<std::optional<QByteArray>(const QString&, const QByteArray&)> endSeries;
    // Every text that stood in the folder or on the server before the last sync, and what both
    // sides agreed on after the one before: a sync may replace only an agreed version.
    QSet<QString> versions;
    // Filled by noteAgreed(), which synced() calls. In a World that skips synced() it stays empty,
    // and nothingLost() then excuses no missing text.
    QSet<QString> agreed;

    // Has to run before the sync changes either side. What an intercept changes on the server
    // during the sync comes too late to be noted, so the rows that do this check the conflict
    // copies themselves.
    void note() {
        versions.clear();
        for (const QString& t : files)
            versions.insert(t);
        for (const auto& r : server.resources)
            versions.insert(field(r.body, "TEXT"));
    }
    void noteAgreed() {
        agreed.clear();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (there(it.key()) == it.value())
                agreed.insert(it.value());
    }
    // Plays the program's part around synchronize(): notes the versions, passes folder and state
    // in, then applies the outcome to the folder. The folder is changed here and not by
    // synchronize(), so a test sees exactly what take, remove and conflicts ask for.
    void sync() {
        note();
        Client client(server, server.collection());
        SyncInput input;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            input.local.insert(it.key(), {bodyOf(it.key(), it.value()), hashOf(it.value())});
        input.state = state;
        input.ownSuffix = kSuffix;
        input.deletionsConfirmed = confirmed;
        input.endSeries = endSeries;
        last = synchronize(client, input, meaningOf, merged);
        for (const Taken& t : last.take)
            files[t.uid] = field(t.body, "TEXT");
        for (const Taken& t : last.remove)
            files.remove(t.uid);
        conflicts += [&] {
            QList<QByteArray> c;
            for (const Taken& t : last.conflicts)
                c.append(t.body);
            return c;
        }();
        // Taken over after a failed sync too. The rows that sync again after a failure thereby
        // also check that the returned state has not moved past changes that were never received
        // or sent.
        state = last.state;
    }
    QString there(const QString& uid) const {
        for (const auto& r : server.resources)
            if (field(r.body, "UID") == uid)
                return field(r.body, "TEXT");
        // No text in these tests equals this, so a missing event fails a comparison visibly, and
        // noteAgreed() never counts it as agreed.
        return QStringLiteral("<none>");
    }
    // Counts every resource with the UID, where there() stops at the first and would not notice a
    // duplicate.
    int copiesThere(const QString& uid) const {
        int n = 0;
        for (const auto& r : server.resources)
            n += field(r.body, "UID") == uid;
        return n;
    }
    // The last path segment of the address newHref() gives for the UID. changeThere() thereby
    // replaces the event a sync has stored instead of adding a second resource beside it.
    QString nameOf(const QString& uid) const {
        return newHref(server.collection(), uid).section(QLatin1Char('/'), -1);
    }
    // Another client's change of the event.
    void changeThere(const QString& uid, const QString& text, const QByteArray& extra = {}) {
        server.putThere(nameOf(uid), bodyOf(uid, text, extra));
    }
    // Looks for each noted text in the folder, the conflict copies and on the server. After
    // "changed here", "one" is in none of them, but it was agreed, so it may go. After "changed on
    // both sides", "one there" was never agreed, so it has to turn up somewhere.
    bool nothingLost() const {
        QSet<QString> now;
        for (const QString& t : files)
            now.insert(t);
        for (const QByteArray& c : conflicts)
            now.insert(field(c, "TEXT"));
        for (const auto& r : server.resources)
            now.insert(field(r.body, "TEXT"));
        for (const QString& v : versions)
            if (!now.contains(v) && !agreed.contains(v))
                return false;
        return true;
    }
    // The state's ETags are the server's.
    bool stateCurrent() const {
        for (auto it = state.entries.cbegin(); it != state.entries.cend(); ++it) {
            // The server's resources are keyed by path, while the state holds an href that may be
            // a full URL. The check runs from the state to the server: a resource without a state
            // entry goes unnoticed.
            const QString p = QUrl(it->href).path();
            if (!server.resources.contains(p) || server.resources.value(p).etag != it->etag)
                return false;
        }
        return true;
    }
};

// uid("a") gives "dayloom-note-a-f00d".
QString uid(const char* n) {
    return QStringLiteral("dayloom-note-%1").arg(QLatin1String(n)) + kSuffix;
}

// Three notes, synced.
void synced(World& w) {
    w.files = {{uid("a"), QStringLiteral("one")},
               {uid("b"), QStringLiteral("two")},
               {uid("c"), QStringLiteral("three")}};
    w.sync();
    QVERIFY(!w.last.failure);
    QCOMPARE(w.last.sent, 3);
    // The log is emptied so that the request counts in the tests leave out the three PUTs of this
    // setup. The agreed texts are then "one", "two" and "three".
    w.server.log.clear();
    w.noteAgreed();
}

// A reply that never came from a server: it carries a kind of failure and no status of its own.
caldav::Reply failed(caldav::Reply::Failure kind) {
    caldav::Reply r;
    r.failure = kind;
    r.failureText = QStringLiteral("failed");
    return r;
}

} // namespace

class SyncDecisions : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void bulkDeletionHeldUntilConfirmed();
    void emptyListingDeletesNothingHere();
    void firstSyncKeepsBoth();
    void forgedTokenListsAgain_data();
    void forgedTokenListsAgain();
    void foreignPropertiesSurviveAnUpdate();
    void stateFileRoundTrip();
    void mergeKeepsWhatOthersAdded();
    void foldsAtOctetsNeverInsideACharacter();
    void aWeeklySeriesEndsAtItsLastPastOccurrence();
};

// table() runs before on a World that synced() has prepared, then one sync, then check. check may
// change things and sync again.
struct Row {
    const char* name;
    std::function<void(World&)> before;
    std::function<void(World&)> check;
};

// Builds the list anew on each call. table_data() and table() both call it and meet through the
// index, so the order must not depend on anything that changes between calls.
static QList<Row> rows() {
    using R = caldav::Reply;
    return {
        {"changed here", [](World& w) { w.files[uid("a")] = QStringLiteral("one more"); },
         [](World& w) {
             QCOMPARE(w.there(uid("a")), QStringLiteral("one more"));
             QCOMPARE(w.last.sent, 1);
             // The last request is the PUT itself, and it must name the version it replaces. With
             // an ETag in the reply no further request follows it; compare "2xx without an ETag".
             QCOMPARE(w.server.log.last().header("If-Match").isEmpty(), false);
         }},
        {"changed there", [](World& w) { w.changeThere(uid("b"), QStringLiteral("two there")); },
         [](World& w) {
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two there"));
             QCOMPARE(w.last.received, 1);
             QCOMPARE(w.server.count("PUT"), 0);
         }},
        {"changed on both sides",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("one here");
             w.changeThere(uid("a"), QStringLiteral("one there"));
         },
         [](World& w) {
             // Neither text was agreed, so neither may vanish: the folder keeps its own and the
             // server's goes into a conflict copy.
             QCOMPARE(w.files.value(uid("a")), QStringLiteral("one here"));
             QCOMPARE(w.conflicts.size(), 1);
             QCOMPARE(field(w.conflicts.first(), "TEXT"), QStringLiteral("one there"));
             // The next save here wins on the server.
             w.files[uid("a")] = QStringLiteral("one here, again");
             w.sync();
             QCOMPARE(w.there(uid("a")), QStringLiteral("one here, again"));
             // conflicts covers both syncs, so a count of one means the second found no new
             // conflict, although the server still held "one there" when it began.
             QCOMPARE(w.conflicts.size(), 1);
         }},
        {"same change on both sides",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("same");
             w.changeThere(uid("a"), QStringLiteral("same"));
         },
         [](World& w) {
             QVERIFY(w.conflicts.isEmpty());
             // Both sides hash to the same meaning, so there is nothing to send and nothing to
             // keep a copy of.
             QCOMPARE(w.server.count("PUT"), 0);
         }},
        {"new ETag, same meaning",
         [](World& w) {
             // The extra line changes the body, but meaningOf() ignores it. Nothing may count as
             // received, yet table() still requires through stateCurrent() that the new ETag is
             // recorded.
             w.changeThere(uid("c"), QStringLiteral("three"), "X-MOZ-LASTACK:20260101T000000Z\r\n");
         },
         [](World& w) {
             QVERIFY(w.conflicts.isEmpty());
             QCOMPARE(w.last.received, 0);
             QCOMPARE(w.server.count("PUT"), 0);
         }},
        {"deleted here", [](World& w) { w.files.remove(uid("a")); },
         [](World& w) {
             QCOMPARE(w.copiesThere(uid("a")), 0);
             QVERIFY(!w.state.entries.contains(uid("a")));
         }},
        {"deleted here, changed there",
         [](World& w) {
             w.files.remove(uid("a"));
             w.changeThere(uid("a"), QStringLiteral("one there"));
         },
         [](World& w) {
             // A change there outweighs a deletion here: the event returns to the folder and no
             // DELETE is sent.
             QCOMPARE(w.files.value(uid("a")), QStringLiteral("one there"));
             QCOMPARE(w.server.count("DELETE"), 0);
         }},
        {"deleted there", [](World& w) { w.server.removeThere(w.nameOf(uid("b"))); },
         [](World& w) {
             // The text "two" is now gone everywhere. nothingLost() accepts that because both
             // sides had agreed on it.
             QVERIFY(!w.files.contains(uid("b")));
             QVERIFY(!w.state.entries.contains(uid("b")));
         }},
        {"deleted there, changed here",
         [](World& w) {
             w.server.removeThere(w.nameOf(uid("b")));
             w.files[uid("b")] = QStringLiteral("two here");
         },
         [](World& w) {
             // The reverse of a deletion here: the changed text exists in the folder alone, so it
             // goes up to the server again.
             QCOMPARE(w.there(uid("b")), QStringLiteral("two here"));
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two here"));
         }},
        {"a series removed here is ended, not deleted",
         [](World& w) {
             w.endSeries = [](const QString& u,
                              const QByteArray& body) -> std::optional<QByteArray> {
                 // Both a and b are removed in the same sync. a gets an ended body and stays on
                 // the server; b gets nullopt and is deleted.
                 if (u != uid("a"))
                     return std::nullopt;
                 return body + "X-ENDED:1\r\n";
             };
             w.files.remove(uid("a"));
             w.files.remove(uid("b"));
         },
         [](World& w) {
             QCOMPARE(w.copiesThere(uid("a")), 1);
             QCOMPARE(w.copiesThere(uid("b")), 0);
             // The entry stays in the state, marked foreign. Without an entry the event would look
             // like a new one from the server in the next sync.
             QVERIFY(w.state.entries.value(uid("a")).foreign);
             const auto p = QUrl(w.state.entries.value(uid("a")).href).path();
             QVERIFY(w.server.resources.value(p).body.contains("X-ENDED:1"));
             // Ended, it is not the folder's any more: nothing more is sent or deleted for it.
             w.server.log.clear();
             w.sync();
             QCOMPARE(w.server.count("PUT") + w.server.count("DELETE"), 0);
             // The event is still on the server, and must not come back into the folder either.
             QVERIFY(!w.files.contains(uid("a")));
         }},
        {"2xx without an ETag",
         [](World& w) {
             w.server.givesEtagOnPut = false;
             w.files[uid("a")] = QStringLiteral("one more");
         },
         [](World& w) {
             QCOMPARE(w.there(uid("a")), QStringLiteral("one more"));
             // The PUT's reply names no ETag, so one more request has to fetch it. table() then
             // checks through stateCurrent() that the fetched one is right.
             QCOMPARE(w.server.log.last().method, QByteArray("PROPFIND"));
         }},
        {"207 with an inner 412",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("one here");
             w.server.intercept =
                 [&w, fired = false](const caldav::Request& r) mutable -> std::optional<R> {
                 // A returned reply answers the request in the server's place, while nullopt lets
                 // the server handle it. fired limits this to the first PUT, so that requests
                 // after it meet a server that no longer changes.
                 if (r.method != "PUT" || fired)
                     return std::nullopt;
                 fired = true;
                 // Another client's change lands just before this PUT.
                 w.changeThere(uid("a"), QStringLiteral("one there"));
                 R reply;
                 // 207 is itself a 2xx status; the refusal stands in the inner response. Read as a
                 // success, it would leave "one here" unsent and the change there unnoticed.
                 reply.status = 207;
                 reply.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response>"
                              "<d:href>/x</d:href><d:status>HTTP/1.1 412 Precondition Failed"
                              "</d:status></d:response></d:multistatus>";
                 return reply;
             };
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             QCOMPARE(w.conflicts.size(), 1);
             QCOMPARE(w.files.value(uid("a")), QStringLiteral("one here"));
         }},
        {"412",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("one here");
             w.server.intercept =
                 [&w, fired = false](const caldav::Request& r) mutable -> std::optional<R> {
                 if (r.method == "PUT" && !fired) {
                     fired = true;
                     // Changed there between the listing and the PUT.
                     w.changeThere(uid("a"), QStringLiteral("one there"));
                 }
                 // The PUT goes on to the server, whose ETag has just changed under it, so the
                 // refusal is the server's own.
                 return std::nullopt;
             };
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             QCOMPARE(w.conflicts.size(), 1);
             // "one there" arrived after note() had run, so nothingLost() does not know it, and
             // this line has to check that it was kept.
             QCOMPARE(field(w.conflicts.first(), "TEXT"), QStringLiteral("one there"));
             QCOMPARE(w.files.value(uid("a")), QStringLiteral("one here"));
         }},
        {"412 of another computer of this folder",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("same");
             w.server.intercept =
                 [&w, fired = false](const caldav::Request& r) mutable -> std::optional<R> {
                 if (r.method != "PUT" || fired)
                     return std::nullopt;
                 fired = true;
                 w.changeThere(uid("a"), QStringLiteral("same"));
                 return std::nullopt;
             };
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             // The PUT is refused, but the server already holds the same text. Equal meanings make
             // this an agreement and not a conflict.
             QVERIFY(w.conflicts.isEmpty());
             QCOMPARE(w.copiesThere(uid("a")), 1);
         }},
        {"404 on DELETE",
         [](World& w) {
             w.files.remove(uid("a"));
             w.server.intercept = [](const caldav::Request& r) -> std::optional<R> {
                 if (r.method != "DELETE")
                     return std::nullopt;
                 R reply;
                 reply.status = 404;
                 return reply;
             };
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             // A 404 means the event is already gone, which is what the deletion wanted. The reply
             // comes from the intercept and the resource itself is untouched, so the check is on
             // the state alone.
             QVERIFY(!w.state.entries.contains(uid("a")));
         }},
        {"401",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("one more");
             w.server.intercept = [](const caldav::Request&) -> std::optional<R> {
                 R reply;
                 reply.status = 401;
                 return reply;
             };
         },
         [](World& w) {
             QVERIFY(w.last.failure && w.last.failure->signIn);
             // there() reads the server's resources directly, so the intercept that answers every
             // request with 401 does not affect it.
             QCOMPARE(w.there(uid("a")), QStringLiteral("one"));
         }},
        {"5xx",
         [](World& w) {
             w.files[uid("a")] = QStringLiteral("one more");
             w.server.intercept = [](const caldav::Request& r) -> std::optional<R> {
                 if (r.method != "PUT")
                     return std::nullopt;
                 R reply;
                 reply.status = 503;
                 reply.headers.append(caldav::Header{"Retry-After", "120"});
                 return reply;
             };
         },
         [](World& w) {
             QVERIFY(w.last.failure);
             // The number of seconds from the Retry-After header, passed on to the caller.
             QCOMPARE(w.last.failure->retryAfter, 120);
             // The change waits, and goes once the server answers.
             w.server.intercept = {};
             w.sync();
             QCOMPARE(w.there(uid("a")), QStringLiteral("one more"));
         }},
        {"a time-out",
         [](World& w) {
             w.changeThere(uid("b"), QStringLiteral("two there"));
             w.server.intercept = [](const caldav::Request&) -> std::optional<R> {
                 return failed(R::Failure::Unreachable);
             };
         },
         [](World& w) {
             QVERIFY(w.last.failure);
             // After a failure the folder stays as it was. The second sync must still find the
             // change, so the failed one may not have recorded it as seen.
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two"));
             w.server.intercept = {};
             w.sync();
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two there"));
         }},
        {"malformed XML",
         [](World& w) {
             w.changeThere(uid("b"), QStringLiteral("two there"));
             w.server.intercept = [](const caldav::Request& r) -> std::optional<R> {
                 if (r.method != "REPORT")
                     return std::nullopt;
                 R reply;
                 reply.status = 207;
                 // The elements are never closed. A listing cut off like this must fail the sync,
                 // since events absent from it could pass for deleted ones.
                 reply.body = "<d:multistatus xmlns:d=\"DAV:\"><d:response>";
                 return reply;
             };
         },
         [](World& w) {
             QVERIFY(w.last.failure);
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two"));
         }},
        {"a response over the cap",
         [](World& w) {
             w.changeThere(uid("b"), QStringLiteral("two there"));
             w.server.intercept = [](const caldav::Request& r) -> std::optional<R> {
                 // The listing gets through and just the fetching of bodies fails: the sync knows
                 // that b changed but not to what.
                 if (!r.body.contains("multiget"))
                     return std::nullopt;
                 return failed(R::Failure::TooLarge);
             };
         },
         [](World& w) {
             QVERIFY(w.last.failure);
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two"));
         }},
        {"a multiget short by one",
         [](World& w) {
             w.changeThere(uid("b"), QStringLiteral("two there"));
             w.changeThere(uid("c"), QStringLiteral("three there"));
             w.server.shortMultiget = true;
         },
         [](World& w) {
             QVERIFY(w.last.failure);
             // Two events changed and the answer is incomplete. Neither is taken, not even one
             // whose body did arrive, and the next sync brings them.
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two"));
             QCOMPARE(w.files.value(uid("c")), QStringLiteral("three"));
             w.server.shortMultiget = false;
             w.sync();
             QCOMPARE(w.files.value(uid("c")), QStringLiteral("three there"));
         }},
        {"a token refused",
         [](World& w) {
             // Replaces the token from the first sync with one this server did not hand out. The
             // sync has to list everything again and still find b changed, without storing any
             // event twice.
             w.state.token = QStringLiteral("http://fake/sync/999");
             w.changeThere(uid("b"), QStringLiteral("two there"));
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two there"));
             QCOMPARE(w.server.resources.size(), 3);
         }},
        {"no sync-collection",
         [](World& w) {
             // Without the report there are no changes since a token to ask for, so the change has
             // to be found another way.
             w.server.syncCollection = false;
             w.changeThere(uid("b"), QStringLiteral("two there"));
         },
         [](World& w) {
             QVERIFY(!w.last.failure);
             QCOMPARE(w.files.value(uid("b")), QStringLiteral("two there"));
         }},
    };
}

void SyncDecisions::table_data() {
    // The data column carries an index, because the functions of a Row cannot be a column without
    // being registered as a metatype.
    QTest::addColumn<int>("row");
    const auto all = rows();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void SyncDecisions::table() {
    QFETCH(int, row);
    const Row r = rows().at(row);
    World w;
    synced(w);
    r.before(w);
    w.sync();
    r.check(w);
    // last belongs to the latest sync, which may be one that check ran. After a failure the state
    // may rightly lag behind the server, so ETags are compared after a success alone.
    if (!w.last.failure) {
        w.server.intercept = {};
        QVERIFY(w.stateCurrent());
    }
    // Also speaks of the latest sync, because each sync notes the versions afresh.
    QVERIFY(w.nothingLost());
    // No duplicates: one resource per UID.
    for (const QString& u : w.files.keys())
        QVERIFY(w.copiesThere(u) <= 1);
    // No write went to the collection itself.
    for (const auto& req : w.server.log)
        if (req.method == "PUT" || req.method == "DELETE")
            QVERIFY(!req.url.endsWith(QLatin1Char('/')));
}

void SyncDecisions::bulkDeletionHeldUntilConfirmed() {
    World w;
    // The UIDs carry the own suffix, so the events count as the folder's own, and emptying the
    // folder asks for 25 deletions.
    for (int i = 0; i < 25; ++i)
        w.files.insert(QStringLiteral("dayloom-note-%1").arg(i) + kSuffix,
                       QStringLiteral("t%1").arg(i));
    w.sync();
    QCOMPARE(w.server.resources.size(), 25);
    w.files.clear(); // the folder emptied
    w.sync();
    QCOMPARE(w.server.resources.size(), 25);
    QVERIFY(!w.last.held.isEmpty());
    QCOMPARE(w.server.count("DELETE"), 0);
    // Asked, the user agrees.
    w.confirmed = true;
    // The folder has not changed since the held sync. The deletions can go out now because that
    // sync kept the entries in the state.
    w.sync();
    QCOMPARE(w.server.resources.size(), 0);
    QVERIFY(w.state.entries.isEmpty());
}

void SyncDecisions::emptyListingDeletesNothingHere() {
    World w;
    synced(w);
    // Every event gone from the listing (a wrong address, a calendar emptied elsewhere).
    const auto names = w.server.resources.keys();
    for (const QString& p : names)
        w.server.removeThere(p.section(QLatin1Char('/'), -1));
    // Without a token the server cannot report the removals one by one; the events are merely
    // absent from a full listing.
    w.state.token.clear();
    w.sync();
    QCOMPARE(w.files.size(), 3);
    // held also covers deletions in the folder, not just those on the server.
    QVERIFY(!w.last.held.isEmpty());
    QVERIFY(w.nothingLost());
}

// There is no earlier state to tell which side changed. a differs and both texts are kept, b is
// equal and needs no request, and the phone's event comes into the folder as foreign.
void SyncDecisions::firstSyncKeepsBoth() {
    World w;
    w.changeThere(uid("a"), QStringLiteral("one there"));
    w.changeThere(uid("b"), QStringLiteral("two"));
    // The name is not derived from the UID, as with an event that another program stored.
    w.server.putThere(QStringLiteral("phone.ics"),
                      bodyOf(QStringLiteral("phone-1"), QStringLiteral("dentist")));
    w.files = {{uid("a"), QStringLiteral("one here")}, {uid("b"), QStringLiteral("two")}};
    w.sync();
    QVERIFY(!w.last.failure);
    QCOMPARE(w.conflicts.size(), 1);
    QVERIFY(w.last.conflicts.first().keptBoth);
    QCOMPARE(w.files.value(QStringLiteral("phone-1")), QStringLiteral("dentist"));
    QVERIFY(w.state.entries.value(QStringLiteral("phone-1")).foreign);
    QCOMPARE(w.server.count("PUT"), 0);
    QVERIFY(w.nothingLost());
    QVERIFY(w.stateCurrent());
}

void SyncDecisions::forgedTokenListsAgain_data() {
    QTest::addColumn<bool>("refusal403");
    QTest::newRow("403 valid-sync-token") << true;
    QTest::newRow("500") << false;
}

// Both answers to an unknown token must lead to a full listing. Nothing is uploaded or lost, and
// the state ends up with the server's current token instead of the forged one.
void SyncDecisions::forgedTokenListsAgain() {
    QFETCH(bool, refusal403);
    World w;
    w.server.tokenRefusal403 = refusal403;
    synced(w);
    w.state.token = QStringLiteral("forged");
    w.sync();
    QVERIFY(!w.last.failure);
    QCOMPARE(w.server.resources.size(), 3);
    QCOMPARE(w.files.size(), 3);
    QCOMPARE(w.server.count("PUT"), 0);
    QCOMPARE(w.state.token, QStringLiteral("http://fake/sync/%1").arg(w.server.token()));
}

void SyncDecisions::foreignPropertiesSurviveAnUpdate() {
    World w;
    synced(w);
    w.changeThere(uid("a"), QStringLiteral("one"),
                  "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n");
    // Records the new ETag of the body with the alarm. The next change is then one made here
    // alone, and its upload has to go through merged() to keep the alarm.
    w.sync();
    QVERIFY(w.conflicts.isEmpty());
    w.files[uid("a")] = QStringLiteral("one changed");
    w.sync();
    QVERIFY(w.conflicts.isEmpty());
    QCOMPARE(w.there(uid("a")), QStringLiteral("one changed"));
    const QByteArray body =
        w.server.resources.value(QUrl(w.state.entries.value(uid("a")).href).path()).body;
    QVERIFY2(body.contains("TRIGGER:-PT5M"), body.constData());
}

void SyncDecisions::stateFileRoundTrip() {
    World w;
    synced(w);
    // Gives the line a value, so that the comparison would notice if it were not written or read
    // back.
    w.state.lastLine = QStringLiteral("Synced 10:42");
    const auto back = State::fromBytes(w.state.toBytes());
    QVERIFY(back);
    QCOMPARE(*back, w.state);
    // A state of another format is refused as a whole, just like bytes that are not JSON, and not
    // read in part.
    QVERIFY(!State::fromBytes("{\"format\": 2}"));
    QVERIFY(!State::fromBytes("not json"));
}

void SyncDecisions::mergeKeepsWhatOthersAdded() {
    const QByteArray server =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:w\r\n"
        "DTSTART;TZID=Europe/Berlin:20261207T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
        "SUMMARY:old\r\nEXDATE;TZID=Europe/Berlin:20261214T090000\r\nX-MOZ-LASTACK:1\r\n"
        "ATTENDEE:mailto:a@example.org\r\nBEGIN:VALARM\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID;TZID=Europe/Berlin:"
        "20261221T090000\r\nSUMMARY:moved\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray local =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
        "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:w\r\n"
        "DTSTART;TZID=Europe/Berlin:20030106T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
        "SUMMARY:new\r\nDURATION:PT1H\r\nEXDATE;TZID=Europe/Berlin:20261228T090000\r\n"
        "BEGIN:VALARM\r\nTRIGGER:PT0M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray merged = mergeEvent(server, local);
    // "TZID:Europe/Berlin" with a colon stands in the local VTIMEZONE alone, the other places
    // write "TZID=". Finding it shows that the time zone's definition came along.
    for (const char* kept :
         {"SUMMARY:new", "DURATION:PT1H", "X-MOZ-LASTACK:1", "ATTENDEE:mailto:a@example.org",
          "TRIGGER:-PT10M", "TRIGGER:PT0M", "EXDATE;TZID=Europe/Berlin:20261214T090000",
          "EXDATE;TZID=Europe/Berlin:20261228T090000", "SUMMARY:moved", "TZID:Europe/Berlin",
          // The series' start on the server never moves.
          "DTSTART;TZID=Europe/Berlin:20261207T090000"})
        QVERIFY2(merged.contains(kept), kept);
    QVERIFY(!merged.contains("SUMMARY:old"));
    // This date occurs just in the local DTSTART, so its absence shows that the local start was
    // not taken.
    QVERIFY(!merged.contains("20030106"));
    // A server copy that holds no event: the local copy as it is.
    QCOMPARE(mergeEvent("garbage", local), local);
}

void SyncDecisions::foldsAtOctetsNeverInsideACharacter() {
    // 12 octets for the name and colon plus 40 characters of 2 octets make 92. After 31 characters
    // the line is at 74 octets, and the 75th would be the first half of the next one, so the fold
    // has to come one octet early.
    const QByteArray line = "DESCRIPTION:" + QString(40, QChar(0x00e9)).toUtf8();
    const QByteArray folded = fold({line});
    for (const QByteArray& part : folded.split('\n'))
        QVERIFY(part.size() <= 76); // 75 octets and the CR
    // A character cut in half would decode to the replacement character at the end of the first
    // line.
    QVERIFY(QString::fromUtf8(folded.split('\n').first()).indexOf(QChar::ReplacementCharacter) < 0);
    QCOMPARE(unfold(folded), QList<QByteArray>{line});
}

void SyncDecisions::aWeeklySeriesEndsAtItsLastPastOccurrence() {
    const QByteArray server =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:dayloom-repeat-mo-0900-abcdef12-f00d\r\n"
        "DTSTART:20261207T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=9\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:dayloom-repeat-mo-0900-abcdef12-f00d\r\n"
        "RECURRENCE-ID:20261214T090000Z\r\nRRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    // Monday 2026-12-28, 08:00 here: the last occurrence was Monday 2026-12-21 at 09:00.
    const QDateTime now(QDate(2026, 12, 28), QTime(8, 0));
    // At 08:00 that day's 09:00 occurrence is still to come, so the series must end a week
    // earlier.
    const auto ended =
        program::endedSeries(QStringLiteral("dayloom-repeat-mo-0900-abcdef12-f00d"), server, now);
    QVERIFY(ended);
    // The expected end is 09:00 in local time turned into UTC, so the test holds in whatever time
    // zone it runs. Where local time is UTC it reads UNTIL=20261221T090000Z.
    const QByteArray until = "UNTIL=" + QDateTime(QDate(2026, 12, 21), QTime(9, 0))
                                            .toUTC()
                                            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                            .toLatin1();
    QVERIFY2(ended->contains("RRULE:FREQ=WEEKLY;BYDAY=MO;" + until + "\r\n"), ended->constData());
    // A rule may not have both COUNT and UNTIL, so the count has to go when the end is set.
    QVERIFY(!ended->contains("COUNT"));
    // The override's own rule is not touched.
    QVERIFY(ended->contains("RRULE:FREQ=WEEKLY\r\n"));
    // At 10:00 that Monday's occurrence is past too.
    const auto later = program::endedSeries(QStringLiteral("dayloom-repeat-mo-0900-abcdef12-f00d"),
                                            server, QDateTime(QDate(2026, 12, 28), QTime(10, 0)));
    QVERIFY(later &&
            later->contains("UNTIL=" + QDateTime(QDate(2026, 12, 28), QTime(9, 0))
                                           .toUTC()
                                           .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                           .toLatin1()));
    // A note's UID gives no ended body, and without one endSeries lets the event be deleted.
    QVERIFY(!program::endedSeries(QStringLiteral("dayloom-note-20261228-f00d"), server, now));
}

// Provides a main() without a GUI. Because the class with Q_OBJECT stands in this .cpp, its moc
// output has to be included below.
QTEST_GUILESS_MAIN(SyncDecisions)
#include "tst_sync_decisions.moc"
