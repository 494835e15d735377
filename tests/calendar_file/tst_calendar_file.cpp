/*
 * Checks how a data folder becomes an iCalendar file, on two levels. The first tests hand
 * FolderSource values to mapFolder and have the engine write the result, which is compared as text
 * or by its meaning. The later ones put real files in a fixture's folder, start the program and
 * use its export and publish commands. The writing engine sits in a module loaded at run time, so
 * most tests probe for it first and return early without it. Stable bytes matter throughout:
 * identifiers and stamps come from the folder and not from the moment of writing.
 */
#include "app_fixture.h"
#include "ical/calendar_engine.h"
#include "io/code_page.h"
#include "program/calendar_file.h"
#include "program/calendar_mapping.h"
#include "program/preferences_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

namespace {

using program::FolderSource;
using program::MappingReport;

// A fixed UTC moment, so the expected texts can spell it out as 20260301T080910Z.
const QDateTime kStamp(QDate(2026, 3, 1), QTime(8, 9, 10), Qt::UTC);

// The module, as the build places it: a test that cannot load it cannot run.
const ical::Engine* engineOrSkip(ical::EngineModule& m) {
    // Gives null when the module cannot be loaded, and the reason is then in why(). This helper
    // cannot end the calling test, so a caller has to check for null before using the engine.
    const ical::Engine* e = m.engine();
    if (!e) {
        std::printf("SKIP: the calendar module is not there: %s\n", qPrintable(m.why()));
        std::fflush(stdout);
    }
    return e;
}

// A folder with a fixed id and date but no notes and no activities; each test adds just what it is
// about.
FolderSource baseSource() {
    FolderSource s;
    s.folderId = QStringLiteral("0123456789abcdef");
    s.zone = QStringLiteral("Europe/Berlin");
    s.version = QStringLiteral("1.0");
    // A Tuesday.
    s.today = QDate(2026, 12, 22);
    s.weeklyModified = kStamp;
    // One minute later than the weekly stamp, so the output shows which of the two an event took:
    // 080910 for the repeating ones, 081010 for today's.
    s.todaysModified = kStamp.addSecs(60);
    return s;
}

// The lines of the events, unfolded, each ended by a line feed for reading; the calendar's
// head and its zone apart.
QString eventLines(const QByteArray& ics) {
    QByteArray b = ics;
    // A folded line goes on after CR LF and one space; removing these three octets joins it again.
    b.replace("\r\n ", "");
    const qsizetype from = b.indexOf("BEGIN:VEVENT");
    const qsizetype to = b.lastIndexOf("END:VCALENDAR");
    // A calendar without events gives an empty text, which is what the row for the empty folder
    // expects.
    if (from < 0)
        return {};
    return QString::fromUtf8(b.mid(from, to - from)).replace(QStringLiteral("\r\n"), "\n");
}

// Every line ends in CR LF, holds at most 75 octets and is whole UTF-8 on its own.
void checkLines(const QByteArray& ics) {
    // A failed check leaves this helper alone: the test is marked as failed, but its caller
    // carries on with the next statement.
    QVERIFY(ics.endsWith("\r\n"));
    // The final CR LF is cut off before splitting, so no empty piece follows it. The last line
    // therefore has no CR, which is why the check below lets it pass.
    const QList<QByteArray> lines = ics.chopped(2).split('\n');
    for (const QByteArray& raw : lines) {
        QVERIFY2(raw.endsWith('\r') || raw == lines.last(), raw.constData());
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        QVERIFY2(!line.contains('\r'), line.constData());
        // The limit counts octets and leaves out the line break, so a letter with an accent takes
        // two of the 75.
        QVERIFY2(line.size() <= 75, line.constData());
        // A character cut in two decodes to replacement characters, which encode to other octets,
        // so the round trip exposes a fold inside a character.
        QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line.constData());
    }
}

// The two texts are read in parallel: the first line of times belongs to the first activity, and
// so on.
schedule::Columns columns(const QString& activities, const QString& times) {
    return {activities, times};
}

QString alarms(const QString& activity, int warn) {
    // One alarm goes off at the start of the event; a warning time adds a second one before it, so
    // 10 gives TRIGGER:-PT10M.
    QString a = QStringLiteral("BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:PT0M\nDESCRIPTION:%1\n"
                               "END:VALARM\n")
                    .arg(activity);
    if (warn > 0)
        a += QStringLiteral("BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT%1M\nDESCRIPTION:%2\n"
                            "END:VALARM\n")
                 .arg(warn)
                 .arg(activity);
    return a;
}

QString repeatEvent(const QString& uid, const QString& start, const QString& duration,
                    const QString& day, const QString& summary, const QString& extra = {}) {
    // The event is left open, without END:VEVENT, so that callers can put alarms before the end.
    // The extra text goes in ahead of the summary and must bring its own line feed.
    return QStringLiteral("BEGIN:VEVENT\nUID:%1\nDTSTAMP:20260301T080910Z\n"
                          "LAST-MODIFIED:20260301T080910Z\nDTSTART;TZID=Europe/Berlin:%2\n"
                          "DURATION:%3\nRRULE:FREQ=WEEKLY;BYDAY=%4\n%5SUMMARY:%6\n")
        .arg(uid, start, duration, day, extra, summary);
}

} // namespace

// Lets a FolderSource travel through a test table's column and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FolderSource)

class CalendarFile : public QObject {
    Q_OBJECT
private slots:
    // The mapping as the module writes it: each row a folder and the events it gives.
    void theFolderMapsToItsEvents_data() {
        QTest::addColumn<FolderSource>("source");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("report");

        FolderSource s = baseSource();
        QTest::newRow("an empty folder")
            << s << QString() << "0 notes, 0 weekly activities, 0 activities of today.";

        s = baseSource();
        s.notes = {{QDate(2026, 12, 24), QStringLiteral("Presents\r\n\r\nwrap them\r\n"), kStamp}};
        // A note is an event of a whole day, and DTEND names the first day after it, so the 24th
        // ends on the 25th. The empty line inside the text is kept as an escaped line break, while
        // the break at its end is dropped.
        const QString note =
            "BEGIN:VEVENT\nUID:dayloom-note-20261224-0123456789abcdef\n"
            "DTSTAMP:20260301T080910Z\nLAST-MODIFIED:20260301T080910Z\n"
            "DTSTART;VALUE=DATE:20261224\nDTEND;VALUE=DATE:20261225\nSUMMARY:Presents\n"
            "DESCRIPTION:Presents\\n\\nwrap them\nCATEGORIES:Dayloom note\n"
            "TRANSP:TRANSPARENT\nEND:VEVENT\n";
        QTest::newRow("one note") << s << note
                                  << "1 notes, 0 weekly activities, 0 activities of today.";

        s = baseSource();
        // The summary is the first line with something in it, here "a", but the description keeps
        // the blank lines before it. CR, LF and CR LF each become one escaped line break. The
        // second note holds nothing but a line break, so it gives no event and is counted as left
        // out.
        s.notes = {{QDate(2003, 1, 1), QStringLiteral("\r\n  \r\na\rb\nc, d; e\\\r\n"), kStamp},
                   {QDate(2026, 12, 31), QStringLiteral("\r\n"), kStamp}};
        QTest::newRow("a lone CR and LF, blank first lines, an empty note")
            << s
            << "BEGIN:VEVENT\nUID:dayloom-note-20030101-0123456789abcdef\n"
               "DTSTAMP:20260301T080910Z\nLAST-MODIFIED:20260301T080910Z\n"
               "DTSTART;VALUE=DATE:20030101\nDTEND;VALUE=DATE:20030102\nSUMMARY:a\n"
               "DESCRIPTION:\\n  \\na\\nb\\nc\\, d\\; e\\\\\nCATEGORIES:Dayloom note\n"
               "TRANSP:TRANSPARENT\nEND:VEVENT\n"
            << "1 notes, 0 weekly activities, 0 activities of today.\n\nLeft out: 1 empty "
               "notes (nothing to show).";

        s = baseSource();
        s.notify = false;
        // weekly[0] is Monday. An event lasts until the next later time, but at least 15 minutes
        // and at most an hour: Wake has 10 minutes and gets PT15M, and both Gym lines look ahead
        // to 23:50 and get PT1H. The second Gym at the same time needs "-2" in its UID to stay
        // distinct.
        s.weekly[0] =
            columns("Wake\r\nGym\r\nGym\r\nLate\r\n", "06:45\r\n06:55\r\n06:55\r\n23:50\r\n");
        // weekly[6] is Sunday. 07:75 is no time of day, so Odd is left out and counted, while Rest
        // keeps its own time.
        s.weekly[6] = columns("Odd\r\nRest\r\n", "07:75\r\n10:00\r\n");
        QTest::newRow("the repeating schedule, alerts off, a line 07:75")
            << s
            << repeatEvent("dayloom-repeat-mo-0645-" + program::activityHash("Wake") +
                               "-0123456789abcdef",
                           "20030106T064500", "PT15M", "MO", "Wake") +
                   "END:VEVENT\n" +
                   repeatEvent("dayloom-repeat-mo-0655-" + program::activityHash("Gym") +
                                   "-0123456789abcdef",
                               "20030106T065500", "PT1H", "MO", "Gym") +
                   "END:VEVENT\n" +
                   repeatEvent("dayloom-repeat-mo-0655-" + program::activityHash("Gym") +
                                   "-2-0123456789abcdef",
                               "20030106T065500", "PT1H", "MO", "Gym") +
                   "END:VEVENT\n" +
                   repeatEvent("dayloom-repeat-mo-2350-" + program::activityHash("Late") +
                                   "-0123456789abcdef",
                               "20030106T235000", "PT1H", "MO", "Late") +
                   "END:VEVENT\n" +
                   repeatEvent("dayloom-repeat-su-1000-" + program::activityHash("Rest") +
                                   "-0123456789abcdef",
                               "20030105T100000", "PT1H", "SU", "Rest") +
                   "END:VEVENT\n"
            << "0 notes, 5 weekly activities, 0 activities of today.\n\nLeft out: 1 "
               "activities whose time is no time of day.";

        // Both values give the same events; 0 leaves one alarm in each and 10 gives two.
        for (const int warn : {0, 10}) {
            s = baseSource();
            s.warnMinutes = warn;
            s.weekly[1] = columns("Gym\r\n", "07:30\r\n");
            // The date in the source is a Tuesday, so this list replaces weekly[1] on that day.
            // The weekly Gym gets an EXDATE for 22 December at 07:30, and the day's own lines
            // become single events. Dentist lasts 20 minutes, up to Gym at 07:20.
            s.todays = columns("Dentist\r\nGym\r\n", "07:00\r\n07:20\r\n");
            const QString tail = "-0123456789abcdef";
            QTest::newRow(
                qPrintable(QStringLiteral("a day whose schedule differs, warn %1").arg(warn)))
                << s
                << repeatEvent("dayloom-repeat-tu-0730-" + program::activityHash("Gym") + tail,
                               "20030107T073000", "PT1H", "TU", "Gym",
                               "EXDATE;TZID=Europe/Berlin:20261222T073000\n") +
                       alarms("Gym", warn) + "END:VEVENT\n" +
                       "BEGIN:VEVENT\nUID:dayloom-today-20261222-0700-" +
                       program::activityHash("Dentist") + tail +
                       "\nDTSTAMP:20260301T081010Z\nLAST-MODIFIED:20260301T081010Z\n"
                       "DTSTART;TZID=Europe/Berlin:20261222T070000\nDURATION:PT20M\n"
                       "SUMMARY:Dentist\n" +
                       alarms("Dentist", warn) + "END:VEVENT\n" +
                       "BEGIN:VEVENT\nUID:dayloom-today-20261222-0720-" +
                       program::activityHash("Gym") + tail +
                       "\nDTSTAMP:20260301T081010Z\nLAST-MODIFIED:20260301T081010Z\n"
                       "DTSTART;TZID=Europe/Berlin:20261222T072000\nDURATION:PT1H\n"
                       "SUMMARY:Gym\n" +
                       alarms("Gym", warn) + "END:VEVENT\n"
                << "0 notes, 1 weekly activities, 2 activities of today.";
        }

        s = baseSource();
        s.notify = false;
        s.weekly[1] = columns("Gym\r\n", "07:30\r\n");
        // An equal list for today is no exception: the weekly event stands without an EXDATE and
        // no single events are written, so the report counts 0 for today.
        s.todays = s.weekly[1];
        QTest::newRow("today's schedule as the weekday's")
            << s
            << repeatEvent("dayloom-repeat-tu-0730-" + program::activityHash("Gym") +
                               "-0123456789abcdef",
                           "20030107T073000", "PT1H", "TU", "Gym") +
                   "END:VEVENT\n"
            << "0 notes, 1 weekly activities, 0 activities of today.";
    }
    void theFolderMapsToItsEvents() {
        QFETCH(FolderSource, source);
        QFETCH(QString, events);
        QFETCH(QString, report);
        ical::EngineModule module(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        const ical::Engine* engine = engineOrSkip(module);
        if (!engine)
            return;
        MappingReport r;
        // mapFolder fills r while it builds the calendar, so the report can be read once this line
        // has run.
        const QByteArray ics = engine->write(program::mapFolder(source, r));
        checkLines(ics);
        // Compared as lists of lines, so a failure gives the index of the first line that differs
        // and not two long texts.
        QCOMPARE(eventLines(ics).split(QLatin1Char('\n')), events.split(QLatin1Char('\n')));
        QCOMPARE(r.words(), report);
        QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\nPRODID:-//Dayloom//Dayloom 1.0//EN\r\n"
                               "VERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
        // The zone is written once however many events refer to it, and also for a folder that
        // gives no events.
        QCOMPARE(ics.count("BEGIN:VTIMEZONE"), 1);
        // The engine must be able to read back what it wrote; a null meaning would say that it
        // could not.
        QVERIFY(!engine->meaning(ics).isNull());
    }

    // A long note of characters of four octets: folded at 75 octets, never inside one, and the
    // summary cut at 80 characters.
    void aLongNoteIsFoldedBetweenCharacters() {
        ical::EngineModule module(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        const ical::Engine* engine = engineOrSkip(module);
        if (!engine)
            return;
        FolderSource s = baseSource();
        // The character U+1D11E: four octets in UTF-8 and two units in a QString, so a cut that
        // counts octets or units instead of characters shows up.
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
        const QString text = QStringLiteral("ab") + clef.repeated(16 * 1024) + "\r\n";
        s.notes = {{QDate(2026, 5, 1), text, kStamp}};
        MappingReport r;
        const QByteArray ics = engine->write(program::mapFolder(s, r));
        checkLines(ics);
        const QString lines = eventLines(ics);
        // "ab" and 78 clefs make 80 characters. Counting QString units, the same limit would have
        // kept just 39 clefs.
        QVERIFY(lines.contains("\nSUMMARY:ab" + clef.repeated(78) + "\n"));
        QVERIFY(lines.contains("\nDESCRIPTION:ab" + clef.repeated(16 * 1024) + "\n"));
    }

    // The file's meaning leaves out what changes without the files changing.
    void theMeaningLeavesOutStampsProductAndZone() {
        ical::EngineModule module(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        const ical::Engine* engine = engineOrSkip(module);
        if (!engine)
            return;
        FolderSource s = baseSource();
        s.notes = {{QDate(2026, 12, 24), QStringLiteral("x\r\n"), kStamp}};
        MappingReport r;
        const QByteArray a = engine->write(program::mapFolder(s, r));
        // The version reaches the file in PRODID, and the note's time reaches its stamps. Both
        // change here, so the bytes differ while the meaning must not.
        s.version = QStringLiteral("2.0");
        s.notes[0].modified = kStamp.addDays(3);
        const QByteArray b = engine->write(program::mapFolder(s, r));
        QVERIFY(a != b);
        QCOMPARE(engine->meaning(a), engine->meaning(b));
        s.notes[0].text = QStringLiteral("y\r\n");
        QVERIFY(engine->meaning(engine->write(program::mapFolder(s, r))) != engine->meaning(a));
        // Null stands for input that cannot be read as a calendar, and empty input counts as such.
        QVERIFY(engine->meaning("not a calendar").isNull());
        QVERIFY(engine->meaning(QByteArray()).isNull());
        QVERIFY(engine->knowsZone("UTC"));
        QVERIFY(!engine->knowsZone("Nowhere/Never"));
    }

    void timesAndFirstDays_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("time");
        QTest::newRow("a time") << "07:30"
                                << "07:30";
        QTest::newRow("midnight") << "00:00"
                                  << "00:00";
        QTest::newRow("the last minute") << "23:59"
                                         << "23:59";
        // A time needs two digits, a colon and two digits, from 00:00 to 23:59. There is no
        // carrying over, so 07:75 does not turn into 08:15.
        QTest::newRow("minutes past the hour") << "07:75"
                                               << "";
        QTest::newRow("hour 24") << "24:00"
                                 << "";
        QTest::newRow("one digit") << "7:30"
                                   << "";
        QTest::newRow("blank") << " 07:30"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void timesAndFirstDays() {
        QFETCH(QString, line);
        QFETCH(QString, time);
        const auto t = program::timeOfDay(line);
        QCOMPARE(t ? t->toString("HH:mm") : QString(), time);
        // 2003-01-01 was a Wednesday.
        QCOMPARE(program::firstWeekday(3), QDate(2003, 1, 1));
        // The first such weekday on or after 1 January 2003. The Monday of that same week is 30
        // December 2002, so the answer is 6 January.
        QCOMPARE(program::firstWeekday(1), QDate(2003, 1, 6));
        QCOMPARE(program::firstWeekday(2), QDate(2003, 1, 7));
    }

    // The folder's files through the program: the export's dialog, its file and its box; the
    // same bytes for an unchanged folder and for a copy of it, as a sync program keeps one.
    void anExportOfTheFolderIsAPureFunctionOfItsFiles() {
        AppFixture a;
        // The files have to be in place before the start, so that the program opens on them.
        writeFolder(a);
        a.start();
        ical::EngineModule probe(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        if (!engineOrSkip(probe))
            return;
        const QString out = a.services.applicationFolder() + "/out.ics";
        // Stands for the path the user would pick in the save dialog.
        a.services.saveAnswer = out;
        a.f().exportCalendar.click();
        QCOMPARE(a.services.saveDialogs, QStringList{"Export to iCalendar"});
        // The counts follow from writeFolder: two notes, Gym and Run from the week, Dentist for
        // today, and Odd left out for its 07:75.
        QCOMPARE(a.services.messages.back().text,
                 "Written to " + QDir::toNativeSeparators(out) +
                     ":\n2 notes, 2 weekly activities, 1 activities of today.\n\nLeft out: 1 "
                     "activities whose time is no time of day.");
        const QByteArray first = readAll(out);
        const QString id = a.f().preferences.text(program::kFolderIdKey);
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(id).hasMatch());
        // The id is stored in the folder itself, so later exports, and a copy of the folder, give
        // events the same UIDs.
        QVERIFY(a.readData("dayloom.ini").contains("folderId=" + id.toLatin1()));
        QVERIFY(first.contains(("UID:dayloom-note-20261224-" + id).toLatin1()));
        // The note's code page, in UTF-8.
        QVERIFY(first.contains(("SUMMARY:" + io::decode("caf\xe9 \xe4")).toUtf8()));

        a.f().exportCalendar.click();
        QCOMPARE(readAll(out), first);

        // Another computer: the folder copied with its files' times and its dayloom.ini.
        AppFixture b;
        // Has to come before the second start: without the copied dayloom.ini the program would
        // have no stored id to use, and with new file times the stamps would differ.
        copyFolder(a.services.dataFolder(), b.services.dataFolder());
        b.start();
        b.services.saveAnswer = b.services.applicationFolder() + "/out.ics";
        b.f().exportCalendar.click();
        // Compared line by line, so a difference names its line.
        QCOMPARE(readAll(b.services.saveAnswer).split('\n'), first.split('\n'));

        // A cancelled dialog writes nothing; a folder where the file should be is told.
        a.services.saveAnswer.clear();
        // An empty answer stands for a cancelled dialog, after which the number of message boxes
        // must not grow.
        const auto boxes = a.services.messages.size();
        a.f().exportCalendar.click();
        QCOMPARE(a.services.messages.size(), boxes);
        // A folder under the chosen name makes opening the file for writing fail on any platform.
        // It must still be a folder afterwards.
        QDir().mkpath(a.services.applicationFolder() + "/taken.ics");
        a.services.saveAnswer = a.services.applicationFolder() + "/taken.ics";
        a.f().exportCalendar.click();
        QVERIFY(a.services.messages.back().text.contains("could not be written"));
        QVERIFY(QFileInfo(a.services.saveAnswer).isDir());
    }

    // The calendar the readers' test reads with other programs' parsers (calendar_readers.py):
    // written only when it names the file.
    void writesTheReadersSample() {
        const QString path = qEnvironmentVariable("DAYLOOM_ICS_SAMPLE");
        if (path.isEmpty())
            QSKIP("only for the readers' test");
        ical::EngineModule module(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        const ical::Engine* engine = engineOrSkip(module);
        // Here a missing module is a failure and not a skip, since whoever set the variable is
        // waiting for the file.
        QVERIFY(engine);
        FolderSource s = baseSource();
        s.warnMinutes = 10;
        // Chosen to give a reader varied work: a long first line with characters of two and four
        // octets that has to be folded, and notes out of date order.
        s.notes = {{QDate(2026, 12, 24),
                    QString::fromUtf8("Cl\xC3\xA9 \xF0\x9D\x84\x9E").repeated(30) + "\r\n", kStamp},
                   {QDate(2026, 7, 6), QStringLiteral("Summer\r\n"), kStamp},
                   {QDate(2003, 1, 1), QStringLiteral("First\r\n"), kStamp}};
        // Late begins at 23:50 and so runs past midnight. Today's list below differs from
        // Tuesday's, which adds an exception to Run.
        s.weekly[0] = columns("Wake\r\nGym\r\nLate\r\n", "06:45\r\n07:30\r\n23:50\r\n");
        s.weekly[1] = columns("Run\r\n", "07:00\r\n");
        s.weekly[6] = columns("Brunch\r\n", "11:00\r\n");
        s.todays = columns("Dentist\r\n", "09:00\r\n");
        MappingReport r;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(engine->write(program::mapFolder(s, r)));
    }

    // A missing module is told, and nothing is written.
    void aMissingModuleIsTold() {
        const QByteArray kept = qgetenv("DAYLOOM_MODULE_DIR");
        // The variable is gone while the fixture is built and started, and is put back before the
        // export, because later tests in this process need it to find the module.
        qunsetenv("DAYLOOM_MODULE_DIR");
        AppFixture a;
        a.start();
        qputenv("DAYLOOM_MODULE_DIR", kept);
        a.services.saveAnswer = a.services.applicationFolder() + "/out.ics";
        a.f().exportCalendar.click();
        QVERIFY(a.services.messages.back().text.startsWith(
            "The iCalendar module could not be loaded:\n" + ical::moduleFileName() +
            " was not found in "));
        QVERIFY(!QFileInfo::exists(a.services.saveAnswer));
        a.f().publishCalendar.click();
        // Switching publishing on without the module must leave no file behind either.
        QVERIFY(!a.dataExists("dayloom.ics"));
    }

    // Publish: on at once, then a few ticks after the program's own save, never after another
    // program's change, and an equal file is left as it is.
    void thePublishedFileFollowsTheProgramsOwnSaves() {
        AppFixture a;
        writeFolder(a);
        a.start();
        ical::EngineModule probe(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        if (!engineOrSkip(probe))
            return;
        QVERIFY(!a.f().publishCalendar.checked());
        // Switching publishing on writes the file at once, without waiting for a tick, and the
        // choice is kept in dayloom.ini.
        a.f().publishCalendar.click();
        QVERIFY(a.f().publishCalendar.checked());
        QVERIFY(a.readData("dayloom.ini").contains("publish=true"));
        const QByteArray first = a.readData("dayloom.ics");
        // These two properties suggest to a subscribed calendar how often to fetch the file again,
        // here hourly.
        QVERIFY(
            first.contains("\r\nREFRESH-INTERVAL;VALUE=DURATION:PT1H\r\nX-PUBLISHED-TTL:PT1H\r\n"));
        QVERIFY(first.contains("SUMMARY:Presents"));

        // An equal file written by another computer (its own stamps) stays.
        QByteArray other = first;
        other.replace("DTSTAMP:", "DTSTAMP:1").replace("Dayloom 1.0", "Dayloom 0.9");
        other.replace("DTSTAMP:12", "DTSTAMP:20");
        a.writeData("dayloom.ics", other);
        tick(a, 5);
        QCOMPARE(a.readData("dayloom.ics"), other);

        // Another program's change of a note is not published.
        a.writeData("26-12-24", "Changed elsewhere\r\n");
        changedOutside(a.f());
        tick(a, 5);
        QCOMPARE(a.readData("dayloom.ics"), other);

        // The program's own save is, within a few ticks.
        a.f().dayCell(dayCellOf(a, 25)).click();
        a.f().Text2.setText("Boxing day");
        a.f().Command1.click();
        // Stops one tick short of the delay, where the old file must still be there; the next
        // single tick writes the new one. Together the two checks fix the delay exactly.
        tick(a, program::kPublishAfterTicks - 1);
        QCOMPARE(a.readData("dayloom.ics"), other);
        tick(a, 1);
        const QByteArray saved = a.readData("dayloom.ics");
        QVERIFY(saved.contains("SUMMARY:Boxing day"));
        // Publishing takes in the whole folder, so the change from outside goes along with the
        // program's own save.
        QVERIFY(saved.contains("SUMMARY:Changed elsewhere"));

        // Off: a save no longer writes it.
        a.f().publishCalendar.click();
        QVERIFY(!a.f().publishCalendar.checked());
        // The 25th is still selected, so this second save goes to the same note and would alter
        // the file if publishing were still on.
        a.f().Text2.setText("Boxing day, later");
        a.f().Command1.click();
        tick(a, 5);
        QCOMPARE(a.readData("dayloom.ics"), saved);
    }

    // The midnight renewal brings the file to the new day: yesterday's exception goes.
    void theMidnightRenewalPublishesTheNewDay() {
        // Three seconds before midnight on the Tuesday that today.sch names, so its list still
        // applies at the start.
        AppFixture a(QDateTime(QDate(2026, 12, 22), QTime(23, 59, 57)));
        writeFolder(a);
        // Publishing is already on in the settings, so the test needs no click that would write
        // the file at once.
        a.writeData("dayloom.ini", "[calendar]\r\npublish=true\r\n");
        a.start();
        ical::EngineModule probe(ical::moduleFolders(QCoreApplication::applicationDirPath()));
        if (!engineOrSkip(probe))
            return;
        tick(a, 5);
        // A start changes nothing: no file is made.
        QVERIFY(!a.dataExists("dayloom.ics"));
        QVERIFY(a.f().publishCalendar.checked());
        // The clock is moved by hand, and the ticks then let the program notice the new date. The
        // extra tick allows for the one that does the noticing.
        a.services.clock = QDateTime(QDate(2026, 12, 23), QTime(0, 0, 1));
        tick(a, program::kPublishAfterTicks + 1);
        const QByteArray renewed = a.readData("dayloom.ics");
        QVERIFY(!renewed.isEmpty());
        // today.sch belongs to the 22nd. On the 23rd neither its single event nor the exception it
        // caused for Run has a place in the file.
        QVERIFY(!renewed.contains("EXDATE"));
        QVERIFY(!renewed.contains("dayloom-today-"));
    }

private:
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so tests that look for content in it fail
        // instead of stopping here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void tick(AppFixture& a, int n) {
        // Fires the form's timer directly, so the tests count ticks and do not wait for real time.
        for (int i = 0; i < n; ++i)
            a.f().Timer1.fire();
    }
    static int dayCellOf(AppFixture& a, int day) {
        for (int n = 1; n <= app::kDayCells; ++n)
            if (a.f().dayCell(n).caption() == QString::number(day))
                return n;
        return 1;
    }
    // Two notes (one in the code page), a repeating schedule with a line 07:75, and today's
    // schedule (the fixture's clock: Tuesday 2026-12-22) changed for the day.
    static void writeFolder(AppFixture& a) {
        // A note's file name is its date with a two-digit year and no leading zeros, so 1 December
        // is 26-12-1.
        a.writeData("26-12-24", "Presents\r\n");
        a.writeData("26-12-1", "caf\xe9 \xe4\r\n");
        // The number under a weekday counts lines, not activities: 4 means two activities followed
        // by their two times, and 0 means an empty day.
        a.writeData("repeat.sch",
                    "[Monday]\r\n4\r\nGym\r\nOdd\r\n06:30\r\n07:75\r\n[Tuesday]\r\n"
                    "2\r\nRun\r\n07:00\r\n[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n"
                    "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n");
        // The first line names the day the list is for. Dentist at 09:00 differs from Tuesday's
        // Run at 07:00, so the export has an exception to write.
        a.writeData("today.sch", "2026-12-22\r\n2\r\nDentist\r\n09:00\r\n");
    }
    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString target = to + "/" + info.fileName();
            // QFile::copy does not overwrite, so this relies on the target folder not holding a
            // file of that name yet.
            QFile::copy(info.filePath(), target);
            QFile copy(target);
            copy.open(QIODevice::ReadWrite);
            // A copy may get the time of copying, so the source's time is set on it afterwards,
            // which needs the file to be open. The stamps in the export come from these times.
            copy.setFileTime(info.lastModified().toUTC(), QFileDevice::FileModificationTime);
        }
    }
};

QTEST_GUILESS_MAIN(CalendarFile)
#include "tst_calendar_file.moc"
