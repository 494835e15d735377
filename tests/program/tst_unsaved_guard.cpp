#include "app_fixture.h"
#include "io/folder_names.h"
#include "program/kept_copies.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <QMap>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

using ui::MessageButtons;
using ui::MessageResult;

// Friday 20 August 2004, ten in the morning.
const QDateTime kFriday(QDate(2004, 8, 20), QTime(10, 0));
const QString kNoteQuestion =
    QStringLiteral("The note for 16 August 2004 has changes that are not saved.");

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

// Replaces a file of the data folder as a sync program does: a temporary file renamed over it.
void replaceByRename(const AppFixture& a, const QString& name, const QByteArray& bytes) {
    const QString temp = a.dataPath(QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp"));
    QFile file(temp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    std::error_code failed;
    // Replaces the file on every system, as a sync program's rename does.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(a.dataPath(name)).toStdString(), failed);
    QVERIFY(!failed);
}

struct Planner : AppFixture {
    Planner() : AppFixture(kFriday) { QDir().mkpath(services.dataFolder()); }
    // The note of the 16th with typed text that is not saved.
    Form1& typedNote(const QString& text = QStringLiteral("typed")) {
        Form1& f = form->isLoaded() ? *form : start();
        cellOf(f, 16).click();
        f.Text2.setText(text);
        services.messages.clear();
        return f;
    }
    // The 16th's note, today's schedule (Work at 08:00) and Friday's (Run at 07:00) in their
    // files, the program started and the 16th chosen.
    Form1& startWithEveryEditorFilled() {
        writeData("04-8-16", "first\r\n");
        writeData("today.sch", "2004-08-20\r\n2\r\nWork\r\n08:00\r\n\r\n");
        writeData("repeat.sch", "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n0\r\n"
                                "[Thursday]\r\n0\r\n[Friday]\r\n2\r\nRun\r\n07:00\r\n"
                                "[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n");
        Form1& f = start();
        cellOf(f, 16).click();
        return f;
    }
    QStringList keptCopies() const {
        return QDir(services.dataFolder()).entryList({QStringLiteral("*.unsaved")}, QDir::Files);
    }
};

enum class Step { OtherDay, LastCell, SameDay, Month, Year, Exit, CloseBox };

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(ui::MessageResult)
Q_DECLARE_METATYPE(ui::MessageButtons)

class UnsavedGuard : public QObject {
    Q_OBJECT
private slots:
    // Each step that replaces the note box, with each answer: the question, and the note file
    // and the box afterwards.
    void noteStepsAsk_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<bool>("stepRan");
        const struct {
            const char* name;
            Step step;
            MessageButtons buttons;
        } steps[] = {{"other day", Step::OtherDay, MessageButtons::SaveDiscardCancel},
                     // August 2004 begins on a Sunday: its 31st stands in the last row.
                     {"the 31st in Label37", Step::LastCell, MessageButtons::SaveDiscardCancel},
                     {"same day again", Step::SameDay, MessageButtons::SaveDiscardCancel},
                     {"month", Step::Month, MessageButtons::SaveDiscard},
                     {"year", Step::Year, MessageButtons::SaveDiscard},
                     {"exit", Step::Exit, MessageButtons::SaveDiscardCancel},
                     {"close box", Step::CloseBox, MessageButtons::SaveDiscardCancel}};
        for (const auto& s : steps) {
            QTest::addRow("%s, save", s.name) << s.step << MessageResult::Save << s.buttons << true;
            QTest::addRow("%s, discard", s.name)
                << s.step << MessageResult::Discard << s.buttons << true;
            if (s.buttons == MessageButtons::SaveDiscardCancel)
                QTest::addRow("%s, cancel", s.name)
                    << s.step << MessageResult::Cancel << s.buttons << false;
        }
    }
    void noteStepsAsk() {
        QFETCH(Step, step);
        QFETCH(MessageResult, answer);
        QFETCH(MessageButtons, buttons);
        QFETCH(bool, stepRan);
        Planner a;
        Form1& f = a.typedNote();
        a.services.answers = {answer};
        switch (step) {
        case Step::OtherDay: cellOf(f, 17).click(); break;
        case Step::LastCell:
            QCOMPARE(&cellOf(f, 31), &f.dayCell(37));
            f.dayCell(37).click();
            break;
        case Step::SameDay: cellOf(f, 16).click(); break;
        case Step::Month: f.Combo1.pick(8); break;
        case Step::Year: f.VScroll1.setValue(f.VScroll1.value() - 1); break;
        case Step::Exit: f.exit.click(); break;
        case Step::CloseBox:
            if (f.mayUnload())
                f.unload();
            break;
        }
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text, kNoteQuestion);
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Dayloom"));
        QCOMPARE(a.services.messages[0].buttons, buttons);
        QCOMPARE(a.readData("04-8-16"),
                 answer == MessageResult::Save ? QByteArray("typed\r\n") : QByteArray());
        if (!stepRan) {
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-16"));
            QCOMPARE(f.Text2.text(), QStringLiteral("typed"));
            QVERIFY(!f.isUnloaded());
            QCOMPARE(f.Combo1.listIndex(), 7);
        } else if (step == Step::Exit || step == Step::CloseBox) {
            QVERIFY(f.isUnloaded());
        } else if (step == Step::LastCell) {
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-31"));
        }
        QVERIFY(a.keptCopies().isEmpty());
    }

    void nothingIsAskedWithoutChanges() {
        Planner a;
        a.writeData("04-8-16", "stored\r\n");
        Form1& f = a.start();
        cellOf(f, 16).click();
        f.Text2.setText(QStringLiteral("stored\r\nmore"));
        f.Text2.setText(QStringLiteral("stored\r\n")); // typed and taken back
        cellOf(f, 17).click();
        f.Combo2.pick(1);
        f.exit.click();
        QVERIFY(a.services.messages.empty());
        QVERIFY(f.isUnloaded());
    }

    // Clear is the user's own choice: nothing is asked, and nothing stands unsaved after it.
    void clearIsNotAsked() {
        Planner a;
        a.writeData("04-8-16", "stored\r\n");
        Form1& f = a.start();
        cellOf(f, 16).click();
        f.Text2.setText(QStringLiteral("edited"));
        f.Command2.click();
        cellOf(f, 17).click();
        QVERIFY(a.services.messages.empty());
        QVERIFY(!a.dataExists("04-8-16"));
    }

    // A failed Save keeps the step from going where it could be called off; where it cannot,
    // the text is kept beside its file and offered at the next tick.
    void aSaveThatFails_data() {
        QTest::addColumn<bool>("month");
        QTest::newRow("other day: called off") << false;
        QTest::newRow("month: kept and offered") << true;
    }
    void aSaveThatFails() {
        QFETCH(bool, month);
        Planner a;
        Form1& f = a.typedNote();
        QVERIFY(QDir().mkpath(a.dataPath("04-8-16")));
        a.services.answers = {MessageResult::Save};
        if (month)
            f.Combo1.pick(8);
        else
            cellOf(f, 17).click();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].title, QStringLiteral("Error"));
        if (!month) {
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-16"));
            QCOMPARE(f.Text2.text(), QStringLiteral("typed"));
            QVERIFY(a.keptCopies().isEmpty());
            return;
        }
        QCOMPARE(f.Combo1.listIndex(), 8);
        QCOMPARE(a.readData("04-8-16.unsaved"), QByteArray("typed\r\n"));
        // Back on the day with new typing: the copy offered at the next tick and opened asks
        // about that typing first, and Cancel keeps it.
        QVERIFY(QDir(a.dataPath("04-8-16")).removeRecursively());
        f.Combo1.pick(7);
        cellOf(f, 16).click();
        f.Text2.setText(QStringLiteral("newer"));
        a.services.messages.clear();
        a.services.answers = {MessageResult::Open, MessageResult::Cancel};
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QVERIFY(a.services.messages[0].text.contains("04-8-16.unsaved"));
        QCOMPARE(a.services.messages[1].text, kNoteQuestion);
        QCOMPARE(f.Text2.text(), QStringLiteral("newer"));
        QVERIFY(a.dataExists("04-8-16.unsaved"));
    }

    // The weekday choice of the repeating schedule and File > Exit for both schedules.
    void scheduleStepsAsk_data() {
        QTest::addColumn<bool>("weekdayChoice");
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QByteArray>("repeatAfter");
        QTest::addColumn<int>("weekdayAfter");
        QTest::addColumn<bool>("storedBefore");
        const QByteArray saved("[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nGym\r\n18:00\r\n[Wednesday]\r\n"
                               "0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n"
                               "[Sunday]\r\n0\r\n");
        const QByteArray none("[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n0\r\n[Thursday]"
                              "\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n");
        QTest::newRow("weekday, save") << true << MessageResult::Save << saved << 2 << false;
        QTest::newRow("weekday, discard") << true << MessageResult::Discard << none << 2 << false;
        QTest::newRow("weekday, cancel") << true << MessageResult::Cancel << none << 1 << false;
        QTest::newRow("exit, save") << false << MessageResult::Save << saved << 1 << false;
        QTest::newRow("exit, discard") << false << MessageResult::Discard << none << 1 << false;
        QTest::newRow("exit, cancel") << false << MessageResult::Cancel << none << 1 << false;
        // Only the line ends Save adds were taken away: the bytes stay, and it is saved.
        QTest::newRow("weekday, save of the same bytes")
            << true << MessageResult::Save << saved << 2 << true;
        QTest::newRow("exit, save of the same bytes")
            << false << MessageResult::Save << saved << 1 << true;
    }
    void scheduleStepsAsk() {
        QFETCH(bool, weekdayChoice);
        QFETCH(MessageResult, answer);
        QFETCH(QByteArray, repeatAfter);
        QFETCH(int, weekdayAfter);
        QFETCH(bool, storedBefore);
        Planner a;
        if (storedBefore)
            a.writeData("repeat.sch", repeatAfter);
        Form1& f = a.start();
        f.Combo2.pick(1);
        f.Text5.setText(QStringLiteral("Gym"));
        f.Text6.setText(QStringLiteral("18:00"));
        a.services.answers = {answer};
        if (weekdayChoice)
            f.Combo2.pick(2);
        else
            f.exit.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 QStringLiteral("The repeating schedule for Tuesday has changes that are not "
                                "saved."));
        QCOMPARE(a.readData("repeat.sch"), repeatAfter);
        QCOMPARE(f.Combo2.listIndex(), weekdayAfter);
        if (answer == MessageResult::Cancel) {
            QCOMPARE(f.Combo2.text(), QStringLiteral("Tuesday"));
            QCOMPARE(f.Text5.text(), QStringLiteral("Gym"));
            QVERIFY(!f.isUnloaded());
        } else if (weekdayChoice) {
            QCOMPARE(f.Text5.text(), QString());
        } else {
            QVERIFY(f.isUnloaded());
        }
    }

    void exitAsksForEveryEditorInTurn() {
        Planner a;
        Form1& f = a.typedNote();
        f.Text3.setText(QStringLiteral("Work"));
        f.Text4.setText(QStringLiteral("08:00"));
        a.services.answers = {MessageResult::Discard, MessageResult::Save};
        f.exit.click();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].text,
                 QStringLiteral("Today's schedule has changes that are not saved."));
        QVERIFY(f.isUnloaded());
        QCOMPARE(a.readData("today.sch"), QByteArray("2004-08-20\r\n2\r\nWork\r\n08:00\r\n\r\n"));
        QVERIFY(!a.dataExists("04-8-16"));
    }

    // When no one can answer, every text that is not saved is kept beside its file, the step
    // goes on as ever, and the next start offers each copy.
    void recoveryCopies_data() {
        QTest::addColumn<bool>("midnight");
        QTest::newRow("midnight") << true;
        QTest::newRow("ended by a signal") << false;
    }
    void recoveryCopies() {
        QFETCH(bool, midnight);
        Planner a;
        Form1& f = a.typedNote(QStringLiteral("typed\r\nnote"));
        f.Text3.setText(QStringLiteral("Work"));
        f.Text4.setText(QStringLiteral("08:00"));
        f.Combo2.pick(1);
        f.Text5.setText(QStringLiteral("Gym"));
        f.Text6.setText(QStringLiteral("18:00"));
        const QByteArray repeatBefore = a.readData("repeat.sch");
        a.services.messages.clear();
        if (midnight) {
            // Into Sunday, and into another month, so every editor is replaced.
            a.services.clock = QDateTime(QDate(2004, 9, 5), QTime(0, 0, 1));
            f.hide(); // the compact mode: no one is at the window
            f.Timer1.fire();
            QCOMPARE(f.Label44.caption(), QStringLiteral("Sunday 2004-09-05"));
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes"));
            QCOMPARE(f.Text3.text(), QString());
        } else {
            f.closedBySystem = true;
            f.unload();
        }
        QVERIFY(a.services.messages.empty());
        QCOMPARE(a.readData("04-8-16.unsaved"), QByteArray("typed\r\nnote\r\n"));
        QCOMPARE(a.readData("today.sch.unsaved"),
                 QByteArray("2004-08-20\r\n1\r\nWork\r\n08:00\r\n"));
        QCOMPARE(a.readData("repeat.sch.unsaved"),
                 QByteArray("[Tuesday]\r\n1\r\nGym\r\n18:00\r\n"));
        // The files stay as the steps leave them.
        QVERIFY(!a.dataExists("04-8-16"));
        QCOMPARE(a.readData("repeat.sch"), repeatBefore);
        QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));

        if (midnight) {
            // The main window shown again: the copies are offered at the next tick.
            f.show();
            f.Timer1.fire();
            QCOMPARE(a.services.messages.size(), size_t(3));
            return;
        }
        // The next start offers each copy, in the order of their names: the note is opened,
        // the weekday's deleted and today's schedule kept for later.
        a.services.clock = kFriday;
        a.services.answers = {MessageResult::Open, MessageResult::Delete, MessageResult::Keep};
        a.form = program::build(a.services);
        Form1& g = a.start();
        QCOMPARE(a.services.messages.size(), size_t(3));
        QCOMPARE(a.services.messages[0].buttons, MessageButtons::OpenDeleteKeep);
        QCOMPARE(a.services.messages[0].text,
                 QStringLiteral("Text of the note for 16 August 2004 that was not saved was "
                                "kept as 04-8-16.unsaved.\nOpen it in its editor, delete it, or "
                                "keep it for later?"));
        QVERIFY(a.services.messages[1].text.contains("repeat.sch.unsaved"));
        QVERIFY(a.services.messages[2].text.contains("today's schedule"));
        QCOMPARE(g.Frame2.caption(), QStringLiteral("Notes: 04-8-16"));
        QCOMPARE(g.Text2.text(), QStringLiteral("typed\r\nnote\r\n"));
        QVERIFY(g.Command1.enabled());
        QVERIFY(!a.dataExists("repeat.sch.unsaved"));
        QVERIFY(a.dataExists("today.sch.unsaved"));
        // The opened text stands unsaved; its Save stores it and lets the copy go.
        QVERIFY(a.dataExists("04-8-16.unsaved"));
        g.Command1.click();
        QCOMPARE(a.readData("04-8-16"), QByteArray("typed\r\nnote\r\n"));
        QVERIFY(!a.dataExists("04-8-16.unsaved"));
    }

    // A second copy of the same file never replaces the first one; the same text kept again
    // is the copy already there.
    void aSecondCopyTakesTheNextName_data() {
        QTest::addColumn<QByteArray>("older");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("other text") << QByteArray("older\r\n") << QByteArray("typed\r\n");
        QTest::newRow("the same text") << QByteArray("typed\r\n") << QByteArray();
    }
    void aSecondCopyTakesTheNextName() {
        QFETCH(QByteArray, older);
        QFETCH(QByteArray, second);
        Planner a;
        a.writeData("04-8-16.unsaved", older);
        Form1& f = a.typedNote();
        f.closedBySystem = true;
        f.unload();
        QCOMPARE(a.readData("04-8-16.unsaved"), older);
        QCOMPARE(a.readData("04-8-16.2.unsaved"), second);
    }

    // A copy the user chose to keep for later is not offered again in the same run when
    // another copy is offered.
    void aKeptCopyIsNotOfferedAgain() {
        Planner a;
        a.writeData("04-8-17.unsaved", "kept\r\n");
        a.services.answers = {MessageResult::Keep};
        Form1& f = a.typedNote();
        // The month change's Save fails, so the typing is kept and offered at the next tick.
        QVERIFY(QDir().mkpath(a.dataPath("04-8-16")));
        a.services.answers = {MessageResult::Save};
        f.Combo1.pick(8);
        QCOMPARE(a.readData("04-8-16.unsaved"), QByteArray("typed\r\n"));
        a.services.messages.clear();
        a.services.answers = {MessageResult::Keep};
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.contains("04-8-16.unsaved"));
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(1));
    }

    // A schedule copy is opened only when its count stands for lines it holds.
    void aBrokenScheduleCopyIsNotOpened_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("today, count beyond its lines")
            << "today.sch.unsaved" << QByteArray("2004-08-20\r\n5\r\nWork\r\n08:00\r\n");
        QTest::newRow("weekday, count beyond its lines")
            << "repeat.sch.unsaved" << QByteArray("[Tuesday]\r\n3\r\nGym\r\n18:00\r\n");
        QTest::newRow("today, no count") << "today.sch.unsaved" << QByteArray("2004-08-20\r\n");
        QTest::newRow("weekday, a count that is no number")
            << "repeat.sch.unsaved" << QByteArray("[Tuesday]\r\nx\r\nGym\r\n18:00\r\n");
    }
    void aBrokenScheduleCopyIsNotOpened() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Planner a;
        a.writeData(name, bytes);
        a.services.answers = {MessageResult::Open};
        Form1& f = a.start();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].title, QStringLiteral("Error"));
        QCOMPARE(a.services.messages[1].text,
                 name + QStringLiteral(" cannot be opened; it was kept as it is."));
        QCOMPARE(f.Text3.text() + f.Text4.text() + f.Text5.text() + f.Text6.text(), QString());
        QCOMPARE(f.Combo2.listIndex(), 4);
        QCOMPARE(a.readData(name), bytes);
    }

    void copiesAreNeitherNotesNorOpenedWrongly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("recovered");
        QTest::newRow("note") << "16-8-16.unsaved"
                              << "16-8-16";
        QTest::newRow("second note copy") << "16-8-16.2.unsaved"
                                          << "16-8-16";
        QTest::newRow("today") << "today.sch.unsaved"
                               << "today.sch";
        QTest::newRow("repeat") << "repeat.sch.3.unsaved"
                                << "repeat.sch";
        QTest::newRow("settings are never kept") << "data.dat.unsaved"
                                                 << "";
        QTest::newRow("no copy") << "16-8-16"
                                 << "";
    }
    void copiesAreNeitherNotesNorOpenedWrongly() {
        QFETCH(QString, name);
        QFETCH(QString, recovered);
        QCOMPARE(program::recoveredFile(name).value_or(QString()), recovered);
    }

    void conflictCopiesAreRecognised_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("original");
        QTest::newRow("Syncthing note") << "04-8-16.sync-conflict-20260101-101010-ABCDEF7"
                                        << "04-8-16";
        QTest::newRow("Syncthing schedule") << "today.sync-conflict-20260101-101010-ABCDEF7.sch"
                                            << "today.sch";
        QTest::newRow("Nextcloud note") << "04-8-16 (conflicted copy 2026-01-01 101010)"
                                        << "04-8-16";
        QTest::newRow("Nextcloud schedule") << "repeat (conflicted copy 2026-01-01 101010).sch"
                                            << "repeat.sch";
        QTest::newRow("Dropbox note") << "04-8-16 (Ann's conflicted copy 2026-01-01)"
                                      << "04-8-16";
        QTest::newRow("Dropbox schedule") << "today (Ann's conflicted copy 2026-01-01).sch"
                                          << "today.sch";
        QTest::newRow("a note") << "04-8-16"
                                << "";
        QTest::newRow("device id too short") << "04-8-16.sync-conflict-20260101-101010-ABC"
                                             << "";
        QTest::newRow("kept aside settings") << "data.dat.broken"
                                             << "";
    }
    void conflictCopiesAreRecognised() {
        QFETCH(QString, name);
        QFETCH(QString, original);
        QCOMPARE(program::conflictOriginal(name).value_or(QString()), original);
    }

    // The day of a note with a conflict copy says so, and choosing it offers the copy.
    void aConflictCopyIsShownAndOffered() {
        Planner a;
        a.writeData("04-8-16", "mine\r\n");
        a.writeData("04-8-16.sync-conflict-20040820-093000-ABCDEF7", "theirs\r\n");
        Form1& f = a.start();
        QVERIFY(cellOf(f, 16).cornerMark());
        QVERIFY(!cellOf(f, 17).cornerMark());
        a.services.answers = {MessageResult::Open};
        cellOf(f, 16).click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.contains("A sync program kept another version of "
                                                     "the note for 16 August 2004"));
        QCOMPARE(f.Text2.text(), QStringLiteral("theirs\r\n"));
        // Open takes nothing away: both versions stay until the user deletes one.
        QCOMPARE(a.readData("04-8-16"), QByteArray("mine\r\n"));
        a.services.answers = {MessageResult::Discard, MessageResult::Delete};
        cellOf(f, 16).click();
        QVERIFY(!a.dataExists("04-8-16.sync-conflict-20040820-093000-ABCDEF7"));
        QVERIFY(!cellOf(f, 16).cornerMark());
        QCOMPARE(f.Text2.text(), QStringLiteral("mine\r\n"));
    }

    // A copy whose name is no text (made under another encoding) is offered with the bytes it
    // holds written out and can be deleted; a long name is cut in its middle so the box fits
    // the screen. Once deleted, neither is offered again.
    void copiesWithNamesHardToShowAreOfferedAndDeleted_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("note");
        QTest::newRow("a schedule's, not UTF-8")
            << QByteArray("today (J\xf6rg's conflicted copy 2026-01-01).sch")
            << "today (J\\xF6rg's conflicted copy 2026-01-01).sch" << false;
        QTest::newRow("a note's, not UTF-8") << QByteArray("04-8-16 (\xff\xfe conflicted copy)")
                                             << "04-8-16 (\\xFF\\xFE conflicted copy)" << true;
        const QByteArray computer(200, 'A');
        QTest::newRow("a schedule's, 200 characters and more")
            << "repeat (" + computer + " conflicted copy).sch"
            << "repeat (" + QString(22, 'A') + QChar(0x2026) + QString(9, 'A') +
                   " conflicted copy).sch"
            << false;
    }
    void copiesWithNamesHardToShowAreOfferedAndDeleted() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QFETCH(bool, note);
#ifdef Q_OS_WIN
        if (QString::fromUtf8(name).toUtf8() != name)
            QSKIP("a Windows name is always text");
#endif
        Planner a;
        a.writeData("04-8-16", "mine\r\n");
        const std::filesystem::path path =
            std::filesystem::path(QFile::encodeName(a.services.dataFolder()).toStdString()) /
            name.toStdString();
        {
            std::FILE* copy = std::fopen(path.string().c_str(), "wb");
            QVERIFY(copy);
            std::fputs(note ? "theirs\r\n" : "2004-08-20\r\n0\r\n", copy);
            std::fclose(copy);
        }
        a.services.answers = {MessageResult::Delete};
        Form1& f = a.start();
        if (note) {
            QVERIFY(cellOf(f, 16).cornerMark());
            cellOf(f, 16).click();
        }
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].buttons, MessageButtons::OpenDeleteKeep);
        const QString text = a.services.messages[0].text;
        QVERIFY2(text.contains(" as " + shown + ".\n"), qPrintable(text));
        for (const QString& word : text.split(QRegularExpression("\\s")))
            QVERIFY2(word.size() <= 64, qPrintable(word));
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(path)));
        QVERIFY(!cellOf(f, 16).cornerMark());
        QCOMPARE(a.readData("04-8-16"), QByteArray("mine\r\n"));
        a.services.messages.clear();
        f.unload();
        a.restart();
        QVERIFY(a.services.messages.empty());
    }

    // Every cell that can hold a day has its copies opened through their offer, the 31st of
    // August 2004 in Label37 among them.
    void copiesOfTheLastCellOpenThroughTheirOffer_data() {
        QTest::addColumn<bool>("recovery");
        QTest::newRow("recovery copy") << true;
        QTest::newRow("conflict copy") << false;
    }
    void copiesOfTheLastCellOpenThroughTheirOffer() {
        QFETCH(bool, recovery);
        Planner a;
        a.writeData("04-8-31", "mine\r\n");
        const QString copy = recovery
                                 ? QStringLiteral("04-8-31.unsaved")
                                 : QStringLiteral("04-8-31.sync-conflict-20040820-093000-ABCDEF7");
        a.writeData(copy, "theirs\r\n");
        a.services.answers = {MessageResult::Open};
        Form1& f = a.start();
        if (!recovery) {
            QVERIFY(f.dayCell(37).cornerMark());
            QVERIFY(a.services.messages.empty());
            f.dayCell(37).click();
        }
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].buttons, MessageButtons::OpenDeleteKeep);
        QVERIFY(a.services.messages[0].text.contains("the note for 31 August 2004"));
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-31"));
        QCOMPARE(f.Text2.text(), QStringLiteral("theirs\r\n"));
        QCOMPARE(a.readData("04-8-31"), QByteArray("mine\r\n"));
        // The opened text stands unsaved: another day asks first.
        a.services.answers = {MessageResult::Cancel};
        cellOf(f, 30).click();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].text,
                 QStringLiteral("The note for 31 August 2004 has changes that are not saved."));
        QCOMPARE(f.Text2.text(), QStringLiteral("theirs\r\n"));
    }

    // The start looks for kept and conflict copies once the window is painted, or at whichever
    // step comes first that needs them (a tick, a day chosen), and only once.
    void theStartLooksForCopiesAfterThePaint_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("first paint") << "paint";
        QTest::newRow("painted while Load ran") << "paint during load";
        QTest::newRow("first tick") << "tick";
        QTest::newRow("a day chosen") << "day";
    }
    void theStartLooksForCopiesAfterThePaint() {
        QFETCH(QString, trigger);
        Planner a;
        a.writeData("04-8-16", "mine\r\n");
        a.writeData("04-8-16.sync-conflict-20040820-093000-ABCDEF7", "theirs\r\n");
        a.writeData("04-8-17.unsaved", "kept\r\n");
        a.services.answers = {MessageResult::Keep};
        Form1& f = *a.form;
        if (trigger == "paint during load")
            ui::raise(f.AfterFirstPaint);
        f.load();
        if (trigger != "paint during load") {
            QVERIFY(a.services.messages.empty());
            QVERIFY(!cellOf(f, 16).cornerMark());
        }
        if (trigger == "paint")
            ui::raise(f.AfterFirstPaint);
        else if (trigger == "tick")
            f.Timer1.fire();
        else if (trigger == "day")
            cellOf(f, 20).click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.contains("04-8-17.unsaved"));
        QVERIFY(cellOf(f, 16).cornerMark());
        QVERIFY(!cellOf(f, 17).cornerMark());
        // Later paints and ticks look no more.
        ui::raise(f.AfterFirstPaint);
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.dataExists("04-8-17.unsaved"));
    }

    // A sync program's copy of a schedule is offered at the next tick; opening it over typing
    // that is not saved asks about that typing first.
    void openingAScheduleCopyAsksFirst_data() {
        QTest::addColumn<bool>("today");
        QTest::addColumn<MessageResult>("answer");
        QTest::newRow("today, save") << true << MessageResult::Save;
        QTest::newRow("today, discard") << true << MessageResult::Discard;
        QTest::newRow("today, cancel") << true << MessageResult::Cancel;
        QTest::newRow("weekday, cancel") << false << MessageResult::Cancel;
    }
    void openingAScheduleCopyAsksFirst() {
        QFETCH(bool, today);
        QFETCH(MessageResult, answer);
        Planner a;
        Form1& f = a.start();
        ui::TextBox& activities = today ? f.Text3 : f.Text5;
        if (!today)
            f.Combo2.pick(1);
        activities.setText(QStringLiteral("Mine"));
        (today ? f.Text4 : f.Text6).setText(QStringLiteral("08:00"));
        if (today)
            a.writeData("today.sync-conflict-20040820-093000-ABCDEF7.sch",
                        "2004-08-20\r\n2\r\nTheirs\r\n09:00\r\n\r\n");
        else
            a.writeData("repeat.sync-conflict-20040820-093000-ABCDEF7.sch",
                        QByteArray(a.readData("repeat.sch"))
                            .replace("[Tuesday]\r\n0", "[Tuesday]\r\n2\r\nTheirs\r\n09:00"));
        changedOutside(f);
        a.services.messages.clear();
        a.services.answers = {MessageResult::Open, answer};
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].text,
                 today ? QStringLiteral("Today's schedule has changes that are not saved.")
                       : QStringLiteral("The repeating schedule for Tuesday has changes that are "
                                        "not saved."));
        QCOMPARE(a.services.messages[1].buttons, MessageButtons::SaveDiscardCancel);
        QCOMPARE(activities.text(), answer == MessageResult::Cancel ? QStringLiteral("Mine")
                                                                    : QStringLiteral("Theirs\r\n"));
        if (today)
            QCOMPARE(a.readData("today.sch"),
                     answer == MessageResult::Save
                         ? QByteArray("2004-08-20\r\n2\r\nMine\r\n08:00\r\n\r\n")
                         : QByteArray("0000-00-00\r\n0\r\n"));
        QVERIFY(a.keptCopies().isEmpty());
    }

    // Another program replaces the shown note by a rename.
    void outsideChanges_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<MessageResult>("answer");
        QTest::newRow("nothing typed: reloaded") << false << MessageResult::No;
        QTest::newRow("typed, keeps the typing") << true << MessageResult::No;
        QTest::newRow("typed, loads the other version") << true << MessageResult::Yes;
    }
    void outsideChanges() {
        QFETCH(bool, typed);
        QFETCH(MessageResult, answer);
        Planner a;
        a.writeData("04-8-16", "first\r\n");
        Form1& f = a.start();
        cellOf(f, 16).click();
        if (typed)
            f.Text2.setText(QStringLiteral("first\r\nmine"));
        a.services.messages.clear();
        a.services.answers = {answer};
        replaceByRename(a, QStringLiteral("04-8-16"), "theirs\r\n");
        changedOutside(f);
        changedOutside(f); // told once only
        QCOMPARE(a.services.messages.size(), size_t(typed ? 1 : 0));
        const bool loaded = !typed || answer == MessageResult::Yes;
        QCOMPARE(f.Text2.text(),
                 loaded ? QStringLiteral("theirs\r\n") : QStringLiteral("first\r\nmine"));
        QCOMPARE(a.readData("04-8-16"), QByteArray("theirs\r\n"));
        QCOMPARE(a.readData("04-8-16.unsaved"),
                 typed && loaded ? QByteArray("first\r\nmine\r\n") : QByteArray());
    }

    // A change names its files, and carries the folder's names as listed once for it: an editor
    // whose file is not named is not looked at, a change of what files hold leaves the list as
    // it was, and the marks follow the names the change carries, not a new look at the folder.
    void onlyTheNamedFilesAreFollowed() {
        using Kind = io::FolderChange::Kind;
        Planner a;
        Form1& f = a.startWithEveryEditorFilled();
        const int read = f.File1.generation();
        a.writeData("today.sch", "2004-08-20\r\n2\r\nTheirs\r\n09:00\r\n\r\n");
        io::FolderChanges c;
        c.folder = a.services.dataFolder();
        c.listing = io::fileNames(c.folder);
        c.changes = {{Kind::Changed, "04-8-16", {}}};
        f.DataFolderChanged(c);
        QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\n"));
        QCOMPARE(f.File1.generation(), read);
        c.changes = {{Kind::Changed, "today.sch", {}}};
        f.DataFolderChanged(c);
        QCOMPARE(f.Text3.text(), QStringLiteral("Theirs\r\n"));
        // A name the listing holds marks its day, though no file of it is on the disk now.
        c.listing += QByteArray("04-8-3") + '\0';
        c.changes = {{Kind::Added, "04-8-3", {}}};
        f.DataFolderChanged(c);
        QVERIFY(f.File1.generation() != read);
        QCOMPARE(cellOf(f, 3).foreColor(), (ui::Rgb{255, 0, 0}));
        QCOMPARE(f.Text2.text(), QStringLiteral("first\r\n"));
        // The shown note written again by another program with the bytes it was loaded with:
        // another program's change, which needs no question.
        f.Text2.setText(QStringLiteral("typed"));
        replaceByRename(a, QStringLiteral("04-8-16"), "first\r\n");
        c.changes = {{Kind::Changed, "04-8-16", {}}};
        f.DataFolderChanged(c);
        QCOMPARE(f.Text2.text(), QStringLiteral("typed"));
        QVERIFY(a.services.messages.empty());
    }

    // A file another program removes is shown as a start without it would show it, and nothing
    // is written: with typing that is not saved, the user is asked as for any other change, and
    // the file comes back only with the user's Save.
    void aFileRemovedByAnotherProgram_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<MessageResult>("answer");
        for (const char* file : {"04-8-16", "today.sch", "repeat.sch"}) {
            QTest::addRow("%s, nothing typed", file) << file << false << MessageResult::No;
            QTest::addRow("%s, typed, keeps the typing", file) << file << true << MessageResult::No;
            QTest::addRow("%s, typed, shows the removal", file)
                << file << true << MessageResult::Yes;
        }
    }
    void aFileRemovedByAnotherProgram() {
        QFETCH(QString, file);
        QFETCH(bool, typed);
        QFETCH(MessageResult, answer);
        Planner a;
        Form1& f = a.startWithEveryEditorFilled();
        QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\n"));
        QCOMPARE(f.Text5.text(), QStringLiteral("Run\r\n"));
        ui::TextBox& box = file == "04-8-16" ? f.Text2 : file == "today.sch" ? f.Text3 : f.Text5;
        if (typed)
            box.setText(QStringLiteral("Mine"));
        const QString before = box.text();
        a.services.messages.clear();
        a.services.answers = {answer};
        QVERIFY(QFile::remove(a.dataPath(file)));
        changedOutside(f);
        changedOutside(f); // told once only
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(typed ? 1 : 0));
        if (typed)
            QVERIFY(a.services.messages[0].text.contains(
                "was changed by another program, and your changes are not saved."));
        QVERIFY(!a.dataExists(file));
        QCOMPARE(a.dataExists(file + ".unsaved"), typed && answer == MessageResult::Yes);
        if (typed && answer == MessageResult::No) {
            QCOMPARE(box.text(), before);
        } else {
            if (typed)
                QVERIFY(a.readData(file + ".unsaved").contains("Mine"));
            // What a missing file gives: no note, and today's weekday's repeating schedule for
            // today; an empty weekday for the repeating schedule.
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-16"));
            QCOMPARE(f.Text2.text(), file == "04-8-16" ? QString() : QStringLiteral("first\r\n"));
            QCOMPARE(cellOf(f, 16).foreColor(),
                     (file == "04-8-16" ? ui::kBlack : ui::Rgb{255, 0, 0}));
            QCOMPARE(f.Text3.text(),
                     file == "today.sch" ? QStringLiteral("Run\r\n") : QStringLiteral("Work\r\n"));
            QCOMPARE(f.Text5.text(), file == "repeat.sch" ? QString() : QStringLiteral("Run\r\n"));
            QCOMPARE(f.Combo2.listIndex(), 4);
        }
        // The other files stay as they were.
        if (file != "04-8-16")
            QCOMPARE(a.readData("04-8-16"), QByteArray("first\r\n"));
        if (file != "today.sch")
            QCOMPARE(a.readData("today.sch"),
                     QByteArray("2004-08-20\r\n2\r\nWork\r\n08:00\r\n\r\n"));
        if (!typed || answer == MessageResult::Yes)
            return;
        // The user's Save brings the file back with the typing; it was removed since the
        // editor was loaded, so the Save asks first.
        a.services.answers = {MessageResult::Replace, MessageResult::No};
        (file == "04-8-16" ? f.Command1 : file == "today.sch" ? f.Command4 : f.Command5).click();
        QCOMPARE(a.services.messages.at(1).buttons, MessageButtons::ReplaceKeepBoth);
        QVERIFY(a.readData(file).contains("Mine"));
    }

    // A file another program empties is shown as a start would show it, and left as it is.
    void aFileEmptiedByAnotherProgram_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown"); // the editor's first text afterwards
        QTest::addColumn<int>("errors");
        QTest::newRow("note: an empty note") << "04-8-16"
                                             << "" << 0;
        QTest::newRow("today.sch: today's weekday's schedule") << "today.sch"
                                                               << "Run\r\n"
                                                               << 0;
        // No section for the weekday: the failure its load reports.
        QTest::newRow("repeat.sch: its failure") << "repeat.sch"
                                                 << "" << 1;
    }
    void aFileEmptiedByAnotherProgram() {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(int, errors);
        Planner a;
        Form1& f = a.startWithEveryEditorFilled();
        a.services.messages.clear();
        replaceByRename(a, file, "");
        changedOutside(f);
        f.Timer1.fire();
        QCOMPARE(int(a.errors().size()), errors);
        QCOMPARE(int(a.services.messages.size()), errors);
        QCOMPARE((file == "04-8-16"     ? f.Text2
                  : file == "today.sch" ? f.Text3
                                        : f.Text5)
                     .text(),
                 shown);
        QCOMPARE(a.readData(file), QByteArray(""));
        // A note is there as long as its file is, empty or not.
        QCOMPARE(cellOf(f, 16).foreColor(), (ui::Rgb{255, 0, 0}));
    }

    // A Save over a file another program changed asks first.
    void saveAfterAnOutsideChangeAsks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<MessageResult>("answer");
        // Today's schedule also through today's weekday's Save, answered Yes.
        QTest::addColumn<bool>("fromWeekday");
        for (const char* file : {"04-8-16", "today.sch", "repeat.sch"}) {
            QTest::addRow("%s, replace it", file) << file << MessageResult::Replace << false;
            QTest::addRow("%s, keep both", file) << file << MessageResult::KeepBoth << false;
        }
        QTest::newRow("today.sch from the weekday, replace it")
            << "today.sch" << MessageResult::Replace << true;
        QTest::newRow("today.sch from the weekday, keep both")
            << "today.sch" << MessageResult::KeepBoth << true;
    }
    void saveAfterAnOutsideChangeAsks() {
        QFETCH(QString, file);
        QFETCH(MessageResult, answer);
        QFETCH(bool, fromWeekday);
        Planner a;
        a.writeData("04-8-16", "first\r\n");
        Form1& f = a.start();
        QByteArray theirs;
        QString question;
        ui::Button* save = nullptr;
        if (file == QStringLiteral("04-8-16")) {
            cellOf(f, 16).click();
            f.Text2.setText(QStringLiteral("mine"));
            theirs = "theirs\r\n";
            question = QStringLiteral("The note for 16 August 2004");
            save = &f.Command1;
        } else if (file == QStringLiteral("today.sch")) {
            if (fromWeekday)
                f.Combo2.pick(4); // Friday, today
            (fromWeekday ? f.Text5 : f.Text3).setText(QStringLiteral("Mine"));
            (fromWeekday ? f.Text6 : f.Text4).setText(QStringLiteral("08:00"));
            theirs = "2004-08-20\r\n2\r\nTheirs\r\n09:00\r\n\r\n";
            question = QStringLiteral("Today's schedule");
            save = fromWeekday ? &f.Command5 : &f.Command4;
        } else {
            f.Combo2.pick(1);
            f.Text5.setText(QStringLiteral("Mine"));
            f.Text6.setText(QStringLiteral("08:00"));
            theirs = QByteArray(a.readData("repeat.sch"))
                         .replace("[Tuesday]\r\n0", "[Tuesday]\r\n2\r\nTheirs\r\n09:00");
            question = QStringLiteral("The repeating schedule for Tuesday");
            save = &f.Command5;
        }
        // Another program changed the file; the change has not been seen before the Save.
        replaceByRename(a, file, theirs);
        a.services.messages.clear();
        a.services.answers = {answer};
        if (fromWeekday)
            a.services.answers.push_front(MessageResult::Yes);
        save->click();
        const size_t asked = fromWeekday ? 1 : 0;
        QVERIFY(a.services.messages.size() > asked);
        if (fromWeekday)
            QCOMPARE(a.services.messages.at(0).text,
                     QStringLiteral("Add changes to todays schedule aswell?"));
        QCOMPARE(a.services.messages.at(asked).text,
                 question + QStringLiteral(" was changed by another program since you opened it."));
        QCOMPARE(a.services.messages[asked].buttons, MessageButtons::ReplaceKeepBoth);
        if (answer == MessageResult::Replace) {
            QVERIFY(a.readData(file) != theirs);
            QVERIFY(a.readData(file).contains("ine"));
            QVERIFY(!a.dataExists(file + ".unsaved"));
        } else {
            QCOMPARE(a.readData(file), theirs);
            QVERIFY(a.readData(file + ".unsaved").contains("ine"));
            // The other version now stands in the editor.
            const QString shown = f.Text2.text() + f.Text3.text() + f.Text5.text();
            QVERIFY2(shown.contains("Theirs") || shown.contains("theirs"), qPrintable(shown));
        }
    }

    // A folder change while a question is open asks nothing on top of it: its own question
    // comes at the next tick.
    void aFolderChangeWaitsForTheOpenQuestion() {
        Planner a;
        a.writeData("04-8-16", "first\r\n");
        Form1& f = a.start();
        cellOf(f, 16).click();
        f.Text2.setText(QStringLiteral("first\r\nmine"));
        a.services.messages.clear();
        size_t shownMeanwhile = 0;
        a.services.whileOpen = [&](const FakeServices::Message&) {
            if (a.services.messages.size() > 1)
                return;
            replaceByRename(a, QStringLiteral("04-8-16"), "theirs\r\n");
            changedOutside(f);
            shownMeanwhile = a.services.messages.size();
        };
        a.services.answers = {MessageResult::Cancel, MessageResult::No};
        cellOf(f, 17).click();
        QCOMPARE(shownMeanwhile, size_t(1));
        QCOMPARE(a.services.messages.size(), size_t(1));
        f.Timer1.fire();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QVERIFY(a.services.messages[1].text.startsWith(
            "The note for 16 August 2004 was changed by another program"));
        QCOMPARE(f.Text2.text(), QStringLiteral("first\r\nmine"));
        QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes: 04-8-16"));
    }

    // New and removed notes reach the red marks without a Save or Clear.
    void theMarksFollowNotesThatComeAndGo() {
        Planner a;
        Form1& f = a.start();
        a.writeData("04-8-3", "new\r\n");
        changedOutside(f);
        QCOMPARE(cellOf(f, 3).foreColor(), (ui::Rgb{255, 0, 0}));
        QVERIFY(QFile::remove(a.dataPath("04-8-3")));
        changedOutside(f);
        QCOMPARE(cellOf(f, 3).foreColor(), ui::kBlack);
        QVERIFY(a.services.messages.empty());
    }

    // The life of the copies kept while text is typed: after each step (and the tick that
    // follows it, as a second passes), the copies that lie in the state folder and their bytes,
    // and never one in the data folder while the program runs.
    void copiesWhileTyping() {
        Planner a;
        Form1& f = a.start();
        using Copies = QMap<QString, QByteArray>;
        const QString typing = a.services.stateFolder() + QStringLiteral("/typing");
        const auto copies = [&] {
            Copies found;
            for (const QString& name : QDir(typing).entryList(QDir::Files))
                found.insert(name, readBytes(typing + QLatin1Char('/') + name));
            return found;
        };
        struct Row {
            const char* step;
            std::function<void()> run;
            Copies expected;
        };
        const std::vector<Row> rows = {
            {"typed",
             [&] { cellOf(f, 16).click(), f.Text2.setText(QStringLiteral("one")); },
             {{"04-8-16.unsaved", "one\r\n"}}},
            {"typed on",
             [&] { f.Text2.setText(QStringLiteral("one\r\ntwo")); },
             {{"04-8-16.unsaved", "one\r\ntwo\r\n"}}},
            {"saved", [&] { f.Command1.click(); }, {}},
            {"typed again",
             [&] { f.Text2.setText(QStringLiteral("three")); },
             {{"04-8-16.unsaved", "three\r\n"}}},
            {"typed back to the saved text",
             [&] { f.Text2.setText(QStringLiteral("one\r\ntwo")); },
             {}},
            {"typed, then another day chosen and the text discarded",
             [&] {
                 f.Text2.setText(QStringLiteral("four"));
                 f.Timer1.fire();
                 a.services.answers = {MessageResult::Discard};
                 cellOf(f, 17).click();
             },
             {}},
            {"two editors at once",
             [&] {
                 f.Text2.setText(QStringLiteral("five"));
                 f.Text3.setText(QStringLiteral("Work"));
                 f.Text4.setText(QStringLiteral("08:00"));
             },
             {{"04-8-17.unsaved", "five\r\n"},
              {"today.sch.unsaved", "2004-08-20\r\n1\r\nWork\r\n08:00\r\n"}}},
            {"the schedule's Save", [&] { f.Command4.click(); }, {{"04-8-17.unsaved", "five\r\n"}}},
            {"a weekday typed",
             [&] {
                 f.Text5.setText(QStringLiteral("Gym"));
                 f.Text6.setText(QStringLiteral("18:00"));
             },
             {{"04-8-17.unsaved", "five\r\n"},
              {"repeat.sch.unsaved", "[Friday]\r\n1\r\nGym\r\n18:00\r\n"}}},
            {"the weekday's file changed by another program and the other version loaded",
             [&] {
                 a.services.answers = {MessageResult::Yes};
                 replaceByRename(a, QStringLiteral("repeat.sch"),
                                 "[Friday]\r\n1\r\nSwim\r\n06:00\r\n");
                 changedOutside(f);
             },
             {{"04-8-17.unsaved", "five\r\n"}}},
        };
        for (const Row& row : rows) {
            row.run();
            f.Timer1.fire();
            ui::raise(f.SettleCopies);
            QVERIFY2(copies() == row.expected, row.step);
            // Only what the user was told of lies in the data folder: the weekday's text kept
            // beside its file when the other version was loaded.
            const bool told = f.Text5.text().startsWith(QStringLiteral("Swim"));
            QVERIFY2(a.keptCopies() ==
                         (told ? QStringList{QStringLiteral("repeat.sch.unsaved")} : QStringList{}),
                     row.step);
        }
        QVERIFY(a.errors().empty());
        // Closed at the window with the text discarded: no copy is left anywhere.
        a.services.answers = {MessageResult::Discard};
        QVERIFY(f.mayUnload());
        f.unload();
        QCOMPARE(copies(), Copies());
        QCOMPARE(a.keptCopies(), QStringList{QStringLiteral("repeat.sch.unsaved")});
    }

    // The run ends with no one to answer: a signal keeps the texts beside their files as
    // recovery copies and lets the copies go; a run that just stops (killed, its display lost)
    // leaves them, and the next start keeps them beside their files and offers them in the
    // boxes and by the names of every recovery copy.
    void copiesWhileTypingAtTheEnd_data() {
        QTest::addColumn<bool>("signal");
        QTest::newRow("ended by a signal") << true;
        QTest::newRow("killed") << false;
    }
    void copiesWhileTypingAtTheEnd() {
        QFETCH(bool, signal);
        Planner a;
        Form1& f = a.typedNote(QStringLiteral("typed\r\nnote"));
        f.Text3.setText(QStringLiteral("Work"));
        f.Text4.setText(QStringLiteral("08:00"));
        f.Timer1.fire();
        ui::raise(f.SettleCopies);
        const QString typing = a.services.stateFolder() + QStringLiteral("/typing");
        QCOMPARE(QDir(typing).entryList(QDir::Files).size(), 2);
        QCOMPARE(a.keptCopies(), QStringList());
        if (signal) {
            f.closedBySystem = true;
            f.unload();
            QCOMPARE(QDir(typing).entryList(QDir::Files), QStringList());
            QCOMPARE(a.keptCopies(), (QStringList{"04-8-16.unsaved", "today.sch.unsaved"}));
        }
        // The window goes without its unload, as the process would.
        a.form.reset();
        a.services.messages.clear();
        a.services.answers = {MessageResult::Keep, MessageResult::Keep};
        a.form = program::build(a.services);
        a.start();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[0].text,
                 QStringLiteral("Text of the note for 16 August 2004 that was not saved was "
                                "kept as 04-8-16.unsaved.\nOpen it in its editor, delete it, or "
                                "keep it for later?"));
        QVERIFY(a.services.messages[1].text.contains("today.sch.unsaved"));
        QCOMPARE(a.readData("04-8-16.unsaved"), QByteArray("typed\r\nnote\r\n"));
        QCOMPARE(a.readData("today.sch.unsaved"),
                 QByteArray("2004-08-20\r\n1\r\nWork\r\n08:00\r\n"));
        QCOMPARE(QDir(typing).entryList(QDir::Files), QStringList());
    }

    // A copy that cannot be written (a file stands where its folder should be) is told once in
    // a box, not at every tick; the text is not touched.
    void aCopyWhileTypingThatCannotBeWritten() {
        Planner a;
        QVERIFY(QDir().mkpath(a.services.stateFolder()));
        QFile blocker(a.services.stateFolder() + QStringLiteral("/typing"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Form1& f = a.typedNote();
        for (int tick = 0; tick < 3; ++tick) {
            f.Timer1.fire();
            ui::raise(f.SettleCopies);
            f.Text2.setText(f.Text2.text() + QLatin1Char('x'));
        }
        f.Timer1.fire();
        QCOMPARE(a.errors().size(), size_t(1));
        QVERIFY2(a.errors()[0].text.contains(QStringLiteral("could not be kept as")),
                 qPrintable(a.errors()[0].text));
        QVERIFY(a.errors()[0].text.contains(QStringLiteral("04-8-16")));
        QCOMPARE(f.Text2.text(), QStringLiteral("typedxxx"));
    }
};

QTEST_GUILESS_MAIN(UnsavedGuard)
#include "tst_unsaved_guard.moc"
