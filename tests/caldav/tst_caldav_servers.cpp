// The protocol and the sync's decisions against real servers on loopback, each a column of the
// table: Radicale and Xandikos, started and stopped by the test in folders of their own, spoken
// to through the sync module's own transport.
#include "caldav/merge.h"
#include "caldav/sync_module.h"
#include "caldav/sync_session.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace caldav;

namespace {

// Listening on port 0 lets the system choose a port. The probe closes when the function returns,
// which frees the number for the server about to start. 0 means that listening failed.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Loaded at the first call and shared by the whole run, as the static object must outlive the
// transports made from it. Null when no module could be loaded; initTestCase checks that once for
// the others.
const Module* loadedModule() {
    static SyncModule module(QStringList{qEnvironmentVariable("DAYLOOM_MODULE_DIR")});
    return module.module();
}

// The time stamp is fixed, so two bodies differ only by the arguments. The series starts on Monday
// 5 January 2026, in line with BYDAY=MO; the other form is an all-day event on 10 January, as
// DTEND is exclusive. extra goes in before END:VEVENT, so it must be whole lines, each ending in
// CRLF.
QByteArray eventBody(const QString& uid, const QString& text, const QByteArray& extra = {},
                     bool weekly = false) {
    QByteArray b = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//Test//EN\r\n"
                   "BEGIN:VEVENT\r\nUID:" +
                   uid.toUtf8() + "\r\nDTSTAMP:20260101T000000Z\r\n";
    if (weekly)
        b += "DTSTART:20260105T090000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n";
    else
        b += "DTSTART;VALUE=DATE:20260110\r\nDTEND;VALUE=DATE:20260111\r\n";
    b += "SUMMARY:" + text.toUtf8() + "\r\nDESCRIPTION:" + text.toUtf8() + "\r\n" + extra +
         "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return b;
}

// Gives the value of the first such property inside a VEVENT, or an empty array. Asking for a
// colon or semicolon after the name keeps longer names from matching, and a line like
// DTSTART;VALUE=DATE:20260110 gives 20260110. The lines of an alarm count as inside the event, so
// the event's own DESCRIPTION has to come before the alarm's.
QByteArray propertyOf(const QByteArray& body, const QByteArray& name) {
    bool inEvent = false;
    for (const QByteArray& line : unfold(body)) {
        if (line == "BEGIN:VEVENT")
            inEvent = true;
        else if (line == "END:VEVENT")
            inEvent = false;
        else if (inEvent && (line.startsWith(name + ':') || line.startsWith(name + ';')))
            return line.mid(line.indexOf(':') + 1);
    }
    return {};
}

// Decides what counts as a change for the sync: only SUMMARY, DESCRIPTION and RRULE go into the
// hash. Alarms, exception dates and dismissed marks leave it the same, which the received counts
// in servers() rely on. A body without a UID has no meaning.
std::optional<Meaning> meaningOf(const QByteArray& body) {
    const QByteArray uid = propertyOf(body, "UID");
    if (uid.isEmpty())
        return std::nullopt;
    // The line breaks keep the parts apart, so text moved from one property to the next gives
    // another hash.
    const QByteArray mapped = propertyOf(body, "SUMMARY") + '\n' + propertyOf(body, "DESCRIPTION") +
                              '\n' + propertyOf(body, "RRULE");
    return Meaning{QString::fromUtf8(uid),
                   QCryptographicHash::hash(mapped, QCryptographicHash::Sha256).left(8)};
}

// One server process with its storage in a temporary folder, and the transport that talks to it.
// dir_ is declared before process_ and so is destroyed after it; the destructor has stopped the
// process by the time the folder is deleted.
class Server {
public:
    // Returns true once the collection answers a PROPFIND. On false, why tells the reason, and the
    // start "SKIP: " marks a program that is not installed, which servers() turns into a skip
    // instead of a failure.
    bool start(const QString& kind, QString& why) {
        port_ = freePort();
        const QString folder = dir_.path();
        if (kind == QLatin1String("radicale")) {
            // The import is run for its exit code: Python may be there without the radicale
            // module. If the interpreter is missing, the second test is not run.
            if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ||
                QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-c"), QStringLiteral("import radicale")}) != 0) {
                why = QStringLiteral("SKIP: Radicale is not installed (radicale)");
                return false;
            }
            process_.start(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral("-m"), QStringLiteral("radicale"),
                            QStringLiteral("--config"), QString(), QStringLiteral("--server-hosts"),
                            QStringLiteral("127.0.0.1:%1").arg(port_),
                            QStringLiteral("--auth-type"), QStringLiteral("none"),
                            QStringLiteral("--storage-filesystem-folder"), folder});
            // This calendar does not exist in the fresh folder; the loop below creates it after
            // the first 404.
            collection_ = QStringLiteral("http://127.0.0.1:%1/user/cal/").arg(port_);
        } else {
            const QString exe = QStandardPaths::findExecutable(QStringLiteral("xandikos"));
            if (exe.isEmpty()) {
                why = QStringLiteral("SKIP: Xandikos is not installed (xandikos)");
                return false;
            }
            // The loop makes no calendar for this server, so the collection has to come from
            // --defaults.
            process_.start(exe, {QStringLiteral("-d"), folder, QStringLiteral("--defaults"),
                                 QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("-p"), QString::number(port_)});
            collection_ = QStringLiteral("http://127.0.0.1:%1/user/calendars/calendar/").arg(port_);
        }
        process_.setProcessChannelMode(QProcess::MergedChannels);
        if (!process_.waitForStarted(5000)) {
            why = QStringLiteral("the server did not start");
            return false;
        }
        transport_ =
            loadedModule()->transport({collection_, QStringLiteral("user"), {}, 10000, {}});
        // A started process may not be listening yet, so failed requests just lead to another try
        // every 50 ms, for up to 15 seconds.
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const Reply r = transport_->send({"PROPFIND", collection_, {{"Depth", "0"}}, {}});
            if (r.status == 207)
                return true;
            // A 404 shows that Radicale is up and only the calendar is missing. Status 201 from
            // MKCALENDAR is enough to go on; after another status the loop asks again.
            if (r.status == 404 && kind == QLatin1String("radicale")) {
                const Reply made = transport_->send({"MKCALENDAR", collection_, {}, {}});
                if (made.status == 201)
                    return true;
            }
            QTest::qWait(50);
        }
        why = QStringLiteral("the server did not answer: ") + QString::fromUtf8(process_.readAll());
        return false;
    }
    ~Server() {
        transport_.reset();
        // The process may never have started, as when start returned with a skip.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            // Gives the server 10 seconds to end by itself before it is killed.
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }
    // Valid only after start has returned true, as the transport is made there.
    Transport& transport() { return *transport_; }
    QString collection() const { return collection_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString collection_;
    std::unique_ptr<Transport> transport_;
};

// uid("a") gives dayloom-note-a-f00d. The ending must stay the same as the ownSuffix that
// Folder::sync passes.
QString uid(const char* n) {
    return QStringLiteral("dayloom-note-%1-f00d").arg(QLatin1String(n));
}

// Stands in for the notes folder of one computer. Items are keyed by UID, and tests change them
// directly to play an edit or a deletion; sync then carries the result both ways.
struct Folder {
    QMap<QString, QByteArray> items;
    State state;
    // Grows over all syncs and is not cleared, while last holds only the latest outcome.
    QList<QByteArray> conflicts;
    SyncOutcome last;

    // Hands synchronize the items with their hashes and the state of the last run, then applies
    // the outcome. The state is kept even after a failure, so the next sync goes on from there.
    void sync(Server& server) {
        Client client(server.transport(), server.collection());
        SyncInput input;
        // The hash is read without a check, so every item needs a UID in its body.
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            input.local.insert(it.key(), {it.value(), meaningOf(it.value())->hash});
        input.state = state;
        input.ownSuffix = QStringLiteral("-f00d");
        last = synchronize(client, input, meaningOf, mergeEvent);
        for (const Taken& t : last.take)
            items[t.uid] = t.body;
        for (const Taken& t : last.remove)
            items.remove(t.uid);
        // A conflict is only recorded, not written into items, so the text here stays as it was.
        for (const Taken& t : last.conflicts)
            conflicts.append(t.body);
        state = last.state;
    }
};

// The ETags of the state are those the server lists.
void verifyStateCurrent(Server& server, const State& state) {
    // Asks for a full listing instead of using the token, so the check does not lean on the state
    // it tests.
    Client client(server.transport(), server.collection());
    Failure failure;
    const auto listing = client.everything(failure);
    QVERIFY2(listing, qPrintable(failure.words));
    // Equal sizes together with a match for each entry also rule out a resource on the server that
    // the state does not know.
    QCOMPARE(listing->etags.size(), state.entries.size());
    for (const Entry& e : state.entries)
        QCOMPARE(listing->etags.value(e.href), e.etag);
}

} // namespace

// QTest runs initTestCase first, then servers once for each row of servers_data, then
// certificateRefused, which starts its own TLS server.
class CalDavServers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void servers_data();
    void servers();
    void certificateRefused();
};

void CalDavServers::initTestCase() {
    // A skip in initTestCase skips every test of the class, so the others can use the module
    // without a null check.
    if (!loadedModule())
        QSKIP("SKIP: the sync module is not built");
}

void CalDavServers::servers_data() {
    // The value is what Server::start compares: "radicale" chooses that server, and other text
    // leads to Xandikos.
    QTest::addColumn<QString>("kind");
    QTest::newRow("Radicale") << QStringLiteral("radicale");
    QTest::newRow("Xandikos") << QStringLiteral("xandikos");
}

// One long story: each step starts from the folder, state and server contents that the step before
// left, so the steps cannot be reordered or run alone. Each row has a new server with an empty
// folder of its own.
void CalDavServers::servers() {
    QFETCH(QString, kind);
    Server server;
    QString why;
    if (!server.start(kind, why)) {
        if (why.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    Folder folder;
    folder.items = {{uid("a"), eventBody(uid("a"), QStringLiteral("one"))},
                    {uid("b"), eventBody(uid("b"), QStringLiteral("two"))},
                    {uid("w"), eventBody(uid("w"), QStringLiteral("weekly"), {}, true)}};
    // The state is still empty, so all three events are new to the server and are sent.
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    QCOMPARE(folder.last.sent, 3);
    verifyStateCurrent(server, folder.state);

    // Another client changes a note, and another only marks an alarm dismissed.
    Client other(server.transport(), server.collection());
    Failure failure;
    // Passes the ETag from the last sync, which verifyStateCurrent has just shown to be the
    // server's current one, so the other client's put meets no precondition conflict.
    const Entry a = folder.state.entries.value(uid("a"));
    QVERIFY(other.put(a.href, eventBody(uid("a"), QStringLiteral("one there")), a.etag, failure));
    const Entry b = folder.state.entries.value(uid("b"));
    QVERIFY(other.put(
        b.href, eventBody(uid("b"), QStringLiteral("two"), "X-MOZ-LASTACK:20260110T000000Z\r\n"),
        b.etag, failure));
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    // Two resources changed but one counts: the mark on b is outside the hash. The check of the
    // state below still demands b's new ETag, so a change without meaning must be noted too.
    QCOMPARE(folder.last.received, 1);
    QCOMPARE(propertyOf(folder.items.value(uid("a")), "SUMMARY"), QByteArray("one there"));
    QVERIFY(folder.conflicts.isEmpty());
    verifyStateCurrent(server, folder.state);

    // Preservation: a phone adds an alarm, a dismissed mark and an exception to the series;
    // then the series changes here.
    const Entry w = folder.state.entries.value(uid("w"));
    // The excluded date is the Monday after the start, the second event of the series. Summary,
    // description and rule stay as they were, so the hash does too.
    QVERIFY(other.put(w.href,
                      eventBody(uid("w"), QStringLiteral("weekly"),
                                "EXDATE:20260112T090000Z\r\nX-MOZ-LASTACK:20260105T090000Z\r\n"
                                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\n"
                                "DESCRIPTION:phone\r\nEND:VALARM\r\n",
                                true),
                      w.etag, failure));
    folder.sync(server);
    QVERIFY(folder.conflicts.isEmpty());
    // Nothing is received, as the hash is unchanged; the folder's body still lacks the phone's
    // additions.
    QCOMPARE(folder.last.received, 0);
    // Built anew without alarm, mark or exception. Sent as it is, it would wipe them from the
    // server; mergeEvent, passed by Folder::sync, has to bring them together with the new text.
    folder.items[uid("w")] = eventBody(uid("w"), QStringLiteral("weekly and longer"), {}, true);
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    QCOMPARE(folder.last.sent, 1);
    QVERIFY(folder.conflicts.isEmpty());
    {
        // Read back from the server through the other client, since the folder's own copy would
        // not prove what was sent.
        const auto fetched = other.fetch({folder.state.entries.value(uid("w")).href}, failure);
        QVERIFY(fetched && fetched->size() == 1);
        const QByteArray there = fetched->first().body;
        QCOMPARE(propertyOf(there, "SUMMARY"), QByteArray("weekly and longer"));
        QVERIFY2(there.contains("TRIGGER:-PT10M") && there.contains("X-MOZ-LASTACK") &&
                     there.contains("EXDATE"),
                 there.constData());
    }
    verifyStateCurrent(server, folder.state);

    // Changed on both sides: the server's version is kept beside, the next save here wins.
    const Entry a2 = folder.state.entries.value(uid("a"));
    QVERIFY(other.put(a2.href, eventBody(uid("a"), QStringLiteral("one on the phone")), a2.etag,
                      failure));
    // Neither side now matches the state of the last sync, which is what makes this a conflict.
    folder.items[uid("a")] = eventBody(uid("a"), QStringLiteral("one here"));
    folder.sync(server);
    QCOMPARE(folder.conflicts.size(), 1);
    QCOMPARE(propertyOf(folder.conflicts.first(), "SUMMARY"), QByteArray("one on the phone"));
    // The text here survives the conflict; the server's went to conflicts only.
    QCOMPARE(propertyOf(folder.items.value(uid("a")), "SUMMARY"), QByteArray("one here"));
    // A further edit after the conflict is an ordinary change, sent over the phone's version
    // without a second conflict.
    folder.items[uid("a")] = eventBody(uid("a"), QStringLiteral("one here saved again"));
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    {
        const auto fetched = other.fetch({folder.state.entries.value(uid("a")).href}, failure);
        QCOMPARE(propertyOf(fetched->first().body, "SUMMARY"), QByteArray("one here saved again"));
    }

    // A forged token (Radicale 403, Xandikos 500): the next sync lists everything again, with
    // the same events and no duplicates.
    const auto before = folder.items;
    // No server issued this token. The entries of the state are kept, and the full listing is
    // compared with them.
    folder.state.token = QStringLiteral("http://radicale.org/ns/sync/0000forged");
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    QCOMPARE(folder.items.keys(), before.keys());
    // Each listed event is already known with the same meaning, so none travels either way.
    QCOMPARE(folder.last.sent, 0);
    QCOMPARE(folder.last.received, 0);
    QVERIFY(!folder.state.token.contains(QLatin1String("forged")));
    verifyStateCurrent(server, folder.state);

    // The folder renamed away: an empty folder deletes nothing on the server.
    Folder empty;
    // The state knows three events and the folder has none, which would look like three deletions.
    // The sync must hold them back and say so in held.
    empty.state = folder.state;
    empty.sync(server);
    QVERIFY(!empty.last.held.isEmpty());
    verifyStateCurrent(server, folder.state);

    // A note deleted here goes from the server.
    folder.items.remove(uid("b"));
    // One note missing beside two that remain is taken as a real deletion, unlike the empty folder
    // above.
    folder.sync(server);
    QVERIFY2(!folder.last.failure, qPrintable(folder.last.failure->words));
    QCOMPARE(folder.last.deletedThere, 1);
    verifyStateCurrent(server, folder.state);
}

// Checks two refusals that must come before user name and password leave the computer: an
// untrusted certificate, and http without TLS to another host.
void CalDavServers::certificateRefused() {
    // A TLS server whose certificate no authority signed: the sync stops before it sends.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("SKIP: openssl is not installed (openssl)");
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess make;
    make.setStandardOutputFile(QProcess::nullDevice());
    make.setStandardErrorFile(QProcess::nullDevice());
    // The option -x509 makes a self-signed certificate, and -nodes leaves the key without a
    // passphrase, which Python would otherwise ask for.
    make.start(openssl,
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    QVERIFY(make.waitForFinished(30000));
    QCOMPARE(make.exitCode(), 0);
    const int port = freePort();
    const QString log = dir.filePath(QStringLiteral("requests.log"));
    // Takes port, certificate, key and log path as arguments 1 to 4. The log file is created only
    // when a PROPFIND reaches the handler, so its absence later shows that no request came
    // through. "up" is printed once the socket listens, and flushed because Python buffers output
    // to a pipe.
    const QString script = QStringLiteral(
        "import http.server, ssl, sys\n"
        "class H(http.server.BaseHTTPRequestHandler):\n"
        "    def do_PROPFIND(self):\n"
        "        open(sys.argv[4], 'a').write(self.requestline + '\\n')\n"
        "        self.send_response(207); self.end_headers()\n"
        "s = http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), H)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain(sys.argv[2], sys.argv[3])\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "print('up', flush=True)\n"
        "s.serve_forever()\n");
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, QString::number(port), cert, key, log});
    // Waits for "up", so a refusal below cannot be a mere failure to connect to a server not yet
    // listening.
    QVERIFY(server.waitForReadyRead(10000));
    const QString url = QStringLiteral("https://127.0.0.1:%1/user/cal/").arg(port);
    auto transport = loadedModule()->transport(
        {url, QStringLiteral("user"), QStringLiteral("secret"), 10000, {}});
    Client client(*transport, url);
    Failure failure;
    QVERIFY(!client.tags(failure));
    QVERIFY2(failure.words.contains(QLatin1String("certificate")), qPrintable(failure.words));
    // The flag is checked besides the words, so callers can tell this failure from others without
    // reading the text.
    QVERIFY(failure.certificate);
    QVERIFY(!QFileInfo::exists(log));
    // Plain http to another computer is refused before anything is sent.
    auto plain = loadedModule()->transport({QStringLiteral("http://192.0.2.1/cal/"),
                                            QStringLiteral("user"),
                                            QStringLiteral("secret"),
                                            2000,
                                            {}});
    // The address is from a range reserved for documentation, so no real host is contacted.
    // Refused, as against a timeout or network error, shows that the transport itself declined.
    const Reply r = plain->send({"PROPFIND", QStringLiteral("http://192.0.2.1/cal/"), {}, {}});
    QCOMPARE(r.failure, Reply::Failure::Refused);
    // The script serves forever, so it has to be killed; the wait lets it end before its folder is
    // deleted.
    server.kill();
    server.waitForFinished(5000);
}

// Runs without a GUI application, so no display is needed; there is still an event loop for the
// waits and processes.
QTEST_GUILESS_MAIN(CalDavServers)
#include "tst_caldav_servers.moc"
