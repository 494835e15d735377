#include "app_fixture.h"
#include "binding/binding.h"
#include "binding/dispatch.h"
#include "binding/find_window.h"
#include "notes/note_names.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

using binding::Binding;
using binding::FindWindow;

namespace {

// A drawn main window over a folder of notes, on Tuesday 22 December 2026.
struct Drawn {
    explicit Drawn(const std::vector<std::pair<QString, QByteArray>>& notes) {
        for (const auto& [name, bytes] : notes)
            app.writeData(name, bytes);
        app.start();
        binding.mainWindow()->show();
        binding.mainWindow()->activateWindow();
    }
    AppFixture app;
    Binding binding{app.f(), app.services};
    Form1& f() { return app.f(); }
    // Ctrl+F in the main window, and the window of the search it shows.
    FindWindow* openFind() {
        if (!QTest::qWaitForWindowActive(binding.mainWindow()))
            return nullptr;
        QTest::keyClick(binding.mainWindow(), Qt::Key_F, Qt::ControlModifier);
        auto* w = binding.mainWindow()->findChild<FindWindow*>();
        return w && w->isVisible() && QTest::qWaitForWindowActive(w) ? w : nullptr;
    }
    QPlainTextEdit* note() { return qobject_cast<QPlainTextEdit*>(binding.widget(f().Text2)); }
};

// A double click as the window system gives it: a click, then a press with the double click.
void doubleClick(QWidget* w, const QPoint& at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

QString described(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

// A search whose notes are still being read, as long as a test says.
struct ReadingSearch final : app::NoteSearch {
    bool read = false;
    std::vector<QDate> find(const QString& query) override {
        return query.isEmpty() ? std::vector<QDate>() : std::vector<QDate>{QDate(2026, 12, 15)};
    }
    bool complete() override { return read; }
    app::FoundLine line(const QDate&, const QString&) override { return {QStringLiteral("x"), {}}; }
    void choose(const QDate&, const QString&) override {}
};

const std::vector<std::pair<QString, QByteArray>> kNotes = {
    {"26-12-15", "Shopping\r\nCall the plumber about the boiler\r\n"},
    {"25-3-2", "The plumber came\r\n"},
    {"26-12-22", "today\r\n"},
};

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+F, words typed, Enter: the day shown in the calendar, its note loaded with the
    // match selected.
    void enterShowsTheDayWithTheMatchSelected() {
        Drawn d(kNotes);
        FindWindow* w = d.openFind();
        QVERIFY(w);
        QTRY_COMPARE(QApplication::focusWidget(), w->field());
        QTest::keyClicks(w->field(), QStringLiteral("PLUMBER"));
        QTRY_COMPARE(w->list()->model()->rowCount(), 2);
        QTRY_COMPARE(w->count()->text(), QStringLiteral("2 days found"));
        QCOMPARE(described(w->list()), QStringLiteral("2 days found"));
        QCOMPARE(
            w->list()->model()->index(0, 0).data().toString(),
            QStringLiteral("Tuesday 15 December 2026 \u2014 Call the plumber about the boiler"));
        QCOMPARE(w->list()->model()->index(1, 0).data().toString(),
                 QStringLiteral("Sunday 2 March 2025 \u2014 The plumber came"));
        // Down to the second, then Enter.
        QTest::keyClick(w->field(), Qt::Key_Down);
        QTest::keyClick(w->field(), Qt::Key_Down);
        QTest::keyClick(w->field(), Qt::Key_Return);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2025"));
        QCOMPARE(d.f().Combo1.listIndex(), 2);
        QCOMPARE(d.f().dayFacts.selectedDay(), QDate(2025, 3, 2));
        QCOMPARE(d.note()->toPlainText(), QStringLiteral("The plumber came\n"));
        QCOMPARE(d.note()->textCursor().selectedText(), QStringLiteral("plumber"));
        // Back to the first by the list, with Enter there.
        w->list()->setFocus();
        w->list()->setCurrentIndex(w->list()->model()->index(0, 0));
        QTest::keyClick(w->list(), Qt::Key_Enter);
        QCOMPARE(d.f().dayFacts.selectedDay(), QDate(2026, 12, 15));
        QCOMPARE(d.note()->textCursor().selectedText(), QStringLiteral("plumber"));
        // A double click on a row shows its day as well.
        const QRect second = w->list()->visualRect(w->list()->model()->index(1, 0));
        doubleClick(w->list()->viewport(), second.center());
        QCOMPARE(d.f().dayFacts.selectedDay(), QDate(2025, 3, 2));
        // Escape closes the window; Ctrl+F shows it again with the words.
        QTest::keyClick(w->field(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        d.binding.mainWindow()->activateWindow();
        QCOMPARE(d.openFind(), w);
        QCOMPARE(w->field()->selectedText(), QStringLiteral("PLUMBER"));
        // The main window hidden (the compact window in its place), the search goes with it.
        d.binding.mainWindow()->hide();
        QVERIFY(!w->isVisible());
    }

    // With unsaved text in the shown note, the guard's question comes first; Cancel keeps it.
    void unsavedTextIsAskedAboutFirst() {
        Drawn d(kNotes);
        for (int n = 1; n <= app::kDayCells; ++n)
            if (d.f().dayCell(n).caption() == QStringLiteral("22"))
                d.f().dayCell(n).click();
        d.f().Text2.setText(QStringLiteral("today, and more"));
        FindWindow* w = d.openFind();
        QVERIFY(w);
        QTest::keyClicks(w->field(), QStringLiteral("boiler"));
        QTRY_COMPARE(w->count()->text(), QStringLiteral("1 day found"));
        d.app.services.answers = {ui::MessageResult::Cancel};
        QTest::keyClick(w->field(), Qt::Key_Return);
        QCOMPARE(d.app.services.messages.size(), std::size_t(1));
        QCOMPARE(d.app.services.messages[0].text,
                 QStringLiteral("The note for 22 December 2026 has changes that are not saved."));
        QCOMPARE(d.f().dayFacts.selectedDay(), QDate(2026, 12, 22));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("today, and more"));
        d.app.services.answers = {ui::MessageResult::Save};
        QTest::keyClick(w->field(), Qt::Key_Return);
        QCOMPARE(d.app.readData("26-12-22"), QByteArray("today, and more\r\n"));
        QCOMPARE(d.f().dayFacts.selectedDay(), QDate(2026, 12, 15));
        QCOMPARE(d.note()->textCursor().selectedText(), QStringLiteral("boiler"));
    }

    // Every note found lists without a freeze: rows are made as the view shows them.
    void manyResultsAreMadeAsShown() {
        std::vector<std::pair<QString, QByteArray>> notes;
        for (QDate day(2010, 1, 1); day < QDate(2016, 1, 1); day = day.addDays(1))
            notes.emplace_back(notes::noteNameOf(day), "a note\r\n");
        Drawn d(notes);
        FindWindow* w = d.openFind();
        QVERIFY(w);
        QTest::keyClicks(w->field(), QStringLiteral("a"));
        QTRY_COMPARE(w->count()->text(), QStringLiteral("2191 days found"));
        QVERIFY(w->list()->model()->rowCount() < 2191);
        QCOMPARE(described(w->list()), QStringLiteral("2191 days found"));
        // A query that finds nothing says so.
        w->field()->setText(QStringLiteral("nothing like it"));
        w->searchNow();
        QCOMPARE(w->count()->text(), QStringLiteral("No days found"));
        QCOMPARE(w->list()->model()->rowCount(), 0);
        QTest::keyClick(w->field(), Qt::Key_Return);
    }

    // Until every note is read, the window says so beside what it found so far.
    void aSearchBeforeTheEndOfTheReadingSaysSo() {
        FakeServices services;
        binding::Dispatch dispatch(services);
        ReadingSearch search;
        FindWindow w(search, dispatch, nullptr);
        w.show();
        QCOMPARE(w.count()->text(), QStringLiteral("Reading notes..."));
        w.field()->setText(QStringLiteral("plumber"));
        w.searchNow();
        QCOMPARE(w.count()->text(), QStringLiteral("1 day found. Reading notes..."));
        QCOMPARE(described(w.list()), QStringLiteral("1 day found. Reading notes..."));
        search.read = true;
        QTRY_COMPARE(w.count()->text(), QStringLiteral("1 day found"));
    }

    void theFieldAndTheListHaveNames() {
        Drawn d(kNotes);
        FindWindow* w = d.openFind();
        QVERIFY(w);
        QCOMPARE(QAccessible::queryAccessibleInterface(w->field())->text(QAccessible::Name),
                 QStringLiteral("Find in notes"));
        QCOMPARE(QAccessible::queryAccessibleInterface(w->list())->text(QAccessible::Name),
                 QStringLiteral("Days found"));
    }
};

QTEST_MAIN(FindWindowTest)
#include "tst_find_window.moc"
