// The saves of a note, today.sch, repeat.sch and data.dat, recorded call by call with strace
// as the program makes them, and replayed: each save syncs its data, then renames it over the
// old file, then syncs the folder, before the program takes it as done; and a power loss after
// any recorded call leaves every file as it was or as it was saved, whole.
#include "app_fixture.h"
#include "typist.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace {

// What the saving run tells the replay, written in one call each so the trace holds it.
void mark(const QByteArray& text) {
    const QByteArray line = '<' + text + ">\n";
    [[maybe_unused]] const auto n = ::write(1, line.constData(), size_t(line.size()));
}

// The saving run: a fresh start (which writes the first files), then each kind of save once,
// a note twice (new, then replaced), each marked once the program has taken it as done.
int runSaves() {
    AppFixture a;
    mark("folder " + QFile::encodeName(a.services.dataFolder()));
    Form1& f = a.start();
    const auto saved = [&a](const QString& name) {
        if (!a.services.messages.empty()) {
            std::fprintf(stderr, "%s\n", qPrintable(a.services.messages.back().text));
            std::exit(1);
        }
        mark("saved " + name.toUtf8());
    };
    f.dayCell(10).click();
    const QString note = f.Frame2.caption().mid(7);
    f.Text2.setText(QStringLiteral("first"));
    f.Command1.click();
    saved(note);
    f.Text2.setText(QStringLiteral("second, longer"));
    f.Command1.click();
    saved(note);
    typist::typeText(f.Text3, QStringLiteral("Work"));
    typist::typeText(f.Text4, QStringLiteral("0800"));
    f.Command4.click();
    saved(QStringLiteral("today.sch"));
    f.Combo2.pick(0);
    typist::typeText(f.Text5, QStringLiteral("Gym"));
    typist::typeText(f.Text6, QStringLiteral("0700"));
    f.Command5.click();
    saved(QStringLiteral("repeat.sch"));
    f.Text8.setText(QStringLiteral("100"));
    f.unload();
    saved(QStringLiteral("data.dat"));
    // What comes after is the fixture's clean-up.
    mark("end");
    return 0;
}

// One recorded call: its name, its arguments as written (strings decoded) and its result.
struct Call {
    QString name;
    QList<QByteArray> args;
    long long result = -1;
};

QByteArray decodeHex(const QByteArray& quoted) {
    QByteArray out;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 3 < quoted.size() && quoted[i + 1] == 'x') {
            out += char(quoted.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += quoted[i];
        }
    }
    return out;
}

// Parses a trace of strace -xx: every string argument is in hexadecimal, so a comma or a
// bracket inside one needs no care. Only completed calls are taken.
std::optional<QList<Call>> parseTrace(const QByteArray& trace, QString& problem) {
    QList<Call> calls;
    static const QRegularExpression line(
        QStringLiteral("^(?:\\d+ +)?(\\w+)\\((.*)\\) += (-?\\d+)"));
    for (const QByteArray& raw : trace.split('\n')) {
        if (raw.isEmpty() || raw.startsWith("+++") || raw.startsWith("---"))
            continue;
        if (raw.contains("<unfinished") || raw.contains("resumed>")) {
            problem = QStringLiteral("a call was split in the trace: ") + QString::fromLatin1(raw);
            return std::nullopt;
        }
        const auto m = line.match(QString::fromLatin1(raw));
        if (!m.hasMatch())
            continue;
        Call c;
        c.name = m.captured(1);
        c.result = m.captured(3).toLongLong();
        for (const QString& arg : m.captured(2).split(QStringLiteral(", "))) {
            const QByteArray a = arg.toLatin1();
            c.args << (a.startsWith('"') ? decodeHex(a) : a);
        }
        calls << c;
    }
    return calls;
}

// The folder as the replay knows it: what a running system sees, and what a power loss would
// leave of it. Files are only those of the data folder.
class Replay {
public:
    explicit Replay(QByteArray folder) : folder_(std::move(folder)) {}

    struct Failure {
        QString what;
        QString kind = {}; // of the file whose save broke the order
    };

    // Applies one call; returns a failure of the order the saves must keep.
    std::optional<Failure> apply(const Call& c) {
        if (c.result < 0)
            return std::nullopt;
        if (c.name == "openat" || c.name == "open") {
            const QByteArray path = c.args[c.name == "openat" ? 1 : 0];
            const QByteArray flags = c.args[c.name == "openat" ? 2 : 1];
            if (path == folder_) {
                fds_[int(c.result)] = Fd{true, -1};
            } else if (inFolder(path)) {
                if (!current_.contains(path)) {
                    if (!flags.contains("O_CREAT"))
                        return std::nullopt;
                    inodes_.push_back({});
                    setEntry(path, int(inodes_.size()) - 1);
                }
                const int inode = current_.value(path);
                if (flags.contains("O_TRUNC"))
                    inodes_[inode].current.clear();
                fds_[int(c.result)] = Fd{false, inode};
            }
        } else if (c.name == "write") {
            if (const auto fd = fds_.find(c.args[0].toInt()); fd != fds_.end() && !fd->folder) {
                for (auto it = current_.begin(); it != current_.end(); ++it)
                    if (*it == fd->inode && watched(it.key()))
                        return Failure{baseName(it.key()) + QStringLiteral(" was written in place"),
                                       kindOf(it.key())};
                inodes_[fd->inode].current += c.args[1].left(c.result);
            }
        } else if (c.name == "fsync" || c.name == "fdatasync") {
            if (const auto fd = fds_.find(c.args[0].toInt()); fd != fds_.end()) {
                if (fd->folder) {
                    durable_ = current_;
                    pending_.clear();
                    for (auto it = durable_.begin(); it != durable_.end(); ++it)
                        committed_[it.key()].durable = true;
                } else {
                    inodes_[fd->inode].synced = inodes_[fd->inode].current;
                }
            }
        } else if (c.name == "close") {
            fds_.remove(c.args[0].toInt());
        } else if (c.name.startsWith("rename")) {
            const bool at = c.name != "rename";
            const QByteArray from = c.args[at ? 1 : 0];
            const QByteArray to = c.args[at ? 3 : 1];
            if (!inFolder(from) || !current_.contains(from))
                return std::nullopt;
            const int inode = current_.value(from);
            setEntry(from, -1);
            setEntry(to, inode);
            if (watched(to)) {
                const Inode& i = inodes_[inode];
                if (i.synced != i.current)
                    return Failure{QStringLiteral("%1 was renamed into place before its data was "
                                                  "synced")
                                       .arg(baseName(to)),
                                   kindOf(to)};
                committed_[to].versions << i.current;
                committed_[to].durable = false;
                renamed_ << to;
            }
        } else if (c.name == "unlink" || c.name == "unlinkat") {
            const QByteArray path = c.args[c.name == "unlink" ? 0 : 1];
            if (inFolder(path) && current_.contains(path))
                setEntry(path, -1);
        }
        return std::nullopt;
    }

    // Whether every file a power loss now could leave is one that was there or was saved,
    // whole; a failure names the file and what it would hold.
    std::optional<Failure> checkCut(const QString& kind) const {
        for (const QMap<QByteArray, int>& entries : outcomes()) {
            for (auto it = committed_.begin(); it != committed_.end(); ++it) {
                if (kindOf(it.key()) != kind)
                    continue;
                const auto entry = entries.find(it.key());
                if (entry == entries.end()) {
                    if (it->durable)
                        return Failure{baseName(it.key()) + QStringLiteral(" would be missing")};
                    continue;
                }
                const Inode& i = inodes_[*entry];
                for (const QByteArray& content : {i.synced, i.current})
                    if (!it->versions.contains(content))
                        return Failure{baseName(it.key()) + QStringLiteral(" would hold \"") +
                                       QString::fromLatin1(content.toPercentEncoding(" ")) +
                                       QLatin1Char('"')};
            }
        }
        return std::nullopt;
    }

    // When the program takes a save as done, a power loss must leave the saved file.
    std::optional<Failure> checkDone(const QByteArray& name) const {
        const QByteArray path = folder_ + '/' + name;
        const auto c = committed_.find(path);
        if (c == committed_.end())
            return Failure{QString::fromUtf8(name) +
                           QStringLiteral(" was never renamed into place")};
        for (const QMap<QByteArray, int>& entries : outcomes()) {
            const auto entry = entries.find(path);
            if (entry == entries.end() || inodes_[*entry].synced != c->versions.last())
                return Failure{QString::fromUtf8(name) +
                               QStringLiteral(" was reported saved before the folder was synced")};
        }
        return std::nullopt;
    }

    static QString kindOf(const QByteArray& path) {
        const QString name = baseName(path);
        static const QRegularExpression note(QStringLiteral("^\\d\\d-\\d{1,2}-\\d{1,2}$"));
        if (note.match(name).hasMatch())
            return QStringLiteral("note");
        if (name == "data.dat" || name == "today.sch" || name == "repeat.sch")
            return name;
        return {};
    }
    // The files of a kind that were saved in the run.
    int savesOf(const QString& kind) const {
        int n = 0;
        for (const QByteArray& p : renamed_)
            n += kindOf(p) == kind;
        return n;
    }

private:
    struct Inode {
        QByteArray current;
        QByteArray synced;
    };
    struct Fd {
        bool folder;
        int inode;
    };
    struct Versions {
        QList<QByteArray> versions;
        bool durable = false;
    };
    struct Change {
        QByteArray path;
        int inode; // -1: removed
    };

    static QString baseName(const QByteArray& path) {
        return QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    }
    bool inFolder(const QByteArray& path) const {
        return path.startsWith(folder_ + '/') && !path.mid(folder_.size() + 1).contains('/');
    }
    bool watched(const QByteArray& path) const { return !kindOf(path).isEmpty(); }

    void setEntry(const QByteArray& path, int inode) {
        if (inode < 0)
            current_.remove(path);
        else
            current_[path] = inode;
        pending_ << Change{path, inode};
    }

    // What the folder may hold after a power loss: its last synced state with any first part
    // of the changes made since.
    QList<QMap<QByteArray, int>> outcomes() const {
        QList<QMap<QByteArray, int>> all{durable_};
        QMap<QByteArray, int> entries = durable_;
        for (const Change& c : pending_) {
            if (c.inode < 0)
                entries.remove(c.path);
            else
                entries[c.path] = c.inode;
            all << entries;
        }
        return all;
    }

    QByteArray folder_;
    std::vector<Inode> inodes_;
    QMap<int, Fd> fds_;
    QMap<QByteArray, int> current_;
    QMap<QByteArray, int> durable_;
    QList<Change> pending_;
    QMap<QByteArray, Versions> committed_;
    QList<QByteArray> renamed_;
};

} // namespace

class CrashConsistency : public QObject {
    Q_OBJECT

    QList<Call> calls_;
    QByteArray folder_;

private slots:
    void initTestCase() {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("SKIP: strace is not installed (scripts/deps.sh test installs it)");
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("trace"));
        QProcess p;
        p.start(strace, {QStringLiteral("-f"), QStringLiteral("-xx"), QStringLiteral("-s"),
                         QStringLiteral("1048576"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                         QStringLiteral("trace=open,openat,write,fsync,fdatasync,close,rename,"
                                        "renameat,renameat2,unlink,unlinkat"),
                         QCoreApplication::applicationFilePath(), QStringLiteral("--saves")});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        if (p.exitCode() != 0 && err.contains("PTRACE"))
            QSKIP(qPrintable(QStringLiteral("SKIP: strace cannot trace here: ") +
                             QString::fromLocal8Bit(err.trimmed())));
        QVERIFY2(p.exitCode() == 0, err.constData());
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString problem;
        const auto calls = parseTrace(file.readAll(), problem);
        QVERIFY2(calls, qPrintable(problem));
        calls_ = *calls;
        for (const Call& c : calls_)
            if (c.name == "write" && c.args[0] == "1" && c.args[1].startsWith("<folder "))
                folder_ = c.args[1].mid(8).chopped(2);
        QVERIFY(!folder_.isEmpty());
    }

    // Replays the run call by call: the order of every save, the state a power loss would
    // leave after each call, and each save done before the program goes on.
    void aPowerLossAtAnyCallLeavesTheOldFileOrTheNewOne_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("saves");
        // The note is saved twice; the others once each plus the first files of the start.
        QTest::newRow("note") << "note" << 2;
        QTest::newRow("today.sch") << "today.sch" << 2;
        QTest::newRow("repeat.sch") << "repeat.sch" << 2;
        QTest::newRow("data.dat") << "data.dat" << 2;
    }
    void aPowerLossAtAnyCallLeavesTheOldFileOrTheNewOne() {
        QFETCH(QString, kind);
        QFETCH(int, saves);
        Replay replay(folder_);
        int cuts = 0;
        for (const Call& c : calls_) {
            if (c.name == "write" && c.args[0] == "1" && c.args[1] == "<end>\n")
                break;
            if (const auto failure = replay.apply(c); failure && failure->kind == kind)
                QFAIL(qPrintable(failure->what));
            if (const auto failure = replay.checkCut(kind))
                QFAIL(qPrintable(QStringLiteral("after %1: ").arg(c.name) + failure->what));
            ++cuts;
            if (c.name == "write" && c.args[0] == "1" && c.args[1].startsWith("<saved ")) {
                const QByteArray name = c.args[1].mid(7).chopped(2);
                if (Replay::kindOf(folder_ + '/' + name) == kind)
                    if (const auto failure = replay.checkDone(name))
                        QFAIL(qPrintable(failure->what));
            }
        }
        QVERIFY(cuts > 0);
        QVERIFY(replay.savesOf(kind) >= saves);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--saves") == 0)
        return runSaves();
    CrashConsistency test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_consistency.moc"
