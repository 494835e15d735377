/*
 * Checks the search through a planner's notes, from matching one text up to the index behind the
 * Find in Notes window. The matching tests call the folding, term and line functions directly. The
 * index tests either build a NoteFinder over a temporary folder, or take the one a whole main
 * window hands out through Planner, so that saves, clears and folder changes reach it by way of
 * the form. Reading runs in the background, so a test waits for complete() before it trusts the
 * index, except where a save has to land before the reading is done.
 */
#include "app_fixture.h"
#include "io/code_page.h"
#include "io/folder_changes.h"
#include "notes/note_names.h"
#include "program/note_finder.h"
#include "program/note_match.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using program::NoteFinder;

// Friday 20 August 2004, ten in the morning.
const QDateTime kFriday(QDate(2004, 8, 20), QTime(10, 0));

// Only the note is folded here. The query goes in as typed, so the rows with capitals or accents
// in the query also check that queryTerms gives terms in the folded form.
bool found(const QString& note, const QString& query) {
    return program::holdsAll(program::foldedForMatch(note), program::queryTerms(query));
}

// The vector is compared element by element, so each use checks the order of the days as well as
// which ones were found. The call's parentheses also keep the commas of the braces from splitting
// the arguments of QCOMPARE.
std::vector<QDate> days(std::initializer_list<QDate> list) {
    return std::vector<QDate>(list);
}

// The bytes are written as given, so the caller encodes them for the code page in use. A failed
// QVERIFY returns from this helper only: the test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A main window whose File > Find in Notes... hands over the search it shows.
struct Planner : AppFixture {
    // The folder is made here because tests write notes into it before they start the form. The
    // fixed clock opens the calendar on August 2004, which is why the tests look for a cell "16"
    // to reach 04-8-16.
    Planner() : AppFixture(kFriday) { QDir().mkpath(services.dataFolder()); }
    // Starts the form only if the test has not done so, then replaces the hook that would show the
    // window, so that the click hands over the search instead. A search of another type casts to
    // null and ends the run, so the returned reference is never a null one.
    NoteFinder& find() {
        Form1& w = form->isLoaded() ? *form : start();
        w.findChannel.show = [this](app::NoteSearch& s) { search = dynamic_cast<NoteFinder*>(&s); };
        w.findNotes.click();
        if (!search)
            qFatal("the search was not shown");
        return *search;
    }
    // Not owned; null until find() has captured a search.
    NoteFinder* search = nullptr;
};

} // namespace

class NoteFinderTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and data row, also after one that failed half-way, so the switch to
    // 1251 in the index test cannot leak into the tests after it.
    void cleanup() { io::useCodePage(io::formerCodePage()); }

    void matching_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("finds");
        const QString plumber = QStringLiteral("Called the plumber about the boiler\r\n");
        QTest::newRow("a word") << plumber << "plumber" << true;
        QTest::newRow("case") << plumber << "PLUMBER" << true;
        QTest::newRow("case of the note") << "BOILER\r\n"
                                          << "boiler" << true;
        QTest::newRow("a part of a word") << plumber << "plumb" << true;
        QTest::newRow("accents of the note")
            << QStringLiteral("Café au lait\r\n") << "cafe" << true;
        QTest::newRow("accents of the query") << "Cafe\r\n" << QStringLiteral("CAFÉ") << true;
        QTest::newRow("other accents")
            << QStringLiteral("Über Ångström\r\n") << QStringLiteral("uber angstrom") << true;
        QTest::newRow("Cyrillic case")
            << QStringLiteral("Позвонить сантехнику\r\n") << QStringLiteral("САНТЕХНИКУ") << true;
        QTest::newRow("Japanese") << QStringLiteral("配管工に電話\r\n") << QStringLiteral("電話")
                                  << true;
        QTest::newRow("words in any order") << plumber << "boiler plumber" << true;
        QTest::newRow("every word needed") << plumber << "plumber kitchen" << false;
        QTest::newRow("a phrase") << plumber << "\"the plumber about\"" << true;
        QTest::newRow("a phrase in another order") << plumber << "\"about the plumber\"" << false;
        QTest::newRow("a phrase and a word") << plumber << "boiler \"called the\"" << true;
        // A missing closing quote must not spoil the query: the words after the opening one still
        // have to find the note.
        QTest::newRow("a phrase left open") << plumber << "\"the boiler" << true;
        // Both words are there, but CR LF stands between them where the phrase has a blank, and
        // folding must not make the two equal.
        QTest::newRow("a phrase over a line break") << "the\r\nplumber\r\n"
                                                    << "\"the plumber\"" << false;
        // With no terms, a plain "every term is in the note" would be true of every note. This row
        // and the next two require such a query to find nothing.
        QTest::newRow("an empty query") << plumber << "" << false;
        QTest::newRow("blanks alone") << plumber << "   " << false;
        QTest::newRow("empty quotes") << plumber << "\"\"" << false;
        QTest::newRow("a query of 500 characters")
            << plumber << QString(500, QLatin1Char('x')) << false;
        QTest::newRow("500 characters, found") << QString(600, QLatin1Char('y')) + "\r\n"
                                               << QString(500, QLatin1Char('Y')) << true;
        // 65516 letters and the 9 characters of " needle\r\n" make 65525, just under 65536, so the
        // match lies at the very end of a note of nearly full size.
        QString big(64 * 1024 - 20, QLatin1Char('a'));
        big += QStringLiteral(" needle\r\n");
        QTest::newRow("the end of a note of 64 KiB") << big << "NEEDLE" << true;
        QTest::newRow("an empty note") << ""
                                       << "a" << false;
    }
    void matching() {
        QFETCH(QString, note);
        QFETCH(QString, query);
        QFETCH(bool, finds);
        QCOMPARE(found(note, query), finds);
    }

    // The line of the first match, cut around it, every match on it in bold.
    void theLineShownHoldsTheMatch() {
        const QString note = QStringLiteral("Shopping\r\nCall the Plumber about the boiler\r\n");
        const app::FoundLine line = program::matchLine(note, program::queryTerms("boiler plumber"));
        QCOMPARE(line.text, QStringLiteral("Call the Plumber about the boiler"));
        // The spans are start and length in the line shown, in the order of the text and not of
        // the query: "Plumber" begins at 9 and "boiler" at 27. The line "Shopping" is passed over
        // as it holds no match. The extra parentheses keep the braces' commas out of the macro's
        // argument list.
        QCOMPARE(line.bold, (std::vector<app::TextSpan>{{9, 7}, {27, 6}}));
        const QString long_ = QString(80, QLatin1Char('w')) + QStringLiteral(" the plumber ") +
                              QString(40, QLatin1Char('v')) + QStringLiteral(" ") +
                              QString(80, QLatin1Char('z'));
        // The line has 214 characters with the match at 85, so text has to go on both sides. The
        // bold span must count from the start of the cut text, leading dots included, or mid()
        // below would not give the word back.
        const app::FoundLine cut = program::matchLine(long_, program::queryTerms("plumber"));
        QVERIFY(cut.text.startsWith(QStringLiteral("...")));
        QVERIFY(cut.text.endsWith(QStringLiteral("...")));
        QCOMPARE(cut.bold.size(), std::size_t(1));
        QCOMPARE(cut.text.mid(cut.bold[0].start, cut.bold[0].length), QStringLiteral("plumber"));
        QVERIFY(cut.text.size() < 120);
    }

    // Only note names count, newest day first; the code page of the folder is read.
    void theIndexHoldsTheNotesNewestFirst() {
        QTemporaryDir dir;
        // Set before the finder is built, as the Cyrillic note below is written in bytes of this
        // code page and can only be found if the reading uses it too.
        QVERIFY(io::useCodePage(1251));
        const QString d = dir.path() + QStringLiteral("/");
        writeFile(d + "04-8-16", "\xcf\xeb\xee\xec\xe1\xe8\xf0 at nine\r\n"); // Пломбир
        writeFile(d + "26-12-15", "plumber, boiler\r\n");
        writeFile(d + "03-1-5", "the plumber came\r\n");
        writeFile(d + "99-12-31", "last plumber");
        writeFile(d + "03-01-05", "plumber (no note: a leading zero)\r\n");
        writeFile(d + "04-2-30", "plumber (no such day)\r\n");
        writeFile(d + "02-1-1", "plumber (before the calendar's years)\r\n");
        writeFile(d + "04-8-17.txt", "plumber\r\n");
        writeFile(d + "data.dat", "plumber\r\n");
        QVERIFY(QDir().mkpath(d + "04-8-18"));
        // A symbolic link named as a note is never followed (where one can be made; a Windows
        // shortcut is a file of its own).
        writeFile(dir.path() + "-target", "plumber behind a link\r\n");
        // The error_code overloads report a refusal instead of throwing, so a system that allows
        // no links merely skips the link check.
        std::error_code failed;
        std::filesystem::create_symlink(QFile::encodeName(dir.path() + "-target").toStdString(),
                                        QFile::encodeName(d + "04-8-19").toStdString(), failed);
        const bool linked = !failed && std::filesystem::is_symlink(
                                           QFile::encodeName(d + "04-8-19").toStdString(), failed);
        NoteFinder finder(dir.path());
        finder.start();
        QTRY_VERIFY(finder.complete());
        // Four names count: 04-8-16, 26-12-15, 03-1-5 and 99-12-31. The folder 04-8-18 and the
        // link 04-8-19 have proper note names and are still left out.
        QCOMPARE(finder.size(), 4);
        if (linked)
            QCOMPARE(finder.find("link"), days({}));
        // Nearly all the rejected files hold "plumber" too, so one wrongly taken in would show up
        // here as an extra day. Two-digit years are read as 20xx: 99 is 2099 and comes first.
        QCOMPARE(finder.find("plumber"),
                 days({QDate(2099, 12, 31), QDate(2026, 12, 15), QDate(2003, 1, 5)}));
        QCOMPARE(finder.find(QStringLiteral("ПЛОМБИР")), days({QDate(2004, 8, 16)}));
        // The file ends without a line break; the text handed out has one added.
        QCOMPARE(finder.textOf(QDate(2099, 12, 31)), QStringLiteral("last plumber\r\n"));
        QCOMPARE(finder.find(""), days({}));
        // Read again (after an import), it takes in what was written meanwhile.
        writeFile(d + "50-6-1", "an imported plumber\r\n");
        // complete() has to turn false within this call, or the wait below would pass at once on
        // the old index.
        finder.readAgain();
        QTRY_VERIFY(finder.complete());
        QCOMPARE(finder.find("imported"), days({QDate(2050, 6, 1)}));
        // The target lies beside the temporary folder, not in it, so the folder's own clean-up
        // would leave it behind.
        QFile::remove(dir.path() + "-target");
    }

    // The reading thread decodes with the code page in use (the system's under Windows: the
    // runs under the Cyrillic and the Japanese code pages), as the event thread does.
    void theCodePageInUseIsReadOnTheReadingThread() {
        const unsigned page = io::codePage();
        const QString text = page == 1251 ? QStringLiteral("Позвонить Сантехнику")
                             : page == 932 ? QStringLiteral("配管工に電話する")
                                           : QStringLiteral("Appeler le Plombier, café");
        const QString query = page == 1251  ? QStringLiteral("сантехнику")
                              : page == 932 ? QStringLiteral("配管工")
                                            : QStringLiteral("PLOMBIER CAFE");
        // Makes sure that encoding loses nothing; otherwise the comparison of the whole text at
        // the end could fail for a reason unrelated to the reading thread.
        QVERIFY(io::representable(text));
        QTemporaryDir dir;
        for (int day = 1; day <= 28; ++day)
            writeFile(dir.path() + "/26-2-" + QString::number(day),
                      io::encode(text + QStringLiteral(" ") + QString::number(day)) + "\r\n");
        NoteFinder finder(dir.path());
        finder.start();
        QTRY_VERIFY(finder.complete());
        // One note for each day of February 2026. The query differs from the text in case or
        // accents where the script has them, so folding is checked on top of decoding.
        QCOMPARE(finder.find(query).size(), std::size_t(28));
        QCOMPARE(finder.textOf(QDate(2026, 2, 3)), text + QStringLiteral(" 3\r\n"));
    }

    // A note saved after the reading began keeps its saved text, whatever the reading read.
    void aSaveWinsOverTheReading() {
        Planner p;
        p.writeData("04-8-16", "old words\r\n");
        for (int day = 1; day <= 31; ++day)
            if (day != 16)
                p.writeData(notes::noteNameOf(QDate(2004, 7, day)), "filler\r\n");
        Form1& f = p.start();
        NoteFinder& finder = p.find();
        finder.settle(); // the old text read, not taken in yet
        for (int n = 1; n <= app::kDayCells; ++n)
            if (f.dayCell(n).caption() == QStringLiteral("16"))
                f.dayCell(n).click();
        f.Text2.setText(QStringLiteral("new words\r\n"));
        f.Command1.click();
        QCOMPARE(p.readData("04-8-16"), QByteArray("new words\r\n"));
        // A plain check without polling: the index must already be complete here, so the finds
        // below show which of the two texts won.
        QVERIFY(finder.complete());
        QCOMPARE(finder.find("new"), days({QDate(2004, 8, 16)}));
        QCOMPARE(finder.find("old"), days({}));
        // Clear removes it from the index.
        f.Command2.click();
        QCOMPARE(finder.find("words"), days({}));
    }

    // Saved while many notes are being read: the saved text stands once all are read.
    void aSaveDuringALongReading() {
        Planner p;
        for (QDate d(2010, 1, 1); d < QDate(2021, 1, 1); d = d.addDays(1))
            p.writeData(notes::noteNameOf(d), "a day of " + d.toString().toUtf8() + "\r\n");
        p.writeData("04-8-16", "old words\r\n");
        Form1& f = p.start();
        // Nothing waits for complete() here, because the save below is meant to come while
        // thousands of notes are still being read.
        NoteFinder& finder = p.find();
        for (int n = 1; n <= app::kDayCells; ++n)
            if (f.dayCell(n).caption() == QStringLiteral("16"))
                f.dayCell(n).click();
        f.Text2.setText(QStringLiteral("saved meanwhile\r\n"));
        f.Command1.click();
        // The default wait of QTRY_VERIFY is five seconds, which may be short for some four
        // thousand files.
        QTRY_VERIFY_WITH_TIMEOUT(finder.complete(), 30000);
        QCOMPARE(finder.find("meanwhile"), days({QDate(2004, 8, 16)}));
        QCOMPARE(finder.find("old"), days({}));
        // Eleven years with three leap days give 4018 notes, and 04-8-16 makes 4019: the saved
        // note is counted once, not added a second time.
        QCOMPARE(finder.size(), int(QDate(2010, 1, 1).daysTo(QDate(2021, 1, 1))) + 1);
    }

    // Another program's changes, as the watcher tells them, and the one way in for any other
    // writer of the folder.
    void changesFromOutsideReachTheIndex() {
        Planner p;
        p.writeData("04-8-16", "first\r\n");
        p.writeData("04-8-17", "second\r\n");
        Form1& f = p.start();
        NoteFinder& finder = p.find();
        QTRY_VERIFY(finder.complete());
        p.writeData("04-8-16", "changed elsewhere\r\n");
        QFile::remove(p.dataPath("04-8-17"));
        QVERIFY(QFile::rename(p.dataPath("04-8-16"), p.dataPath("04-8-18")));
        changedOutside(f);
        io::FolderChanges c;
        c.folder = p.services.dataFolder();
        // A rename carries the new name first and the old one second. The file was changed before
        // it was renamed, so the index must both move the day and take in the new text.
        c.changes = {{io::FolderChange::Kind::Renamed, "04-8-18", "04-8-16"},
                     {io::FolderChange::Kind::Removed, "04-8-17", {}}};
        f.DataFolderChanged(c);
        QCOMPARE(finder.find("elsewhere"), days({QDate(2004, 8, 18)}));
        QCOMPARE(finder.find("second"), days({}));
        p.writeData("04-8-19", "synced in\r\n");
        // Only names are passed on, so the file has to be in the folder before this call for its
        // text to be found.
        f.DataFilesChanged({QStringLiteral("04-8-19")});
        QCOMPARE(finder.find("synced"), days({QDate(2004, 8, 19)}));
    }

    // A found day is shown as a click on its cell shows it, the match selected; unsaved text
    // in the shown note is asked about first.
    void aFoundDayIsShownThroughItsClick() {
        Planner p;
        p.writeData("26-12-15", "Shopping\r\nCall the plumber\r\n");
        p.writeData("04-8-16", "first\r\n");
        Form1& f = p.start();
        NoteFinder& finder = p.find();
        QTRY_VERIFY(finder.complete());
        finder.choose(QDate(2026, 12, 15), "PLUMBER");
        QCOMPARE(f.Text1.text(), QStringLiteral("2026"));
        // The list of months counts from 0, so 11 is December.
        QCOMPARE(f.Combo1.listIndex(), 11);
        QCOMPARE(f.dayFacts.selectedDay(), QDate(2026, 12, 15));
        QCOMPARE(f.Text2.text(), QStringLiteral("Shopping\r\nCall the plumber\r\n"));
        // "Shopping\r\n" takes 10 characters, CR and LF counting as two, and "Call the " takes 9,
        // which puts the match at 19.
        QCOMPARE(f.Text2.selStart(), 19);
        QCOMPARE(f.Text2.selLength(), 7);
        QVERIFY(p.services.messages.empty());

        // Unsaved text: Cancel leaves everything as it was.
        f.Text2.setText(QStringLiteral("typed"));
        // Answers are queued before choose(), since the question is put and answered inside that
        // call.
        p.services.answers = {ui::MessageResult::Cancel};
        finder.choose(QDate(2004, 8, 16), "first");
        QCOMPARE(p.services.messages.size(), std::size_t(1));
        QVERIFY(p.services.messages[0].text.contains("not saved"));
        QCOMPARE(f.dayFacts.selectedDay(), QDate(2026, 12, 15));
        QCOMPARE(f.Text2.text(), QStringLiteral("typed"));
        // Discard: asked once, and the day shown.
        p.services.messages.clear();
        p.services.answers = {ui::MessageResult::Discard};
        finder.choose(QDate(2004, 8, 16), "first");
        // Showing the day changes the month and year as well as the day, yet the question may come
        // only once.
        QCOMPARE(p.services.messages.size(), std::size_t(1));
        QCOMPARE(f.dayFacts.selectedDay(), QDate(2004, 8, 16));
        QCOMPARE(f.Text2.text(), QStringLiteral("first\r\n"));
        // Discard drops the typed text only; the file of the day that was left keeps its contents.
        QCOMPARE(p.readData("26-12-15"), QByteArray("Shopping\r\nCall the plumber\r\n"));
        // Save: the text stored, and the index follows it.
        f.Text2.setText(QStringLiteral("first, then more\r\n"));
        p.services.messages.clear();
        p.services.answers = {ui::MessageResult::Save};
        finder.choose(QDate(2026, 12, 15), "plumber");
        QCOMPARE(p.services.messages.size(), std::size_t(1));
        // The text goes to the day being left, 2004-08-16, and not to the one chosen.
        QCOMPARE(p.readData("04-8-16"), QByteArray("first, then more\r\n"));
        QCOMPARE(f.dayFacts.selectedDay(), QDate(2026, 12, 15));
    }

    // The window's end ends the reading at the note it is on.
    void theReadingStopsWhenTheSearchGoes() {
        QTemporaryDir dir;
        for (QDate d(2003, 1, 1); d < QDate(2013, 1, 1); d = d.addDays(1))
            writeFile(dir.path() + "/" + notes::noteNameOf(d), QByteArray(1024, 'n'));
        // Held by pointer so that its destruction can be timed alone. The folder is declared first
        // and so outlives the finder.
        auto finder = std::make_unique<NoteFinder>(dir.path());
        finder->start();
        QElapsedTimer clock;
        clock.start();
        // Destroyed right after start(), with 3653 notes of 1 KiB to read. The limit of five
        // seconds is wide, to allow for a slow machine.
        finder.reset();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
};

// This main creates a QCoreApplication, which gives the polling checks an event loop without
// needing a display. The .moc include after it is required because a Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(NoteFinderTest)
#include "tst_note_finder.moc"
