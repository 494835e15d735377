/*
 * Drives the calendar import and export through the application's own form: clicks the buttons,
 * answers the dialogs through the fixture's services, then compares the message box text and the
 * bytes in the data folder with what is expected. A test writes its starting files, calls start(),
 * and then imports a file, mostly through Importer::import, which returns the text of the latest
 * message. Snapshots from folderFiles show that a repeated or refused import leaves the folder as
 * it was. Tests that reach the calendar module ask moduleThere() first and return early without
 * it.
 */
#include "app_fixture.h"
#include "ical/calendar_engine.h"
#include "ical/calendar_scan.h"
#include "io/code_page.h"
#include "program/calendar_file.h"
#include "program/calendar_import.h"
#include "program/calendar_mapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <map>

using Files = QMap<QString, QByteArray>;

namespace {

// The module, as the build places it: a test that cannot load it cannot run.
bool moduleThere() {
    // Loads the module just to see whether an engine comes out; m is dropped when the function
    // returns, so the application under test loads its own. On false the caller returns without a
    // check, and the SKIP line is the trace left in the output.
    ical::EngineModule m(ical::moduleFolders(QCoreApplication::applicationDirPath()));
    if (!m.engine()) {
        std::printf("SKIP: the calendar module is not there: %s\n", qPrintable(m.why()));
        // Flushed at once, so the line is not left in the buffer if the process ends abruptly
        // later.
        std::fflush(stdout);
        return false;
    }
    return true;
}

// A file that cannot be opened reads as empty, so in a comparison it looks the same as a file of 0
// bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY in a helper leaves just the helper: a failed open is recorded as a failure, but the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file of the data folder with its bytes.
std::map<QString, QByteArray> folderFiles(const AppFixture& a) {
    // QDir::Files takes plain files of the folder itself and does not go down into subfolders. Two
    // of these maps are equal when both names and bytes agree, so an added, removed or changed
    // file breaks the comparison.
    std::map<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(a.services.dataFolder()).entryInfoList(QDir::Files))
        files[info.fileName()] = readAll(info.filePath());
    return files;
}

// Lines written as other programs write them: each ended by CR LF.
QByteArray ics(const QStringList& lines) {
    // join() puts CR LF between the lines; the one added after it ends the last line.
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// A wall time of a zone on this system's clock, "HH:mm".
QString here(const QDate& d, const QTime& t, const char* zone) {
    // The date picks the offset in force that day, summer or winter time, but is dropped from the
    // result. Where the local day differs from the zone's day, the caller has to account for it.
    return QDateTime(d, t, QTimeZone(zone))
        .toTimeZone(QTimeZone::systemTimeZone())
        .toString("HH:mm");
}

// One title for both the open dialog and the message box, which the tests check separately.
const QString kBoxTitle = QStringLiteral("Import iCalendar");

// The fixture's clock: Tuesday 2026-12-22 at 10:15.
struct Importer : AppFixture {
    // The folder has to exist before a test writes its starting files or takes a snapshot.
    Importer() { QDir().mkpath(services.dataFolder()); }
    // Needs start() to have run, since it clicks on the form. Every call overwrites the same
    // in.ics, so the name shown in messages and in the undo caption stays "in.ics". Messages pile
    // up over calls; the text returned is that of the last one, or a null string if there has been
    // none.
    QString import(const QByteArray& file) {
        const QString path = services.applicationFolder() + "/in.ics";
        writeAll(path, file);
        services.openAnswer = path;
        f().importCalendar.click();
        return services.messages.empty() ? QString() : services.messages.back().text;
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for its
// namesake, which then runs once per row. Every test builds its own Importer, so no test depends
// on files left by another.
class CalendarImport : public QObject {
    Q_OBJECT
private slots:
    // Export, then import into an empty folder that carries the exported folder's id: the
    // same files, byte for byte, but for the cases the mapping cannot carry.
    void anExportImportedBackGivesTheSameFiles_data() {
        // The rows below stream their values in the order of these columns, and QFETCH finds them
        // by these names and types.
        QTest::addColumn<Files>("files");
        QTest::addColumn<Files>("expected");
        QTest::addColumn<QString>("report");

        // Under a weekday stands the number of lines that follow: first the titles, then as many
        // times. Monday's 6 is three titles and three times, with Gym at 06:55 twice to show that
        // duplicates survive. The week holds 3 + 2 + 1 = 6 activities, the number the reports
        // below give.
        const QByteArray repeat =
            "[Monday]\r\n6\r\nWake\r\nGym\r\nGym\r\n06:45\r\n06:55\r\n06:55\r\n[Tuesday]\r\n4\r\n"
            "Run\r\nLate\r\n07:00\r\n23:50\r\n[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n"
            "[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n2\r\nBrunch\r\n11:00\r\n";
        Files f;
        // The blank line in the middle has to survive the trip.
        f["26-12-24"] = "Presents\r\n\r\nwrap them\r\n";
        // Bytes above 0x7F, which have to pass from the notes' code page to the calendar file's
        // text and back.
        f["26-12-1"] = "caf\xe9 \xe4\r\n";
        // File names are year-month-day with a two-digit year and no padding. This day and
        // 99-12-31 below are the two ends of the range of years the import accepts, 2003 to 2099.
        f["03-1-1"] = "x\r\n";
        // The characters the calendar's text escapes.
        f["26-12-5"] = "a, b; c\\ d\r\n";
        // A line is 15 characters plus CR LF, 17 bytes. 65536 / 17 is 3855 in whole numbers, and
        // one more makes 3856 lines or 65552 bytes, just over 64 KiB.
        f["99-12-31"] = QByteArray("0123456789abcde\r\n").repeated(64 * 1024 / 17 + 1);
        Files e = f;
        // Notes with nothing to show are not exported: there is no event to bring them back.
        f["26-12-2"] = "";
        f["26-12-3"] = "\r\n";
        // e was copied before the two blank notes were added, so they are in what is exported but
        // not in what is expected; the report counts the five notes of e.
        QTest::newRow("notes, empty, 0 bytes, one line, 64 KiB, code page")
            << f << e << "5 days' notes, 0 activities of today, 0 weekly activities.";

        f.clear();
        f["repeat.sch"] = repeat;
        // Today's schedule changed for the day, as its Save writes it.
        f["today.sch"] = "2026-12-22\r\n4\r\nDentist\r\nRun\r\n09:00\r\n12:00\r\n\r\n";
        // The fixture's day is a Tuesday, whose weekly lines are Run at 07:00 and Late at 23:50.
        // Today's file adds Dentist, moves Run to 12:00 and drops Late, so it cannot be rebuilt
        // from the weekday alone.
        QTest::newRow("both schedules, today differs from its weekday")
            << f << f << "0 days' notes, 2 activities of today, 6 weekly activities.";

        f.clear();
        f["repeat.sch"] = repeat;
        // A count of 0 is not the same as having no file: the weekday's Run and Late must not come
        // back for today.
        f["today.sch"] = "2026-12-22\r\n0\r\n";
        QTest::newRow("today emptied for the day")
            << f << f << "0 days' notes, 0 activities of today, 6 weekly activities.";

        f.clear();
        f["26-12-24"] = "a\rb\nc\r\n";
        // Two pairs, Odd at 07:75 and Wake at 06:45. Odd is lost in the export, so the expected
        // Monday has a count of 2 instead of 4.
        f["repeat.sch"] = "[Monday]\r\n4\r\nOdd\r\nWake\r\n07:75\r\n06:45\r\n[Tuesday]\r\n0\r\n"
                          "[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n"
                          "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n";
        e = f;
        // A lone CR or LF in a note comes back as CR LF; a time that is no time stays behind.
        e["26-12-24"] = "a\r\nb\r\nc\r\n";
        e["repeat.sch"] = "[Monday]\r\n2\r\nWake\r\n06:45\r\n[Tuesday]\r\n0\r\n"
                          "[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n"
                          "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n";
        // With one note and one weekly activity, this row also checks the singular wording of the
        // report beside the plural used for 0.
        QTest::newRow("a lone CR and LF, a line 07:75")
            << f << e << "1 day's note, 0 activities of today, 1 weekly activity.";
    }
    void anExportImportedBackGivesTheSameFiles() {
        // The alias Files is needed here: QFETCH is a macro, and the comma in QMap<QString,
        // QByteArray> would split its arguments.
        QFETCH(Files, files);
        QFETCH(Files, expected);
        QFETCH(QString, report);
        if (!moduleThere())
            return;
        // The round trip has to give the same files whether the notify setting is on or off at the
        // export.
        for (const bool alerts : {true, false}) {
            Importer a;
            for (auto it = files.begin(); it != files.end(); ++it)
                a.writeData(it.key(), it.value());
            a.start();
            // A click toggles the box, so it is clicked just when its state is not the wanted one.
            if (a.f().notify.checked() != alerts)
                a.f().notify.click();
            const QString out = a.services.applicationFolder() + "/out.ics";
            a.services.saveAnswer = out;
            a.f().exportCalendar.click();
            QVERIFY(QFileInfo::exists(out));

            Importer b;
            // The id is read from the first application after its export and written before the
            // second one starts, so that the second treats the notes in the file as its own
            // folder's.
            b.writeData("dayloom.ini",
                        "[calendar]\r\nfolderId=" +
                            a.f().preferences.text(program::kFolderIdKey).toLatin1() + "\r\n");
            b.start();
            b.services.openAnswer = out;
            b.f().importCalendar.click();
            QCOMPARE(b.services.openDialogs, QStringList{kBoxTitle});
            QCOMPARE(b.services.messages.back().title, kBoxTitle);
            // section('\n', 1, 1) is the second line of the box, where the counts stand.
            QCOMPARE(b.services.messages.back().text.section('\n', 1, 1), report);
            // Split into lines so that a failure points at the first line that differs; splitting
            // at LF loses nothing, so equal lists still mean equal bytes.
            for (auto it = expected.begin(); it != expected.end(); ++it)
                QCOMPARE(b.readData(it.key()).split('\n'), it.value().split('\n'));
            // The two blank notes of the first row must not be created. In the other rows these
            // names never occur, and the check holds by itself.
            for (const QString& name : {QStringLiteral("26-12-2"), QStringLiteral("26-12-3")})
                QVERIFY(!b.dataExists(name));

            // The same file again adds nothing; and the export of the import's folder, imported
            // back into it, neither.
            const auto after = folderFiles(b);
            b.f().importCalendar.click();
            QVERIFY(b.services.messages.back().text.contains(
                "0 days' notes, 0 activities of today, 0 weekly activities."));
            QVERIFY(folderFiles(b) == after);
            // The first application has so far been given a save path only; it needs an answer for
            // the open dialog too.
            a.services.openAnswer = out;
            const auto before = folderFiles(a);
            a.f().importCalendar.click();
            QVERIFY(a.services.messages.back().text.contains(
                "0 days' notes, 0 activities of today, 0 weekly activities."));
            QVERIFY(folderFiles(a) == before);
        }
    }

    // Files as other programs write them: each event where the rules put it, the others listed
    // with their reason; the second import of the file changes nothing. Run under
    // TZ=Europe/Berlin and TZ=America/New_York.
    void otherProgramsFilesGoWhereTheRulesSay() {
        if (!moduleThere())
            return;
        Importer a;
        // A note and a weekly line that are there beforehand, to show that the import adds to
        // them: the journal goes below Mine, and Swim is sorted in before Late.
        a.writeData("26-12-1", "Mine\r\n");
        a.writeData("repeat.sch", "[Monday]\r\n2\r\nLate\r\n23:00\r\n[Tuesday]\r\n0\r\n"
                                  "[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n"
                                  "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n");
        a.start();
        const QStringList head = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Other//EN"};
        // A zone whose name is not in the usual zone data, so its meaning has to come from these
        // rules: +01:00 from the last Sunday of October, +02:00 from the last Sunday of March. On
        // 23 December that is +01:00, the same as Europe/Berlin, which the check on Call uses.
        const QStringList windowsZone = {"BEGIN:VTIMEZONE",
                                         "TZID:W. Europe Standard Time",
                                         "BEGIN:STANDARD",
                                         "DTSTART:16010101T030000",
                                         "TZOFFSETFROM:+0200",
                                         "TZOFFSETTO:+0100",
                                         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10",
                                         "END:STANDARD",
                                         "BEGIN:DAYLIGHT",
                                         "DTSTART:16010101T020000",
                                         "TZOFFSETFROM:+0100",
                                         "TZOFFSETTO:+0200",
                                         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3",
                                         "END:DAYLIGHT",
                                         "END:VTIMEZONE"};
        // Wraps the given lines in a VEVENT with the UID and a fixed DTSTAMP; two calls with the
        // same UID make a series and its exception.
        const auto event = [](const QString& uid, const QStringList& lines) {
            return QStringList{"BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20261201T000000Z"} + lines +
                   QStringList{"END:VEVENT"};
        };
        QStringList file = head + windowsZone;
        // The doubled backslash puts a backslash and an n in the file, the calendar format's
        // escape for a line break, so the description becomes two lines of the note.
        file << QStringList{"BEGIN:VJOURNAL",
                            "UID:j1",
                            "DTSTAMP:20261201T000000Z",
                            "DTSTART;VALUE=DATE:20261201",
                            "SUMMARY:Journal",
                            "DESCRIPTION:first\\nsecond",
                            "END:VJOURNAL"};
        // DTEND is the first day no longer covered: this event is the 25th alone, and Trip below
        // covers the 28th, 29th and 30th.
        file << event("d1", {"DTSTART;VALUE=DATE:20261225", "DTEND;VALUE=DATE:20261226",
                             "SUMMARY:Christmas"});
        file << event("d2",
                      {"DTSTART;VALUE=DATE:20261228", "DTEND;VALUE=DATE:20261231", "SUMMARY:Trip"});
        // 1 January up to but not including 1 March is 59 days, over the limit of 31, so no day of
        // it gets a note.
        file << event(
            "d3", {"DTSTART;VALUE=DATE:20270101", "DTEND;VALUE=DATE:20270301", "SUMMARY:Winter"});
        file << event("z1", {"DTSTART;TZID=W. Europe Standard Time:20261223T150000",
                             "DTEND;TZID=W. Europe Standard Time:20261223T160000", "SUMMARY:Call"});
        // 23:00 in Tokyo is 14:00 UTC: 15:00 in Berlin, 09:00 in New York, and the 22nd in both.
        // That is the fixture's today, so the event becomes a line of today's schedule and not a
        // note.
        file << event("z2", {"DTSTART;TZID=Asia/Tokyo:20261222T230000", "SUMMARY:Tokyo"});
        file << event("u1", {"DTSTART:20261224T120000Z", "SUMMARY:Lunch"});
        file << event("f1", {"DTSTART:20261226T080000", "SUMMARY:Floating"});
        // A description folded as other programs fold it, inside a word.
        file << event("f2", {"DTSTART;VALUE=DATE:20261227", "SUMMARY:Folded",
                             "DESCRIPTION:a long li", " ne folded"});
        // 5 January 2026 is a Monday. BYDAY names two days, so this one event gives two weekly
        // activities in the report.
        file << event("w1", {"DTSTART;TZID=Europe/Berlin:20260105T070000",
                             "RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "SUMMARY:Swim"});
        // Monday 07:00 in Tokyo is Sunday evening in Berlin and New York.
        file << event("w9", {"DTSTART;TZID=Asia/Tokyo:20260105T070000",
                             "RRULE:FREQ=WEEKLY;BYDAY=MO", "SUMMARY:Tokyo call"});
        // Without BYDAY the weekday comes from DTSTART, here a Tuesday. As today is a Tuesday too,
        // Choir also shows up in today's schedule, though it is counted just as weekly.
        file << event("w2", {"DTSTART:20260106T180000", "RRULE:FREQ=WEEKLY", "SUMMARY:Choir"});
        file << event("w3", {"DTSTART:20260107T080000", "RRULE:FREQ=WEEKLY;INTERVAL=2",
                             "SUMMARY:Fortnightly"});
        file << event("w4",
                      {"DTSTART:20260107T080000", "RRULE:FREQ=WEEKLY;COUNT=5", "SUMMARY:Course"});
        // The 15th is one of the series' Thursdays, left out by EXDATE. A weekly line cannot hold
        // such a gap, so the series is refused.
        file << event("w5", {"DTSTART:20260108T080000", "RRULE:FREQ=WEEKLY;BYDAY=TH",
                             "EXDATE:20260115T080000", "SUMMARY:Excepted"});
        file << event("w6",
                      {"DTSTART:20260106T093000", "RRULE:FREQ=WEEKLY;BYDAY=TU", "SUMMARY:Standup"});
        // Same UID as the series above, with today's occurrence moved from 09:30 to 11:00. The
        // series is refused for its changed day, but the moved occurrence is taken as a single
        // activity of today.
        file << event(
            "w6", {"RECURRENCE-ID:20261222T093000", "DTSTART:20261222T110000", "SUMMARY:Standup"});
        // Starts on 4 January 2027, after the fixture's clock, while the next series ended before
        // it; both are refused, with reasons of their own.
        file << event("w7", {"DTSTART:20270104T080000", "RRULE:FREQ=WEEKLY", "SUMMARY:Later"});
        file << event("w8", {"DTSTART:20260101T080000", "RRULE:FREQ=WEEKLY;UNTIL=20260301T000000Z",
                             "SUMMARY:Ended"});
        file << event(
            "m1", {"DTSTART:20260130T080000", "RRULE:FREQ=MONTHLY;BYDAY=-1FR", "SUMMARY:Review"});
        // Begins in 1980 but is listed as a yearly repeat, not as before 2003; the one event under
        // that reason is Old.
        file << event("y1",
                      {"DTSTART;VALUE=DATE:19800315", "RRULE:FREQ=YEARLY", "SUMMARY:Birthday"});
        file << event("o1", {"DTSTART;VALUE=DATE:19990101", "SUMMARY:Old"});
        file << QStringList{"BEGIN:VTODO", "UID:t1", "DTSTAMP:20261201T000000Z", "SUMMARY:Taxes",
                            "END:VTODO"};
        file << "END:VCALENDAR";
        const QString box = a.import(ics(file));
        QCOMPARE(a.services.messages.back().title, kBoxTitle);
        // Nine notes: the journal, Christmas, three days of Trip, Call, Lunch, Floating and
        // Folded. Two for today: Tokyo and the moved Standup. Four weekly: Swim twice, Choir and
        // Tokyo call. The reasons stand in order of their text, where "weekly " with a space sorts
        // before "weekly," with a comma.
        QVERIFY2(box.contains("\n9 days' notes, 2 activities of today, 4 weekly activities; 11 "
                              "not imported: 1 before 2003 or after 2099, 1 monthly repeat, 1 "
                              "over more than 31 days, 1 repeats every 2 weeks, 1 task, 1 weekly "
                              "with a count, 2 weekly with changed or left-out days, 1 weekly, "
                              "ended, 1 weekly, starts in the future, 1 yearly repeat."),
                 qPrintable(box));
        QVERIFY(box.contains("\"Taxes\" (task)"));
        QVERIFY(box.contains("\"Standup\" (weekly with changed or left-out days)"));

        QCOMPARE(a.readData("26-12-1"), "Mine\r\nJournal\r\nfirst\r\nsecond\r\n");
        QCOMPARE(a.readData("26-12-25"), "Christmas\r\n");
        for (const char* day : {"26-12-28", "26-12-29", "26-12-30"})
            QCOMPARE(a.readData(day), "Trip\r\n");
        // The end day of Trip stays free, and the first day of Winter gets nothing.
        QVERIFY(!a.dataExists("26-12-31"));
        QVERIFY(!a.dataExists("27-1-1"));
        // Zones through the file's own VTIMEZONE, the zone data and UTC; a floating time and a
        // date as they stand.
        const QString call = here(QDate(2026, 12, 23), QTime(15, 0), "Europe/Berlin");
        // A timed event on a day other than today becomes a note line with the local time in front
        // of the title.
        QCOMPARE(a.readData("26-12-23"), (call + " Call\r\n").toLatin1());
        const QString lunch = here(QDate(2026, 12, 24), QTime(12, 0), "UTC");
        QCOMPARE(a.readData("26-12-24"), (lunch + " Lunch\r\n").toLatin1());
        QCOMPARE(a.readData("26-12-26"), "08:00 Floating\r\n");
        // Unfolding takes away the CR LF and the one space after it, so "li" and "ne" join with
        // nothing between them.
        QCOMPARE(a.readData("26-12-27"), "Folded\r\na long line folded\r\n");
        // Tokyo's 23:00 of the 22nd is the 22nd's afternoon here: today's schedule, with the
        // moved Standup of today, placed among the weekday's lines.
        const QString tokyo = here(QDate(2026, 12, 22), QTime(23, 0), "Asia/Tokyo");
        // Sorted at run time because Tokyo's place depends on the system's zone: 15:00 falls
        // between the others, 09:00 before them. Times in the form "HH:mm" sort correctly as text.
        QList<std::pair<QString, QString>> today = {
            {"11:00", "Standup"}, {tokyo, "Tokyo"}, {"18:00", "Choir"}};
        std::sort(today.begin(), today.end());
        QString acts, times;
        // Inside the loop a is the activity's title and hides the Importer of the same name.
        for (const auto& [t, a] : today) {
            acts += a + "\r\n";
            times += t + "\r\n";
        }
        // The 6 counts three titles and three times, all titles first.
        QCOMPARE(QString::fromLatin1(a.readData("today.sch")),
                 QString("2026-12-22\r\n6\r\n" + acts + times + "\r\n"));
        // Taken from the series' own start date in January. In Berlin it is 07:00 and in New York
        // 01:00, so under either zone Swim stays on its weekday and before Late at 23:00.
        const QString swim = here(QDate(2026, 1, 5), QTime(7, 0), "Europe/Berlin");
        QCOMPARE(QString::fromLatin1(a.readData("repeat.sch")),
                 QString("[Monday]\r\n4\r\nSwim\r\nLate\r\n" + swim +
                         "\r\n23:00\r\n[Tuesday]\r\n2\r\nChoir\r\n18:00\r\n[Wednesday]\r\n2\r\n"
                         "Swim\r\n" +
                         swim +
                         "\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n"
                         "[Sunday]\r\n2\r\nTokyo call\r\n" +
                         here(QDate(2026, 1, 5), QTime(7, 0), "Asia/Tokyo") + "\r\n"));
        // The editors show what the files now hold, and the new notes' days are red.
        QCOMPARE(a.f().Text3.text(), acts);

        // The refused events are listed again on the second run, although nothing is written.
        const auto after = folderFiles(a);
        const QString again = a.import(ics(file));
        QVERIFY2(again.contains("\n0 days' notes, 0 activities of today, 0 weekly activities; 11 "
                                "not imported"),
                 qPrintable(again));
        QVERIFY(folderFiles(a) == after);
    }

    // Invitations, a Latin-1 file, characters the code page cannot hold.
    void invitationsLatin1AndTheCodePage() {
        if (!moduleThere())
            return;
        Importer a;
        a.start();
        // METHOD:REQUEST is what marks the events of this file as invitations; the event itself is
        // an ordinary one that could otherwise become a note.
        const QByteArray invitation =
            ics({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:x", "METHOD:REQUEST", "BEGIN:VEVENT",
                 "UID:i1", "DTSTAMP:20261201T000000Z", "DTSTART:20261230T100000", "SUMMARY:Meeting",
                 "END:VEVENT", "END:VCALENDAR"});
        const auto before = folderFiles(a);
        QVERIFY(a.import(invitation).contains("1 not imported: 1 invitation."));
        QByteArray two = invitation;
        // Puts a second event in front of the closing line, to check the plural and that all
        // events of the file are refused.
        two.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:i2\r\nDTSTART:20261231T100000\r\n"
                                     "SUMMARY:Another\r\nEND:VEVENT\r\nEND:VCALENDAR");
        QVERIFY(a.import(two).contains("2 not imported: 2 invitations."));
        QVERIFY(folderFiles(a) == before);

        // A lone byte E9 before CR is not valid UTF-8, and the file is read as Latin-1. The
        // damaged file further down differs in that it also holds a proper two-byte UTF-8
        // character, and is refused.
        const QByteArray latin1 = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\n"
                                  "UID:l1\r\nDTSTAMP:20261201T000000Z\r\n"
                                  "DTSTART;VALUE=DATE:20261230\r\nSUMMARY:Caf\xe9\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n";
        a.import(latin1);
        // Expected through io::encode, because the note is stored in the folder's code page, not
        // in the encoding of the calendar file.
        QCOMPARE(a.readData("26-12-30"), io::encode(QString::fromUtf8("Caf\xc3\xa9\r\n")));

        // The first character takes three bytes in UTF-8; the second takes four and is a surrogate
        // pair in a QString. The pair has to count as one character and give one "?", hence 2 in
        // the report and not 3.
        const QByteArray wide =
            ics({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:x", "BEGIN:VEVENT", "UID:c1",
                 "DTSTAMP:20261201T000000Z", "DTSTART;VALUE=DATE:20261229",
                 QString::fromUtf8("SUMMARY:\xe2\x98\x83 and \xf0\x9d\x84\x9e"), "END:VEVENT",
                 "END:VCALENDAR"});
        // The data folder's code page here is an 8-bit one (a new folder takes the locale's):
        // it holds neither.
        if (io::representable(QString::fromUtf8("\xe2\x98\x83")))
            QSKIP("the notes' code page holds every character here");
        const QString box = a.import(wide);
        QVERIFY2(box.contains("2 characters that the notes' code page cannot hold became \"?\"."),
                 qPrintable(box));
        QCOMPARE(a.readData("26-12-29"), "? and ?\r\n");
        // The "?" text is what the note holds: the file again adds nothing.
        QVERIFY(a.import(wide).contains("0 days' notes"));
        QCOMPARE(a.readData("26-12-29"), "? and ?\r\n");
    }

    // This folder's note replaces only an empty note or its own text; another folder's export
    // never replaces a note: both are kept, and said.
    void anotherFoldersNoteIsKeptBesideTheNote() {
        if (!moduleThere())
            return;
        Importer a;
        a.writeData("dayloom.ini", "[calendar]\r\nfolderId=00000000000000aa\r\n");
        a.writeData("26-12-24", "Mine\r\n");
        a.writeData("26-12-25", "Ours\r\n");
        a.start();
        // The UID holds the day and the id of the folder that exported the note; the id decides
        // whether it counts as this folder's own. For such a note the text comes from DESCRIPTION:
        // the summary "s" appears in none of the results.
        const auto note = [](const char* day, const char* id, const char* text) {
            return QStringList{"BEGIN:VEVENT",
                               QString("UID:dayloom-note-%1-%2").arg(day, id),
                               "DTSTAMP:20261201T000000Z",
                               QString("DTSTART;VALUE=DATE:%1").arg(day),
                               "SUMMARY:s",
                               QString("DESCRIPTION:%1").arg(text),
                               "END:VEVENT"};
        };
        QStringList file = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:x"};
        // Three cases: another folder's note on a day that has one, this folder's note with a text
        // that differs from the present one, and this folder's note on an empty day. The first two
        // are kept beside the old text, which makes the "2 kept both".
        file << note("20261224", "00000000000000bb", "Theirs")
             << note("20261225", "00000000000000aa", "Ours changed")
             << note("20261226", "00000000000000aa", "New\\nlines") << "END:VCALENDAR";
        const QString box = a.import(ics(file));
        QVERIFY2(box.contains("3 days' notes, 0 activities of today, 0 weekly activities; 2 kept "
                              "both."),
                 qPrintable(box));
        QCOMPARE(a.readData("26-12-24"), "Mine\r\nTheirs\r\n");
        QCOMPARE(a.readData("26-12-25"), "Ours\r\nOurs changed\r\n");
        QCOMPARE(a.readData("26-12-26"), "New\r\nlines\r\n");
    }

    // An import taken back from Earlier Versions...: the versions it made are marked with it,
    // and its undo (after the guard's question about typed text) puts every file it changed
    // back, keeping what they held since as versions in turn.
    void anImportIsUndone() {
        if (!moduleThere())
            return;
        Importer a;
        a.services.state = a.services.applicationFolder() + "/state";
        a.writeData("26-12-24", "Mine\r\n");
        Form1& f = a.start();
        const auto event = [](const char* day, const char* text) {
            return QStringList{"BEGIN:VEVENT",
                               QString("UID:%1").arg(day),
                               "DTSTAMP:20261201T000000Z",
                               QString("DTSTART;VALUE=DATE:%1").arg(day),
                               QString("SUMMARY:%1").arg(text),
                               "END:VEVENT"};
        };
        QStringList file = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:x"};
        file << event("20261224", "Theirs") << event("20261225", "New") << "END:VCALENDAR";
        a.import(ics(file));
        QCOMPARE(a.readData("26-12-24"), "Mine\r\nTheirs\r\n");
        QCOMPARE(a.readData("26-12-25"), "New\r\n");
        // Opens 24 December in the editor, so that the typed text belongs to a note the undo is
        // going to change.
        for (int n = 1; n <= app::kDayCells; ++n)
            if (f.dayCell(n).caption() == "24")
                f.dayCell(n).click();
        f.Text2.setText("typed");
        // Cleared so that the guard's question and the undo's report are the two messages counted
        // below.
        a.services.messages.clear();
        // Discard lets the undo go ahead and drops "typed"; the version answer asks for the undo
        // with -1 as its row, as no single version is picked.
        a.services.answers = {ui::MessageResult::Discard};
        a.services.versionAnswer = {ui::VersionChoice::Action::UndoImport, -1};
        f.earlierVersions.click();
        const auto& box = a.services.versionBoxes.back();
        QCOMPARE(box.undoCaption, QStringLiteral("Undo the import of in.ics"));
        // One version of the 24th so far: the text from before the import.
        QCOMPARE(box.rows.size(), std::size_t(1));
        QVERIFY2(box.rows[0].computer.endsWith(", before the import of in.ics"),
                 qPrintable(box.rows[0].computer));
        QCOMPARE(a.services.messages.size(), std::size_t(2));
        QCOMPARE(a.services.messages[0].text,
                 QStringLiteral("The note for 24 December 2026 has changes that are not saved."));
        QCOMPARE(a.services.messages[1].text,
                 QStringLiteral("The import of in.ics was undone: 2 of 2 files are as they were "
                                "before it; what they held since is kept as earlier versions."));
        QCOMPARE(a.readData("26-12-24"), "Mine\r\n");
        QVERIFY(!a.dataExists("26-12-25"));
        // The open editor is loaded again from the restored file, so neither the imported nor the
        // typed text is left in it.
        QCOMPARE(f.Text2.text(), QStringLiteral("Mine\r\n"));
        // What the import wrote is a version now; its undo is offered no more.
        QCOMPARE(QDir(a.dataPath("history/26-12-24")).entryList(QDir::Files).size(), 2);
        QCOMPARE(QDir(a.dataPath("history/26-12-25")).entryList(QDir::Files).size(), 1);
        // The import's own record in the history folder is gone as well, which is why the next box
        // has an empty undo caption.
        QVERIFY(QDir(a.dataPath("history")).entryList({"import-*"}, QDir::Files).isEmpty());
        a.services.versionAnswer = {};
        f.earlierVersions.click();
        QCOMPARE(a.services.versionBoxes.back().undoCaption, QString());
    }

    // A damaged file is told with its first damaged line, as the file stores it, and nothing
    // is imported; so is a file over the limit.
    void aDamagedFileNamesItsLine_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        const QByteArray ok = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n";
        const QByteArray event = "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20261201T000000Z\r\n"
                                 "DTSTART;VALUE=DATE:20261230\r\nSUMMARY:A\r\nEND:VEVENT\r\n";
        QTest::newRow("no VCALENDAR") << QByteArray(event) << "line 1: BEGIN:VEVENT outside a";
        QTest::newRow("END that does not pair")
            << QByteArray(ok + "BEGIN:VEVENT\r\nUID:a\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
            << "line 6: END:VTODO where END:VEVENT belongs";
        // Told at the BEGIN left open, not at the end of the file; the calendar is open too, but
        // the innermost block is the one named.
        QTest::newRow("BEGIN that never ends")
            << QByteArray(ok + event + "BEGIN:VEVENT\r\nUID:b\r\n")
            << "line 10: BEGIN:VEVENT that never ends";
        QTest::newRow("a line that is no property")
            << QByteArray(ok + event +
                          "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY no colon\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << "line 12: a line that is not NAME:value";
        QTest::newRow("folded lines count as stored")
            << QByteArray(ok + "BEGIN:VEVENT\r\nDESCRIPTION:a\r\n b\r\n c\r\nUID;X=\"open:v\r\n"
                               "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << "line 8: a line that is not NAME:value";
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray(ok + "BEGIN:VEVENT\r\nSUMMARY:caf\xc3\xa9\r\nDESCRIPTION:\xff\r\n"
                               "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << "line 6: bytes that are not UTF-8";
        // Only the start of the message is compared, since the reason after the line number comes
        // from the library.
        QTest::newRow("a value the library rejects")
            << QByteArray(ok + event +
                          "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20261201T000000Z\r\n"
                          "DTSTART:not a date\r\nSUMMARY:B\r\nEND:VEVENT\r\n"
                          "END:VCALENDAR\r\n")
            << "line 13: ";
    }
    void aDamagedFileNamesItsLine() {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        if (!moduleThere())
            return;
        Importer a;
        // The same day as the good event that precedes the damage in several rows. If the import
        // wrote what it had read up to the damage, this note would change and the snapshots would
        // differ.
        a.writeData("26-12-30", "Mine\r\n");
        a.start();
        const auto before = folderFiles(a);
        const QString box = a.import(file);
        QVERIFY2(box.contains("The file is damaged at " + told), qPrintable(box));
        QVERIFY(box.endsWith("Nothing was imported."));
        QVERIFY(folderFiles(a) == before);
    }
    void aFileOverTheLimitIsRefused() {
        if (!moduleThere())
            return;
        Importer a;
        a.start();
        const QString path = a.services.applicationFolder() + "/big.ics";
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write("BEGIN:VCALENDAR\r\n");
        // Growing the file by resize() gives 64 MiB and one byte without writing them all. The
        // first line is a valid beginning, so the size is what the refusal rests on.
        QVERIFY(big.resize(qint64(64) * 1024 * 1024 + 1));
        big.close();
        const auto before = folderFiles(a);
        a.services.openAnswer = path;
        a.f().importCalendar.click();
        const QString box = a.services.messages.back().text;
        QVERIFY2(box.contains("cannot be read") && box.endsWith("Nothing was imported."),
                 qPrintable(box));
        QVERIFY(folderFiles(a) == before);
    }

    // The editors are asked first: Cancel calls the import off before its dialog.
    void unsavedTextIsAskedAboutFirst() {
        // No check for the module here: the import is called off before a file is chosen, so
        // nothing has to be parsed.
        Importer a;
        a.start();
        for (int n = 1; n <= app::kDayCells; ++n)
            if (a.f().dayCell(n).caption() == "24") {
                a.f().dayCell(n).click();
                break;
            }
        a.f().Text2.setText("typed");
        a.services.messages.clear();
        a.services.answers.push_back(ui::MessageResult::Cancel);
        // This file is never created; the empty openDialogs below shows that the dialog was not
        // reached to give the answer.
        a.services.openAnswer = a.services.applicationFolder() + "/none.ics";
        a.f().importCalendar.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.contains("not saved"));
        QVERIFY(a.services.openDialogs.isEmpty());
        // Cancel has to leave the typed text in the editor, still unsaved.
        QCOMPARE(a.f().Text2.text(), "typed");
    }
};

// The guiless main creates a QCoreApplication, which applicationDirPath() in moduleThere() needs.
// The .moc file is included after it because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(CalendarImport)
#include "tst_calendar_import.moc"
