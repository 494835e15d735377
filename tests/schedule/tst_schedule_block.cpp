/*
 * Exercises the text format of schedules without any window: reading a counted block, reading and
 * replacing a weekday's section, and turning two columns back into a block. A block is a count
 * line followed by that many non-empty lines, activities first and times after them. Readers take
 * a list of lines and move a position through it; they add to the columns they are given and throw
 * io::FileError with number 13 for a bad count or 62 when lines run out. Most cases are data rows,
 * each run by the test whose name the _data function shares.
 */
#include "io/file_error.h"
#include "io/text_file.h"
#include "schedule/repeat_file.h"
#include "schedule/schedule_block.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using schedule::Columns;

namespace {

// Besides naming the sections, this list tells the section functions which lines are headers and
// therefore where a section must stop.
const QStringList kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                            "Friday", "Saturday", "Sunday"};

QStringList lines(const char* text) {
    return io::splitLines(QString::fromLatin1(text));
}

} // namespace

class ScheduleBlock : public QObject {
    Q_OBJECT
private slots:
    // The end column is the index of the first line not consumed. In the first row it is 6 for a
    // count of 4, since the count line and the skipped empty line are passed over too.
    void readsBlock_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("end");
        QTest::newRow("empty line skipped")
            << lines("4\r\nWork\r\n\r\nLunch\r\n08:00\r\n12:00\r\n") << "Work\r\nLunch\r\n"
            << "08:00\r\n12:00\r\n"
            << 6;
        // An odd count gives the extra line to the activities: 3 splits into two activities and
        // one time, 5 in the next row into three and two.
        QTest::newRow("odd count: one activity more")
            << lines("3\r\nA\r\nB\r\nC\r\n") << "A\r\nB\r\n"
            << "C\r\n"
            << 4;
        QTest::newRow("five") << lines("5\r\na\r\nb\r\nc\r\n1\r\n2\r\n") << "a\r\nb\r\nc\r\n"
                              << "1\r\n2\r\n"
                              << 6;
        QTest::newRow("zero reads nothing after it") << lines("0\r\nWork\r\n08:00\r\n") << ""
                                                     << "" << 1;
        // Reading stops right after the last counted line, so the empty line at index 3 is not
        // swallowed even though empty lines within a block are.
        QTest::newRow("lines after the last counted one are left")
            << lines("2\r\na\r\n1\r\n\r\nrest") << "a\r\n"
            << "1\r\n"
            << 3;
    }
    void readsBlock() {
        QFETCH(QStringList, lines);
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(int, end);
        Columns got;
        qsizetype pos = 0;
        schedule::readBlock(lines, pos, got);
        QCOMPARE(got.activities, activities);
        QCOMPARE(got.times, times);
        QCOMPARE(pos, end);
    }

    void appendsToWhatTheColumnsHold() {
        Columns got{QStringLiteral("Old\r\n"), QStringLiteral("07:00\r\n")};
        // Starts at the count line, behind the header. The columns are not cleared first, and the
        // last line gains a CR LF although the input ends without one.
        qsizetype pos = 1;
        schedule::readBlock(lines("[Monday]\r\n2\r\nNew\r\n09:00"), pos, got);
        QCOMPARE(got, (Columns{"Old\r\nNew\r\n", "07:00\r\n09:00\r\n"}));
    }

    // The count must be plain digits: a sign, a blank or a decimal point makes it error 13. The
    // count line is also the one place where an empty line is not skipped but taken as it stands.
    void failures_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("activitiesRead");
        QTest::addColumn<QString>("timesRead");
        QTest::newRow("no count line") << QStringList() << 62 << ""
                                       << "";
        QTest::newRow("empty count line") << lines("\r\n2\r\na\r\nb") << 13 << ""
                                          << "";
        QTest::newRow("not a number") << lines("four") << 13 << ""
                                      << "";
        QTest::newRow("negative") << lines("-2\r\na\r\nb") << 13 << ""
                                  << "";
        QTest::newRow("blank around it") << lines(" 2\r\na\r\nb") << 13 << ""
                                         << "";
        QTest::newRow("fraction") << lines("2.0\r\na\r\nb") << 13 << ""
                                  << "";
        QTest::newRow("ends among the activities") << lines("4\r\nWork\r\n") << 62 << "Work\r\n"
                                                   << "";
        // Two activities and two times are wanted. After 08:00 only an empty line remains, which
        // does not count as the second time, so the lines run out.
        QTest::newRow("ends among the times, empty lines not counted")
            << lines("4\r\nWork\r\nLunch\r\n08:00\r\n\r\n") << 62 << "Work\r\nLunch\r\n"
            << "08:00\r\n";
    }
    void failures() {
        QFETCH(QStringList, lines);
        QFETCH(int, number);
        QFETCH(QString, activitiesRead);
        QFETCH(QString, timesRead);
        Columns got;
        qsizetype pos = 0;
        try {
            schedule::readBlock(lines, pos, got);
            // Ends the test as failed if the read returns normally, as every row here has to
            // throw.
            QFAIL("no failure");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), number);
        }
        // The lines read before the failure stay in the columns, which lets a caller show the part
        // of a damaged schedule that could be read.
        QCOMPARE(got.activities, activitiesRead);
        QCOMPARE(got.times, timesRead);
    }

    // A weekday's section of repeat.sch ends at the next weekday header at the latest: a count
    // that runs past its lines reads what stands before the header and fails as at the end of
    // the file, and a header is never taken for a line of the schedule.
    void readsASection_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        // The number 0 stands for a read that does not throw.
        QTest::newRow("whole") << lines("[Tuesday]\r\n2\r\nGym\r\n07:00\r\n[Wednesday]\r\n0") << 0
                               << "Gym\r\n"
                               << "07:00\r\n";
        QTest::newRow("count running into the next header")
            << lines("[Tuesday]\r\n6\r\nWork\r\n08:00\r\n[Wednesday]\r\n0\r\n[Thursday]\r\n0") << 62
            << "Work\r\n08:00\r\n"
            << "";
        // Any weekday header ends the section, not just the one that follows in the week. Work,
        // Lunch and 08:00 are read, the empty line is skipped, and [Monday] stops the read one
        // time short.
        QTest::newRow("into a header of an earlier weekday")
            << lines("[Tuesday]\r\n4\r\nWork\r\nLunch\r\n08:00\r\n\r\n[Monday]\r\n0") << 62
            << "Work\r\nLunch\r\n"
            << "08:00\r\n";
        QTest::newRow("no header") << lines("[Monday]\r\n0") << 62 << ""
                                   << "";
        // Headers are compared with regard to case, so this section counts as missing.
        QTest::newRow("header in another case") << lines("[tuesday]\r\n0") << 62 << ""
                                                << "";
    }
    void readsASection() {
        QFETCH(QStringList, lines);
        QFETCH(int, number);
        QFETCH(QString, activities);
        QFETCH(QString, times);
        Columns got;
        // Stays 0 unless a FileError arrives, so successes and failures can share one comparison.
        int failure = 0;
        try {
            schedule::readSection(lines, "Tuesday", kWeekdays, got);
        } catch (const io::FileError& e) {
            failure = e.number();
        }
        QCOMPARE(failure, number);
        QCOMPARE(got.activities, activities);
        QCOMPARE(got.times, times);
    }

    // The line rules of the files reach the block: CR alone ends a line, a lone LF does not.
    void readsFromAFile() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("b")));
        // Opened without the Text flag, so that no platform changes the line ends under test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes are three lines: 2, then Tea and break joined by their lone LF, then 16:00.
        // The count therefore covers one activity and one time.
        file.write("2\rTea\nbreak\r\n16:00");
        file.close();
        io::LineReader reader(file.fileName());
        const QStringList read = reader.readRemaining();
        Columns got;
        qsizetype pos = 0;
        schedule::readBlock(read, pos, got);
        QCOMPARE(got, (Columns{"Tea\nbreak\r\n", "16:00\r\n"}));
    }

    void blockText_data() {
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("block");
        QTest::newRow("no activities, times ignored") << ""
                                                      << "08:00\r\n"
                                                      << "0\r\n";
        // The count is 4 for two activities and two times. The empty line between the times is
        // written but not counted, which fits readBlock, which skips empty lines without counting
        // them.
        QTest::newRow("count from the times, empty lines kept")
            << "Work\r\nLunch\r\n"
            << "08:00\r\n\r\n12:00\r\n"
            << "4\r\nWork\r\nLunch\r\n08:00\r\n\r\n12:00\r\n";
    }
    void blockText() {
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(QString, block);
        QCOMPARE(schedule::blockText({activities, times}), block);
    }

    // Empty text stays empty instead of becoming one empty line, and text that already ends with
    // CR LF is left alone, so the function can be applied repeatedly without adding lines.
    void terminated() {
        QCOMPARE(schedule::terminated(QString()), QString());
        QCOMPARE(schedule::terminated(QStringLiteral("a\r\nb")), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(schedule::terminated(QStringLiteral("a\r\n")), QStringLiteral("a\r\n"));
    }

    void unevenColumns_data() {
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("message");
        QTest::newRow("even, empty lines not counted") << "Work\r\n\r\nLunch\r\n"
                                                       << "08:00\r\n12:00"
                                                       << "";
        // Times without activities are no mismatch, because blockText stores such a schedule as 0
        // and ignores the times.
        QTest::newRow("no activities") << ""
                                       << "08:00\r\n12:00\r\n"
                                       << "";
        // A line without text counts as no activity, so this is zero against zero.
        QTest::newRow("only empty activity lines") << "\r\n"
                                                   << ""
                                                   << "";
        QTest::newRow("more activities")
            << "Work\r\nLunch"
            << "08:00"
            << "The schedule has 2 activities and 1 time. Give every activity one time, then "
               "save again.";
        QTest::newRow("more times")
            << "Work"
            << "08:00\r\n12:00\r\n"
            << "The schedule has 1 activity and 2 times. Give every activity one time, then "
               "save again.";
    }
    void unevenColumns() {
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(QString, message);
        // An empty expected message stands for no message at all, which means the columns may be
        // saved.
        QCOMPARE(schedule::unevenColumnsMessage({activities, times}).value_or(QString()), message);
    }

    void replaceSection_data() {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("into the default file")
            << io::splitLines(schedule::defaultRepeatFile(kWeekdays)) << "Tuesday"
            << "4\r\nWork\r\nLunch\r\n08:00\r\n12:00\r\n"
            << "[Monday]\r\n0\r\n[Tuesday]\r\n4\r\nWork\r\nLunch\r\n08:00\r\n12:00\r\n"
               "[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n"
               "[Sunday]\r\n0\r\n";
        // The old count of 2 covers a and 1. The empty line between them goes with the block, and
        // so do the two after it, up to the next header.
        QTest::newRow("old lines and the empty lines after them dropped")
            << lines("[Monday]\r\n2\r\na\r\n\r\n1\r\n\r\n\r\n[Tuesday]\r\n0\r\n") << "Monday"
            << "0\r\n"
            << "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n";
        // The old count is 0, so stray lies outside the block and has to survive. The result ends
        // with CR LF even though the input did not.
        QTest::newRow("lines before the first header and after a block kept")
            << lines("note\r\n[Monday]\r\n0\r\nstray\r\n[Tuesday]\r\n0") << "Monday"
            << "0\r\n"
            << "note\r\n[Monday]\r\n0\r\nstray\r\n[Tuesday]\r\n0\r\n";
        // The old block promises four lines and has one; removal stops at the end of the file
        // instead of failing as a read would.
        QTest::newRow("file ends inside the old block")
            << lines("[Monday]\r\n0\r\n[Tuesday]\r\n4\r\nWork\r\n") << "Tuesday"
            << "2\r\nGym\r\n07:00\r\n"
            << "[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nGym\r\n07:00\r\n";
        // There is no count line to remove, so the new block is simply put behind the header.
        QTest::newRow("header is the last line") << lines("[Monday]\r\n0\r\n[Tuesday]") << "Tuesday"
                                                 << "0\r\n"
                                                 << "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n";
        // Four lines would reach across [Tuesday] and its count. Removal stops at the header, so a
        // wrong count in one section cannot damage the next.
        QTest::newRow("old count running into the next header keeps it")
            << lines("[Monday]\r\n4\r\na\r\n1\r\n[Tuesday]\r\n2\r\nx\r\n08:00\r\n") << "Monday"
            << "0\r\n"
            << "[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nx\r\n08:00\r\n";
        // The line after [Monday] is itself a header and not a count. The new block goes in before
        // it and nothing is taken out.
        QTest::newRow("old count line that is no count is kept")
            << lines("[Monday]\r\n[Tuesday]\r\n0\r\n") << "Monday"
            << "0\r\n"
            << "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n";
    }
    void replaceSection() {
        QFETCH(QStringList, file);
        QFETCH(QString, weekday);
        QFETCH(QString, block);
        QFETCH(QString, expected);
        // A result without a value shows up as (none), which no row expects, so a section that is
        // not found fails the test.
        QCOMPARE(schedule::replaceSection(file, weekday, block, kWeekdays).value_or("(none)"),
                 expected);
    }

    // Without an exactly matching header there is no result, and the caller has nothing to write.
    // This holds for a header that differs only in case and for a name that is no weekday.
    void replaceSectionNeedsItsHeader() {
        const QStringList file = lines("[monday]\r\n0\r\n[Tuesday]\r\n0\r\n");
        QVERIFY(!schedule::replaceSection(file, "Monday", "0\r\n", kWeekdays));
        QVERIFY(!schedule::replaceSection(file, "Funday", "0\r\n", kWeekdays));
    }
};

QTEST_GUILESS_MAIN(ScheduleBlock)
#include "tst_schedule_block.moc"
