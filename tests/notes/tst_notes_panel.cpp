/*
 * Drives the notes panel of Form1 the way a user would and checks the screen against the data
 * folder. A click on a day cell selects the day and loads its note into Text2, Command1 stores the
 * text, Command2 removes the note, and a change of month through Combo1 drops the selection. File1
 * holds the folder's names, from which the red marks come; files meant to be there at the start
 * must be written before start(). The last two tests control when those names arrive, to see what
 * the marks rest on until then.
 */
#include "app_fixture.h"
#include "notes/note_names.h"
#include "typist.h"

#include "io/folder_names.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <future>
#include <thread>

namespace {

// Text colour of a day with a note, kept apart from kShade, the background of the selected day: a
// cell can have both.
constexpr ui::Rgb kRed{255, 0, 0};
constexpr ui::Rgb kShade{230, 230, 230};

// The day cell that shows a day of the shown month.
ui::Label& cellOf(Form1& f, int day) {
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).caption() == QString::number(day))
            return f.dayCell(n);
    // Ends the test program, which is why no return follows. Asking for a day the month lacks is a
    // mistake in the test.
    qFatal("no cell shows day %d", day);
}

// Goes by cell number, so the days come out in ascending order. A red cell without a day would
// appear as 0 and spoil the comparison.
QList<int> redDays(Form1& f) {
    QList<int> days;
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).foreColor() == kRed)
            days << f.dayCell(n).caption().toInt();
    return days;
}

// Started on 20 January 2003.
struct January2003 : AppFixture {
    January2003() : AppFixture(QDateTime(QDate(2003, 1, 20), QTime(9, 0))) {
        // Made before the program starts, so that a test can put notes there first.
        QDir().mkpath(services.dataFolder());
    }
};

} // namespace

class NotesPanel : public QObject {
    Q_OBJECT
private slots:
    // CR LF or a lone CR ends a line, and each line read gets CR LF in the box, the last one too.
    // A lone LF is text within its line. An empty file has no line and gives an empty box, while a
    // file of one bare CR LF has one.
    void loadingANote_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << "a\r\nb\r\n";
        QTest::newRow("no final terminator") << QByteArray("a\r\nb") << "a\r\nb\r\n";
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << "a\r\nb\r\n";
        QTest::newRow("lone LF stays in its line") << QByteArray("a\nb") << "a\nb\r\n";
        QTest::newRow("one empty line") << QByteArray("\r\n") << "\r\n";
        QTest::newRow("empty file") << QByteArray("") << "";
        QTest::newRow("8-bit text") << QByteArray("caf\xe9\r\n") << QString::fromUtf8("café\r\n");
    }
    void loadingANote() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        January2003 a;
        a.writeData(QStringLiteral("03-1-5"), file);
        Form1& f = a.start();
        cellOf(f, 5).click();
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 03-1-5"));
        QCOMPARE(f.Text2.text(), text);
        // Save is open just when the box holds something, so the row with the empty file expects
        // it shut.
        QCOMPARE(f.Command1.enabled(), !text.isEmpty());
        QCOMPARE(cellOf(f, 5).backColor(), kShade);
    }

    void clickingADayWithoutANote() {
        January2003 a;
        // The extension makes this another name: it neither marks the 5th nor loads for it.
        a.writeData(QStringLiteral("03-1-5.txt"), "not a note\r\n");
        Form1& f = a.start();
        // Text already in the box must go even though the day has no note to replace it.
        f.Text2.setText(QStringLiteral("left over"));
        cellOf(f, 5).click();
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 03-1-5"));
        QCOMPARE(f.Text2.text(), QString());
        QVERIFY(!f.Command1.enabled());
        QVERIFY(redDays(f).isEmpty());
        typist::typeText(f.Text2, QStringLiteral("x"));
        QVERIFY(f.Command1.enabled());
        // Taking the one letter back empties the box and shuts Save again; it follows the text,
        // not the fact of an edit.
        typist::type(f.Text2, ui::key::Backspace);
        QVERIFY(!f.Command1.enabled());
    }

    void savingStoresTheTextAndMarksTheDay() {
        January2003 a;
        Form1& f = a.start();
        cellOf(f, 15).click();
        typist::typeText(f.Text2, QStringLiteral("a"));
        f.Command1.click();
        QCOMPARE(a.readData(QStringLiteral("03-1-15")), QByteArray("a\r\n"));
        QCOMPARE(redDays(f), QList<int>{15});
        QCOMPARE(cellOf(f, 15).backColor(), kShade);
        QVERIFY(f.Command1.enabled());
        typist::type(f.Text2, ui::key::Enter);
        typist::typeText(f.Text2, QStringLiteral("b"));
        // The Save put CR LF behind the "a" in the file but not in the box. Otherwise the Enter
        // typed here would have made a second line break.
        QCOMPARE(f.Text2.text(), QStringLiteral("a\r\nb"));
        f.Command1.click();
        QCOMPARE(a.readData(QStringLiteral("03-1-15")), QByteArray("a\r\nb\r\n"));
    }

    // A loaded note stored again without an edit keeps its bytes.
    void storingALoadedNoteAgainKeepsIt() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-5"), "one\r\ntwo\r\n");
        Form1& f = a.start();
        // Loading and storing both see to a final CR LF. If either added one to a text that has
        // it, the file would grow with each round.
        for (int i = 0; i < 3; ++i) {
            cellOf(f, 5).click();
            f.Command1.click();
        }
        QCOMPARE(a.readData(QStringLiteral("03-1-5")), QByteArray("one\r\ntwo\r\n"));
    }

    void clickingTheSelectedDayAgainDropsTheEdit() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-5"), "kept\r\n");
        Form1& f = a.start();
        cellOf(f, 5).click();
        typist::typeText(f.Text2, QStringLiteral("edit "));
        // A click on the selected day loads its file again, without a question and without storing
        // the typed text.
        cellOf(f, 5).click();
        QCOMPARE(f.Text2.text(), QStringLiteral("kept\r\n"));
    }

    void clickingAnEmptyCellChangesNothing_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("cell");
        QTest::newRow("before the 1st") << 2003 << 1 << 1; // February 2003 begins in Label6
        // 1 February 2010 is a Monday, so its 28 days fill cells 1 to 28 exactly; 29 is the first
        // cell after them and 36 begins the last row.
        QTest::newRow("after the last day") << 2010 << 1 << 29;
        QTest::newRow("last row") << 2010 << 1 << 36;
        // August 2004 begins on a Sunday in cell 7 and ends in cell 37, which leaves 38 as the one
        // empty cell behind it.
        QTest::newRow("Label38") << 2004 << 7 << 38;
    }
    void clickingAnEmptyCellChangesNothing() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, cell);
        January2003 a;
        Form1& f = a.start();
        // The scroll bar counts down from 2099: the value for 2003 is 96.
        f.VScroll1.setValue(2099 - year);
        f.Combo1.setListIndex(month);
        cellOf(f, 10).click();
        typist::typeText(f.Text2, QStringLiteral("draft"));
        // Makes sure that the row names an empty cell; on a cell with a day the checks below would
        // mean something else.
        QVERIFY(f.dayCell(cell).caption().isEmpty());
        const QString caption = f.Frame2.caption();
        f.dayCell(cell).click();
        QCOMPARE(f.Frame2.caption(), caption);
        QCOMPARE(f.Text2.text(), QStringLiteral("draft"));
        QCOMPARE(cellOf(f, 10).backColor(), kShade);
        QVERIFY(f.Command1.enabled());
    }

    void clearingRemovesTheNote() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-5"), "gone\r\n");
        a.writeData(QStringLiteral("03-1-6"), "stays\r\n");
        Form1& f = a.start();
        QCOMPARE(redDays(f), (QList<int>{5, 6}));
        cellOf(f, 5).click();
        // Takes the file of the selected day and its mark. The day stays selected, so the caption
        // and the shade remain while the box is emptied.
        f.Command2.click();
        QVERIFY(!a.dataExists(QStringLiteral("03-1-5")));
        QCOMPARE(a.readData(QStringLiteral("03-1-6")), QByteArray("stays\r\n"));
        QCOMPARE(redDays(f), QList<int>{6});
        QCOMPARE(f.Text2.text(), QString());
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 03-1-5"));
        QVERIFY(!f.Command1.enabled());
        QCOMPARE(cellOf(f, 5).backColor(), kShade);
        // Clearing a day without a note is quiet.
        f.Command2.click();
        QVERIFY(a.services.messages.empty());
    }

    // After a change of month no day is selected: Clear empties the box and removes nothing,
    // not even a file named like the year digits and "Notes".
    void clearingWithoutASelectedDayRemovesNothing() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-5"), "note\r\n");
        // This is the name that selectedDayName makes from the bare caption "Notes" in 2003. A
        // Clear that did not ask first whether a day is selected would delete it.
        a.writeData(QStringLiteral("03-Notes"), "other\r\n");
        Form1& f = a.start();
        cellOf(f, 5).click();
        f.Combo1.setListIndex(1);
        f.Command2.click();
        QCOMPARE(f.Text2.text(), QString());
        QVERIFY(a.dataExists(QStringLiteral("03-1-5")));
        QVERIFY(a.dataExists(QStringLiteral("03-Notes")));
        f.Combo1.setListIndex(0);
        QCOMPARE(redDays(f), QList<int>{5});
    }

    void marksFromTheNoteList() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-15"), "x\r\n");
        // Ends in "03-1-7" and so marks the 7th, as the names are compared by their ending.
        a.writeData(QStringLiteral("2003-1-7"), "x\r\n");
        // An empty file is a note as far as the marks go.
        a.writeData(QStringLiteral("03-1-9"), "");
        a.writeData(QStringLiteral("03-2-5"), "x\r\n");
        a.writeData(QStringLiteral("04-1-5"), "x\r\n");
        a.writeData(QStringLiteral("03-1-5.txt"), "x\r\n");
        Form1& f = a.start();
        QCOMPARE(redDays(f), (QList<int>{7, 9, 15}));
        // A name that only ends in the note name marks the day but holds no note for it.
        cellOf(f, 7).click();
        QCOMPARE(f.Text2.text(), QString());
        f.Combo1.setListIndex(1);
        QCOMPARE(redDays(f), QList<int>{5});
    }

    // The 31st of August 2004 stands in Label37 and takes part like every other day.
    void theThirtyFirstInTheSixthRow() {
        // 1 August 2004 is a Sunday and stands in cell 7, so the 31st stands in cell 7 + 30 = 37.
        AppFixture a(QDateTime(QDate(2004, 8, 2), QTime(9, 0)));
        Form1& f = a.start();
        QCOMPARE(f.dayCell(37).caption(), QStringLiteral("31"));
        f.dayCell(37).click();
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-31"));
        QCOMPARE(f.dayCell(37).backColor(), kShade);
        typist::typeText(f.Text2, QStringLiteral("end"));
        f.Command1.click();
        QCOMPARE(a.readData(QStringLiteral("04-8-31")), QByteArray("end\r\n"));
        QCOMPARE(f.dayCell(37).foreColor(), kRed);
    }

    // What each cell stands for is kept as it is painted: the day it shows, today's mark, the
    // selected shade, a note; the selected day is held as the date the caption names.
    void theDayFactsFollowWhatTheCellsShow() {
        January2003 a;
        a.writeData(QStringLiteral("03-1-15"), "x\r\n");
        Form1& f = a.start();
        const app::DayFacts& facts = f.dayFacts;
        // A 0 means that no day is expected to have the fact. An empty cell's caption also reads
        // as 0, so each comparison asks for day != 0 first; without it empty cells would pass for
        // today or selected. The colours are held against what dayColours makes of the same fact,
        // which ties the painting to the stored state.
        const auto check = [&](int today, int selected, int note) {
            for (int n = 1; n <= app::kDayCells; ++n) {
                const app::DayFact& fact = facts.cell(n);
                const int day = f.dayCell(n).caption().toInt();
                QCOMPARE(fact.day, day);
                QCOMPARE(fact.today, day != 0 && day == today);
                QCOMPARE(fact.selected, day != 0 && day == selected);
                QCOMPARE(fact.hasNote, day != 0 && day == note);
                QCOMPARE(f.dayCell(n).backColor(), f.dayColours.backOf(fact));
                QCOMPARE(f.dayCell(n).foreColor(), f.dayColours.foreOf(fact));
            }
        };
        QCOMPARE(facts.shownMonth(), QDate(2003, 1, 1));
        QVERIFY(facts.selectedDay().isNull());
        check(20, 0, 15);

        cellOf(f, 20).click();
        check(20, 20, 15);
        QCOMPARE(facts.selectedDay(), QDate(2003, 1, 20));
        // The caption and the stored date must name the same day, since the file's name comes from
        // the caption.
        QCOMPARE(notes::selectedDayName(f.Text1.text(), f.Frame2.caption()),
                 QStringLiteral("03-1-20"));
        cellOf(f, 15).click();
        check(20, 15, 15);
        QCOMPARE(facts.selectedDay(), QDate(2003, 1, 15));
        QCOMPARE(facts.dateOf(facts.cellOf(15)), QDate(2003, 1, 15));

        f.Combo1.setListIndex(1);
        // In February neither today, 20 January, nor the note of 15 January may show, and the
        // selection is gone.
        check(0, 0, 0);
        QCOMPARE(facts.shownMonth(), QDate(2003, 2, 1));
        QVERIFY(facts.selectedDay().isNull());
        // With no day selected, Save stores nothing, even when it is made to run.
        typist::typeText(f.Text2, QStringLiteral("y"));
        // Taken just before the click, so that a file under any name at all would be noticed.
        const QStringList before = QDir(a.services.dataFolder()).entryList(QDir::Files);
        f.Command1.click();
        QCOMPARE(QDir(a.services.dataFolder()).entryList(QDir::Files), before);
        QVERIFY(a.services.messages.empty());
    }

    void aFailedSaveChangesNothing_data() {
        // Two ways for the write to fail: a folder that sits at the note's own path, or no data
        // folder to write into.
        QTest::addColumn<bool>("removeFolder");
        QTest::newRow("a folder where the note should be") << false;
        QTest::newRow("data folder removed") << true;
    }
    void aFailedSaveChangesNothing() {
        QFETCH(bool, removeFolder);
        January2003 a;
        a.writeData(QStringLiteral("03-1-6"), "other\r\n");
        Form1& f = a.start();
        cellOf(f, 5).click();
        typist::typeText(f.Text2, QStringLiteral("lost"));
        if (removeFolder)
            QVERIFY(QDir(a.services.dataFolder()).removeRecursively());
        else
            QVERIFY(QDir().mkpath(a.dataPath(QStringLiteral("03-1-5"))));
        // A failed Save must leave the list of names as it was. With the folder removed, the 6th
        // therefore stays red below although its file is gone.
        const int listed = f.File1.listCount();
        f.Command1.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QVERIFY(a.services.messages[0].text.contains(QStringLiteral("03-1-5")));
        QCOMPARE(f.File1.listCount(), listed);
        QCOMPARE(redDays(f), QList<int>{6});
        // The typed text stays in the box and Save stays open, so the user can try again.
        QCOMPARE(f.Text2.text(), QStringLiteral("lost"));
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 03-1-5"));
        QVERIFY(f.Command1.enabled());
        if (!removeFolder)
            QCOMPARE(a.readData(QStringLiteral("03-1-6")), QByteArray("other\r\n"));
    }

    // The first frame's marks come from a look at each shown day, so it waits neither for the
    // folder's names nor for their index, even when they are in; the list marks the month once
    // the window is on the screen.
    void theFirstFrameLooksAtTheShownDaysOnly() {
        January2003 a;
        for (const char* name : {"03-1-15", "2003-1-7", "03-2-5"})
            a.writeData(QString::fromLatin1(name), "x\r\n");
        // Hands over the complete names before the form loads. Marks that miss the 7th then show
        // that the list was passed over, not that it was late.
        a.f().File1.prime(a.services.dataFolder(), io::fileNames(a.services.dataFolder()));
        Form1& f = *a.form;
        // Called directly, with AfterFirstPaint raised by hand below, so that the marks can be
        // read both before and after that event.
        f.load();
        // A look at a day asks for the exact name. There is no "03-1-7", so "2003-1-7" counts for
        // nothing until the list, which compares endings, takes over.
        QCOMPARE(redDays(f), QList<int>{15});
        ui::raise(f.AfterFirstPaint);
        QCOMPARE(redDays(f), (QList<int>{7, 15}));
        f.Combo1.setListIndex(1);
        QCOMPARE(redDays(f), QList<int>{5});
    }

    // A start with many notes reads the folder's names on another thread: the first month, and
    // any month shown before they have come, is marked from a look at each of its days; once
    // they have come, the whole list answers, and a Save waits for it and reads it anew.
    void theMarksDoNotWaitForTheWholeList() {
        January2003 a;
        for (const char* name : {"03-1-5", "03-1-20", "03-2-14", "03-1-9.txt"})
            a.writeData(QString::fromLatin1(name), "x\r\n");
        // A folder with a note's name must not mark its day, neither by the look at each day nor
        // by the list.
        QVERIFY(QDir().mkpath(a.dataPath(QStringLiteral("03-1-7"))));
        std::promise<QByteArray> coming;
        // The names are promised but not there yet, so File1 keeps listing until the thread below
        // delivers them.
        a.f().File1.prime(a.services.dataFolder(), coming.get_future().share());
        // Should anything wait for the names, they come after a while rather than never.
        std::thread late([&coming, folder = a.services.dataFolder()] {
            QThread::msleep(2000);
            // Reads the folder when it wakes, not when the thread is made. The folder's name is
            // held as a copy, but the promise by reference, so it must outlive the thread.
            coming.set_value(io::fileNames(folder));
        });
        QElapsedTimer clock;
        clock.start();
        Form1& f = a.start();
        QVERIFY(f.File1.listing());
        QCOMPARE(redDays(f), (QList<int>{5, 20}));
        f.Combo1.setListIndex(1);
        QCOMPARE(redDays(f), QList<int>{14});
        QVERIFY(f.File1.listing());
        // The names take at least 2000 ms to come, so a start or a change of month that waited for
        // them could not be done within 1500.
        QVERIFY2(clock.elapsed() < 1500, "the start waited for the names");

        f.Combo1.setListIndex(0);
        cellOf(f, 6).click();
        typist::typeText(f.Text2, QStringLiteral("new"));
        // Returns after the names have come, because a Save has to wait for them before it reads
        // the folder again.
        f.Command1.click();
        late.join();
        QVERIFY(!f.File1.listing());
        // The 5th, the 20th, 14 February and the new note of the 6th; neither the .txt file nor
        // the folder is counted.
        QCOMPARE(f.File1.listCount(), 4);
        QCOMPARE(redDays(f), (QList<int>{5, 6, 20}));
        f.Combo1.setListIndex(1);
        // The same answer as before the names came, now given by the whole list.
        QCOMPARE(redDays(f), QList<int>{14});
    }
};

QTEST_GUILESS_MAIN(NotesPanel)
#include "tst_notes_panel.moc"
