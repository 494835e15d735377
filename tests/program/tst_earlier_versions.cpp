#include "app_fixture.h"
#include "io/text_file.h"
#include "io/versions.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <vector>

namespace {

using ui::VersionChoice;

// Friday 20 August 2004, ten in the morning.
const QDateTime kFriday(QDate(2004, 8, 20), QTime(10, 0));
const QString kNote = QStringLiteral("04-8-16");

ui::Label& cellOf(Form1& f, int day) {
    for (int n = 1; n <= app::kDayCells; ++n)
        if (f.dayCell(n).caption() == QString::number(day))
            return f.dayCell(n);
    qFatal("no cell shows day %d", day);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A temporary file a killed write left in a folder two hours ago.
QString leftTemporary(const QString& folder) {
    const QString path = folder + QStringLiteral("/20040820-090000-abc123.txt.dayloom-a1b2c3");
    writeBytes(path, "half");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                     QFileDevice::FileModificationTime);
    return path;
}

struct Planner : AppFixture {
    Planner() : AppFixture(kFriday) {
        QDir().mkpath(services.dataFolder());
        services.state = services.applicationFolder() + QStringLiteral("/state");
    }
    QString history(const QString& file) const {
        return io::historyFolder(services.dataFolder(), file);
    }
    // The texts the history keeps of a file, the oldest first.
    QList<QByteArray> versions(const QString& file) const {
        QList<QByteArray> texts;
        const std::vector<io::Version> v = io::listVersions(services.dataFolder(), file);
        for (auto it = v.rbegin(); it != v.rend(); ++it)
            texts << readBytes(history(file) + QLatin1Char('/') + it->name);
        return texts;
    }
    // A minute later: every step keeps its versions under a time of its own.
    void later() { services.clock = services.clock.addSecs(60); }
    void saveNote(const QString& text) {
        later();
        f().Text2.setText(text);
        f().Command1.click();
    }
    void restore(int row) {
        services.versionAnswer = {VersionChoice::Action::Restore, row};
        f().earlierVersions.click();
    }
};

} // namespace

class TestEarlierVersions final : public QObject {
    Q_OBJECT

private slots:
    // Save, save, Clear, Restore, Save and Save again: the note and its history after each step.
    void saveClearRestoreSave() {
        Planner p;
        Form1& f = p.start();
        cellOf(f, 16).click();
        using Bytes = QList<QByteArray>;

        p.saveNote(QStringLiteral("one"));
        QCOMPARE(p.readData(kNote), QByteArray("one\r\n"));
        QCOMPARE(p.versions(kNote), Bytes{});

        p.saveNote(QStringLiteral("two"));
        QCOMPARE(p.readData(kNote), QByteArray("two\r\n"));
        QCOMPARE(p.versions(kNote), Bytes{"one\r\n"});

        p.later();
        f.Command2.click();
        QVERIFY(!p.dataExists(kNote));
        QCOMPARE(p.versions(kNote), (Bytes{"one\r\n", "two\r\n"}));

        // Listed newest first: the cleared text, then the first.
        p.restore(1);
        QCOMPARE(p.services.versionBoxes.size(), std::size_t(1));
        const auto& box = p.services.versionBoxes.back();
        QCOMPARE(box.title, QStringLiteral("Earlier Versions: The note for 16 August 2004"));
        QCOMPARE(box.rows.size(), std::size_t(2));
        QCOMPARE(box.rows[0].firstLine, QStringLiteral("two"));
        QCOMPARE(box.rows[0].when, QStringLiteral("20 August 2004 10:03:00"));
        QVERIFY2(box.rows[0].computer.endsWith(QStringLiteral(" (this computer)")),
                 qPrintable(box.rows[0].computer));
        QCOMPARE(box.rows[1].preview, QStringLiteral("one"));
        // An unsaved edit: nothing is written until Save.
        QCOMPARE(f.Text2.text(), QStringLiteral("one"));
        QVERIFY(f.Command1.enabled());
        QVERIFY(!p.dataExists(kNote));
        QCOMPARE(p.versions(kNote), (Bytes{"one\r\n", "two\r\n"}));

        p.later();
        f.Command1.click();
        QCOMPARE(p.readData(kNote), QByteArray("one\r\n"));
        QCOMPARE(p.versions(kNote), (Bytes{"one\r\n", "two\r\n"}));

        p.saveNote(QStringLiteral("three"));
        QCOMPARE(p.readData(kNote), QByteArray("three\r\n"));
        QCOMPARE(p.versions(kNote), (Bytes{"one\r\n", "two\r\n", "one\r\n"}));
        // Saving what the file holds already keeps no copy of it.
        p.later();
        f.Command1.click();
        QCOMPARE(p.versions(kNote).size(), 3);
        QVERIFY(p.errors().empty());
    }

    // The 21st version drops the oldest; several in one second each keep a name of their own.
    void twentyKept() {
        Planner p;
        p.writeData(kNote, "0\r\n");
        Form1& f = p.start();
        cellOf(f, 16).click();
        for (int n = 1; n <= 21; ++n)
            p.saveNote(QString::number(n));
        const QList<QByteArray> kept = p.versions(kNote);
        QCOMPARE(kept.size(), io::kVersionsKept);
        QCOMPARE(kept.first(), QByteArray("1\r\n"));
        QCOMPARE(kept.last(), QByteArray("20\r\n"));
        // Without a minute between them.
        for (int n = 1; n <= 3; ++n) {
            f.Text2.setText(QStringLiteral("same second %1").arg(n));
            f.Command1.click();
        }
        QCOMPARE(p.versions(kNote).mid(17),
                 (QList<QByteArray>{"21\r\n", "same second 1\r\n", "same second 2\r\n"}));
    }

    // Which versions stay, by age and place: the 20 newest, of them the ones over a year old
    // only among the 3 newest.
    void keptByAge_data() {
        QTest::addColumn<QList<int>>("agesInDays"); // newest first
        QTest::addColumn<QList<bool>>("kept");
        QTest::newRow("all recent") << QList<int>{0, 1, 2} << QList<bool>{true, true, true};
        QTest::newRow("old ones among the last 3")
            << QList<int>{400, 500, 600} << QList<bool>{true, true, true};
        QTest::newRow("old ones beyond the last 3")
            << QList<int>{1, 400, 401, 402, 403} << QList<bool>{true, true, true, false, false};
        QTest::newRow("a year to the day stays")
            << QList<int>{1, 2, 3, 365, 366} << QList<bool>{true, true, true, true, false};
        QList<int> many;
        QList<bool> first20;
        for (int n = 0; n < 22; ++n) {
            many << n;
            first20 << (n < 20);
        }
        QTest::newRow("22 recent") << many << first20;
    }
    void keptByAge() {
        QFETCH(QList<int>, agesInDays);
        QFETCH(QList<bool>, kept);
        std::vector<io::Version> versions;
        for (int age : agesInDays)
            versions.push_back(io::Version{QString(), kFriday.addDays(-age), QString()});
        const std::vector<bool> got = io::versionsKept(versions, kFriday);
        QCOMPARE(QList<bool>(got.begin(), got.end()), kept);
    }

    // What the rule drops goes from the folder at the next version kept.
    void oldVersionsGo() {
        Planner p;
        const QString folder = p.history(kNote);
        for (int age : {400, 500, 600, 700})
            writeBytes(folder + QLatin1Char('/') +
                           io::versionName(kFriday.addDays(-age), QStringLiteral("abc123")),
                       QByteArray::number(age) + "\r\n");
        p.writeData(kNote, "now\r\n");
        // The start leaves the history alone; the next version kept cleans its folder.
        const QString left = leftTemporary(folder);
        Form1& f = p.start();
        QVERIFY(QFileInfo::exists(left));
        cellOf(f, 16).click();
        p.saveNote(QStringLiteral("new"));
        QCOMPARE(p.versions(kNote), (QList<QByteArray>{"500\r\n", "400\r\n", "now\r\n"}));
        QVERIFY(!QFileInfo::exists(left));
    }

    // Two computers' versions, merged by a sync program with a conflict copy among them, are
    // all listed, each with its computer, and any of them restores.
    void twoComputers() {
        Planner p;
        const QString folder = p.history(kNote);
        const QDateTime t = kFriday.addSecs(-3600);
        writeBytes(folder + QLatin1Char('/') + io::versionName(t, QStringLiteral("other1")),
                   "from the other\r\n");
        writeBytes(folder + QStringLiteral("/") +
                       io::versionName(t, QStringLiteral("other1")).chopped(4) +
                       QStringLiteral(".sync-conflict-20040820-093000-ABCDEFG.txt"),
                   "lost in a conflict\r\n");
        p.writeData(kNote, "here\r\n");
        Form1& f = p.start();
        cellOf(f, 16).click();
        p.saveNote(QStringLiteral("saved here"));
        p.restore(2);
        const auto& rows = p.services.versionBoxes.back().rows;
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].firstLine, QStringLiteral("here"));
        QVERIFY(rows[0].computer.endsWith(QStringLiteral(" (this computer)")));
        QCOMPARE(rows[1].computer, QStringLiteral("other1"));
        QCOMPARE(rows[2].computer, QStringLiteral("other1, a sync program's conflict copy"));
        QCOMPARE(f.Text2.text(), QStringLiteral("lost in a conflict"));
        // This computer's name is made once and kept in the state folder, never in the data.
        const QByteArray id = readBytes(p.services.state + QStringLiteral("/computer-id"));
        QCOMPARE(id.size(), 8);
        QVERIFY(rows[0].computer.startsWith(QString::fromLatin1(id.trimmed())));
        QVERIFY(!QFileInfo::exists(p.dataPath(QStringLiteral("computer-id"))));
    }

    // Both schedules keep versions; a restore of repeat.sch takes the shown weekday's section.
    void schedules() {
        Planner p;
        p.writeData("today.sch", "2004-08-19\r\n2\r\nYesterday\r\n09:00\r\n\r\n");
        p.writeData("repeat.sch", "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n0\r\n"
                                  "[Thursday]\r\n0\r\n[Friday]\r\n2\r\nRun\r\n07:00\r\n"
                                  "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n");
        Form1& f = p.start();
        p.later();
        f.Text3.setText(QStringLiteral("Work\r\n"));
        f.Text4.setText(QStringLiteral("08:00\r\n"));
        f.Command4.click();
        QCOMPARE(p.versions(QStringLiteral("today.sch")),
                 QList<QByteArray>{"2004-08-19\r\n2\r\nYesterday\r\n09:00\r\n\r\n"});
        p.later();
        f.Text5.setText(QStringLiteral("Swim\r\n"));
        f.Text6.setText(QStringLiteral("06:00\r\n"));
        p.services.answers = {ui::MessageResult::No};
        f.Command5.click();
        QCOMPARE(p.versions(QStringLiteral("repeat.sch")).size(), 1);

        // The context menu of the weekday's columns lists repeat.sch's versions.
        p.services.versionAnswer = {VersionChoice::Action::Restore, 0};
        f.Text6.contextItem();
        QCOMPARE(p.services.versionBoxes.back().title,
                 QStringLiteral("Earlier Versions: The repeating schedule for Friday"));
        QCOMPARE(p.services.versionBoxes.back().rows[0].preview, QStringLiteral("07:00  Run\r\n"));
        QCOMPARE(f.Text5.text(), QStringLiteral("Run\r\n"));
        QCOMPARE(f.Text6.text(), QStringLiteral("07:00\r\n"));
        // File > Earlier Versions... (Ctrl+Shift+H) lists the versions of the editor last used.
        f.Text4.gotFocus();
        f.earlierVersions.click();
        QCOMPARE(p.services.versionBoxes.back().title,
                 QStringLiteral("Earlier Versions: Today's schedule"));
        QCOMPARE(f.Text3.text(), QStringLiteral("Yesterday\r\n"));
        QCOMPARE(f.Text4.text(), QStringLiteral("09:00\r\n"));
        // A day chosen makes the note's editor the one in use again.
        cellOf(f, 16).click();
        p.services.messages.clear();
        p.services.answers = {ui::MessageResult::Discard};
        f.earlierVersions.click();
        QCOMPARE(p.services.messages.back().text,
                 QStringLiteral("There are no earlier versions of the note for 16 August 2004."));
    }

    // A restore over typed text that is not saved asks first; Cancel keeps the typed text.
    void restoreAsksAboutTypedText() {
        Planner p;
        p.writeData(kNote, "first\r\n");
        Form1& f = p.start();
        cellOf(f, 16).click();
        p.saveNote(QStringLiteral("second"));
        f.Text2.setText(QStringLiteral("typed"));
        p.services.messages.clear();
        p.services.answers = {ui::MessageResult::Cancel};
        p.restore(0);
        QCOMPARE(p.services.messages.size(), std::size_t(1));
        QCOMPARE(f.Text2.text(), QStringLiteral("typed"));
        p.services.answers = {ui::MessageResult::Discard};
        p.restore(0);
        QCOMPARE(f.Text2.text(), QStringLiteral("first"));
        // No versions, no day: a box says so.
        cellOf(f, 17).click();
        p.services.messages.clear();
        p.restore(0);
        QCOMPARE(p.services.messages.back().text,
                 QStringLiteral("There are no earlier versions of the note for 17 August 2004."));
    }

    // A history that cannot be written (a file where its folder stands) never costs the Save or
    // the Clear: the box tells it once.
    void failureKeepsTheChange_data() {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("history") << QStringLiteral("history");
        QTest::newRow("the note's folder") << QStringLiteral("history/04-8-16");
    }
    void failureKeepsTheChange() {
        QFETCH(QString, blocked);
        Planner p;
        p.writeData(kNote, "first\r\n");
        writeBytes(p.dataPath(blocked), "in the way");
        Form1& f = p.start();
        cellOf(f, 16).click();
        p.saveNote(QStringLiteral("second"));
        QCOMPARE(p.readData(kNote), QByteArray("second\r\n"));
        QCOMPARE(p.errors().size(), std::size_t(1));
        QVERIFY2(p.errors()[0].text.contains(QStringLiteral("the change goes on without it")),
                 qPrintable(p.errors()[0].text));
        p.saveNote(QStringLiteral("third"));
        p.later();
        f.Command2.click();
        QVERIFY(!p.dataExists(kNote));
        QCOMPARE(p.errors().size(), std::size_t(1));
        QCOMPARE(readBytes(p.dataPath(blocked)), QByteArray("in the way"));
    }

    // A link where the history should be is never followed: nothing is written where it leads,
    // and the Save goes on.
    void aLinkIsNotFollowed() {
        Planner p;
        p.writeData(kNote, "first\r\n");
        const QString elsewhere = p.services.applicationFolder() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        if (!QFile::link(elsewhere, p.dataPath(QStringLiteral("history"))))
            QSKIP("this system makes no symbolic links here");
        Form1& f = p.start();
        cellOf(f, 16).click();
        p.saveNote(QStringLiteral("second"));
        QCOMPARE(p.readData(kNote), QByteArray("second\r\n"));
        QVERIFY(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(p.errors().size(), std::size_t(1));
        p.services.versionAnswer = {VersionChoice::Action::Restore, 0};
        p.services.messages.clear();
        f.earlierVersions.click();
        QVERIFY(p.services.versionBoxes.empty());
    }

    // Without a chosen day there is no note to list: a box says what to do.
    void noDayChosen() {
        Planner p;
        Form1& f = p.start();
        f.earlierVersions.click();
        QCOMPARE(p.services.messages.back().text,
                 QStringLiteral("Choose a day in the calendar first: the earlier versions of its "
                                "note are then listed."));
        QVERIFY(p.services.versionBoxes.empty());
    }

    // A file larger than the program reads keeps no version; the box says so, the Save goes on.
    void tooLargeKeepsNoVersion() {
        Planner p;
        Form1& f = p.start();
        {
            QFile big(p.dataPath(QStringLiteral("today.sch")));
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(io::kMaxFileSize + 1));
        }
        f.Text3.setText(QStringLiteral("Work\r\n"));
        f.Text4.setText(QStringLiteral("08:00\r\n"));
        f.Command4.click();
        QCOMPARE(p.readData(QStringLiteral("today.sch")),
                 QByteArray("2004-08-20\r\n2\r\nWork\r\n08:00\r\n\r\n"));
        QCOMPARE(p.errors().size(), std::size_t(1));
        QCOMPARE(p.errors()[0].text,
                 QStringLiteral("today.sch is larger than the 64 MB the program reads, so no "
                                "earlier version of it is kept."));
        QVERIFY(p.versions(QStringLiteral("today.sch")).isEmpty());
    }

    // The history is no note: with 10,000 versions in it the listing and the red marks are
    // those of the notes alone, and its conflict copies mark no day.
    void historyIsNoNote() {
        Planner p;
        p.writeData(kNote, "note\r\n");
        const QString folder = p.history(kNote);
        QDir().mkpath(folder);
        for (int n = 0; n < 10000; ++n)
            writeBytes(folder + QLatin1Char('/') +
                           io::versionName(kFriday.addSecs(-n), QStringLiteral("abc123")),
                       "v\r\n");
        writeBytes(folder + QStringLiteral("/20040820-095959-abc123.sync-conflict-20040820-"
                                           "100000-ABCDEFG.txt"),
                   "c\r\n");
        writeBytes(p.history(QStringLiteral("04-8-17")) + QStringLiteral("/x"), "x");
        Form1& f = p.start();
        QCOMPARE(f.File1.listCount(), 1);
        for (int n = 1; n <= app::kDayCells; ++n) {
            const QString c = f.dayCell(n).caption();
            QCOMPARE(f.dayFacts.cell(n).hasNote, c == QStringLiteral("16"));
            QVERIFY(!f.dayCell(n).cornerMark());
        }
        QVERIFY(p.errors().empty());
    }
};

QTEST_GUILESS_MAIN(TestEarlierVersions)
#include "tst_earlier_versions.moc"
