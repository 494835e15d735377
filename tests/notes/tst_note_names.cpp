/*
 * Checks the text rules that tie a calendar day to its note, without a form or a disk. A year, a
 * month index and a day give the note's name; the panel's caption carries that name and gives it
 * back; the names of a folder, joined into one text, decide which cells are marked. A further
 * table fixes how a note's text is ended in its file.
 */
#include "notes/note_marks.h"
#include "notes/note_names.h"

#include <QTest>

#include <algorithm>

using namespace notes;

namespace {

// Every name is followed by ";", the last one too, so that a search for "03-1-5;" finds a name at
// its very end wherever it stands.
QString joined(const QStringList& names) {
    QString text;
    for (const QString& n : names)
        text += n + QLatin1Char(';');
    return text;
}

} // namespace

class NoteNames : public QObject {
    Q_OBJECT
private slots:
    // The month comes as a list index from 0, so 10 gives 11 for November. Month and day are not
    // padded, and of the year the last two characters count: "2003" gives "03", while "3" stays as
    // it is.
    void names_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("5 January 2003") << "2003" << 0 << "5"
                                        << "03-1-5";
        QTest::newRow("15 January 2003") << "2003" << 0 << "15"
                                         << "03-1-15";
        QTest::newRow("5 November 2003") << "2003" << 10 << "5"
                                         << "03-11-5";
        QTest::newRow("15 November 2003") << "2003" << 10 << "15"
                                          << "03-11-15";
        QTest::newRow("31 December 2099") << "2099" << 11 << "31"
                                          << "99-12-31";
        QTest::newRow("short year text") << "3" << 0 << "1"
                                         << "3-1-1";
        QTest::newRow("empty cell") << "2003" << 0 << ""
                                    << "03-1-";
    }
    void names() {
        QFETCH(QString, year);
        QFETCH(int, listIndex);
        QFETCH(QString, day);
        QFETCH(QString, name);
        QCOMPARE(noteName(year, listIndex, day), name);
        // The panel finds the same name again from its caption.
        QCOMPARE(selectedDayName(year, QStringLiteral("Notes: ") + name), name);
    }

    void noDaySelectedNamesNoNote() {
        QVERIFY(!daySelected(QStringLiteral("Notes")));
        QVERIFY(daySelected(QStringLiteral("Notes: 03-1-5")));
        // A name comes out even when no day is selected, so daySelected has to be asked before
        // this one is used for a file.
        QCOMPARE(selectedDayName(QStringLiteral("2003"), QStringLiteral("Notes")),
                 QStringLiteral("03-Notes"));
    }

    // CR LF is added unless the text already ends in one. A lone CR or LF does not count as an
    // ending: "a" with LF is stored with CR LF behind it.
    void fileText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::newRow("one letter") << "a"
                                    << "a\r\n";
        QTest::newRow("loaded note") << "a\r\nb\r\n"
                                     << "a\r\nb\r\n";
        QTest::newRow("ends in an empty line") << "a\r\n\r\n"
                                               << "a\r\n\r\n";
        QTest::newRow("lone LF at the end") << "a\n"
                                            << "a\n\r\n";
        QTest::newRow("lone CR at the end") << "a\r"
                                            << "a\r\r\n";
    }
    void fileText() {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QCOMPARE(noteFileText(text), file);
    }

    void marks_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("marked");
        const QStringList fifteenth{QStringLiteral("03-1-15")};
        QTest::newRow("own note") << fifteenth << "15" << true;
        // The key is "03-1-1;", and in "03-1-15;" a "5" stands where the ";" should be.
        QTest::newRow("15th does not mark the 1st") << fifteenth << "1" << false;
        QTest::newRow("15th does not mark the 5th") << fifteenth << "5" << false;
        QTest::newRow("a month apart") << QStringList{"03-2-5"} << "5" << false;
        QTest::newRow("a year apart") << QStringList{"04-1-5"} << "5" << false;
        // Only the end of a name is held against the key, and "2003-1-5;" contains "03-1-5;".
        QTest::newRow("a name ending in the note name") << QStringList{"2003-1-5"} << "5" << true;
        QTest::newRow("a longer name") << QStringList{"03-1-5x"} << "5" << false;
        QTest::newRow("second of two") << QStringList{"03-1-15", "03-1-5"} << "5" << true;
        // The key "03-1-;" would be found here; an empty cell is left out before any search.
        QTest::newRow("empty caption") << QStringList{"03-1-"} << "" << false;
        QTest::newRow("no notes") << QStringList{} << "5" << false;
    }
    void marks() {
        QFETCH(QStringList, names);
        QFETCH(QString, day);
        QFETCH(bool, marked);
        CellCaptions captions;
        captions[9] = day;
        const CellMarks got = noteMarks(joined(names), QStringLiteral("2003"), 0, captions);
        QCOMPARE(got[9], marked);
        // Counts over all cells, so a mark that lands beside cell 9 fails the row as well.
        QCOMPARE(std::count(got.begin(), got.end(), true), marked ? 1 : 0);
    }

    // The marks agree with a plain search for every key, also where names overlap the month's
    // prefix or hold a ";" of their own.
    void marksAgreeWithAPlainSearch() {
        // The prefix for November 2011, "11-11-", overlaps itself: in "11-11-11-1;" the key
        // "11-11-1;" begins at the fourth character. A scan that jumps past each prefix it finds
        // would miss it.
        const QStringList lists[] = {
            {"11-11-11-1", "11-11-1"},
            {"11-11-11-11-1"},
            {"x;11-11-3", "11-11-"},
            {"11-11-2;", "11-11-4;x"},
            {"11-11-31x", "a11-11-30", "11-11-1 "},
            {"11-11-", "11-11-;"},
            {"11-11-2", "11-11-4"},
        };
        CellCaptions captions;
        for (int d = 1; d <= 31; ++d)
            captions[d + 1] = QString::number(d);
        // A caption with a ";" makes a key that spans two names; the last list, joined to
        // "11-11-2;11-11-4;", contains it.
        captions[0] = QStringLiteral("2;11-11-4");
        for (const QStringList& names : lists) {
            const QString text = joined(names);
            const CellMarks got = noteMarks(text, QStringLiteral("2011"), 10, captions);
            for (int i = 0; i < app::kDayCells; ++i) {
                const bool expected = !captions[i].isEmpty() &&
                                      text.contains(QStringLiteral("11-11-") + captions[i] + ';');
                QVERIFY2(got[i] == expected, qPrintable(text + " day " + captions[i]));
            }
        }
    }
};

QTEST_GUILESS_MAIN(NoteNames)
#include "tst_note_names.moc"
