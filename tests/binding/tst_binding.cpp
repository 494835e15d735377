#include "app_fixture.h"
#include "binding/binding.h"
#include "binding/convert.h"
#include "binding/day_grid.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <stdexcept>

using binding::Binding;

namespace {

// A started main window drawn with real widgets, its day cells painted in the colours given.
struct Drawn {
    AppFixture app;
    Binding binding{app.f(), app.services};
    explicit Drawn(const app::DayColours& colours = {}) {
        app.f().dayColours = colours;
        app.start();
    }
    Form1& f() { return app.f(); }
    template <class W> W* w(const ui::Control& c) { return qobject_cast<W*>(binding.widget(c)); }
    QAction* action(const QString& name) { return binding.mainWindow()->findChild<QAction*>(name); }
};

// Types characters QTest cannot map to keys, as a keyboard layout that has them would.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The model control whose widget has the focus, by name.
QString focusedControl(const Binding& binding, const Form1& form) {
    if (QApplication::focusWidget() == binding.dayGrid())
        return QStringLiteral("dayGrid");
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        for (ui::Control* c : form.controls())
            if (binding.widget(*c) == w)
                return c->name();
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// What a screen reader reads for a widget.
QString spoken(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

QString described(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

// The name a screen reader gives a combo box: its own, or on Linux its label's.
QString spokenBox(QWidget* w) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w);
#ifdef Q_OS_UNIX
    const auto labels = box->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
#else
    return box->text(QAccessible::Name);
#endif
}

// Day cells that all look the same, whatever they stand for: what reads the grid again must
// read what the cells stand for, not how they look.
const app::DayColours kColoursThatTellNothing{ui::kWhite, ui::kWhite, ui::kWhite, ui::kBlack,
                                              ui::kBlack};

void addColourRows() {
    QTest::addColumn<bool>("tellNothing");
    QTest::newRow("the program's colours") << false;
    QTest::newRow("colours that tell nothing") << true;
}

app::DayColours coloursOfRow() {
    QFETCH(bool, tellNothing);
    return tellNothing ? kColoursThatTellNothing : app::DayColours{};
}

// The widget of the day cell that shows a day of the shown month.
QWidget* cellShowing(Drawn& d, int day) {
    return d.binding.widget(d.f().dayCell(d.f().dayFacts.cellOf(day)));
}

} // namespace

class BindingTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlStandsAtItsTwips() {
        Drawn d;
        QCOMPARE(binding::twipsPerPixel(), 15.0);
        int checked = 0;
        for (ui::Control* c : d.f().controls()) {
            QWidget* w = d.binding.widget(*c);
            if (!w || qobject_cast<QMenu*>(w))
                continue;
            QCOMPARE(w->geometry(),
                     QRect(c->left() / 15, c->top() / 15, c->width() / 15, c->height() / 15));
            QCOMPARE(w->objectName(), c->name());
            ++checked;
        }
        QVERIFY(checked > 90);
        QVERIFY(d.binding.mainWindow()->isVisible());
        QCOMPARE(d.binding.panelArea()->height(), (3675 - 660) / 15);
        QCOMPARE(d.binding.mainWindow()->windowTitle(), QStringLiteral("Dayloom"));
        QCOMPARE(d.w<QLabel>(d.f().dayCell(22))->text(), d.f().dayCell(22).caption());
        QCOMPARE(d.w<QGroupBox>(d.f().Frame2)->title(), QStringLiteral("Notes"));
        QCOMPARE(d.w<QPushButton>(d.f().Command8)->toolTip(),
                 QStringLiteral("Program will start minimized on windows startup"));
        const QList<QAction*> menus = d.binding.mainWindow()->menuBar()->actions();
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus[3]->menu()->actions().at(0)->text(), QStringLiteral("&Abot Dayloom"));
        // The Alerts menu holds its check items and the submenu of warnings (and where the
        // desktop tells a presentation the hold, which is hidden here).
        QList<QAction*> alerts = menus[2]->menu()->actions();
        alerts.removeIf([](const QAction* a) { return !a->isVisible(); });
        QCOMPARE(menus[2]->text(), QStringLiteral("&Alerts"));
        QCOMPARE(alerts.size(), 4);
        QVERIFY(alerts[0]->isCheckable() && alerts[0]->isChecked());
        QCOMPARE(alerts[1]->text(), QStringLiteral("&Play a Sound"));
        QVERIFY(alerts[2]->menu());
        QCOMPARE(alerts[3]->text(), QStringLiteral("Show Countdown in &Tray"));
        QVERIFY(alerts[3]->isCheckable() && !alerts[3]->isChecked());
        QCOMPARE(alerts[2]->text(), QStringLiteral("&Warn Beforehand"));
        QStringList warnings;
        for (const QAction* a : alerts[2]->menu()->actions())
            warnings << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        QCOMPARE(warnings, (QStringList{"&None *", "&5 minutes", "1&0 minutes", "&15 minutes",
                                        "&30 minutes"}));
    }

    void thePanelAreaFollowsTheViews() {
        Drawn d;
        ui::Frame* const frames[] = {&d.f().Frame1, &d.f().Frame2, &d.f().Frame3, &d.f().Frame4,
                                     &d.f().Frame5};
        const char* const clicks[] = {"schedule", "activity", "calendar", "schedule",
                                      "calendar", "activity", "schedule", "activity"};
        for (const char* item : clicks) {
            d.action(QString::fromLatin1(item))->trigger();
            QCOMPARE(d.action(QString::fromLatin1(item))->isChecked(),
                     static_cast<ui::MenuItem*>(d.f().find(QString::fromLatin1(item)))->checked());
            QCOMPARE(d.binding.panelArea()->height(), (d.f().height() - 660) / 15);
            for (ui::Frame* fr : frames) {
                QCOMPARE(d.binding.widget(*fr)->isVisibleTo(d.binding.panelArea()), fr->visible());
                QCOMPARE(d.binding.widget(*fr)->y(), fr->top() / 15);
            }
            // The year's stepper is seen exactly while the calendar is: the panel that moves up
            // into its place lies above it.
            const QWidget* atStepper = d.binding.panelArea()->childAt(
                (d.f().VScroll1.left() + 60) / 15, (d.f().VScroll1.top() + 120) / 15);
            QCOMPARE(atStepper == d.binding.widget(d.f().VScroll1), d.f().Frame1.visible());
        }
        for (const char* item : {"calendar", "schedule", "activity"})
            if (static_cast<ui::MenuItem*>(d.f().find(QString::fromLatin1(item)))->checked())
                d.action(QString::fromLatin1(item))->trigger();
        QCOMPARE(d.f().height(), 660);
        QCOMPARE(d.binding.panelArea()->height(), 0);
    }

    void arrowKeysAndTheListStepTheCalendarOncePerAction() {
        Drawn d;
        int monthRefreshes = 0;
        const auto refresh = d.f().Combo1.onClick.handler();
        ui::seam::replace(d.f().Combo1.onClick, [&] {
            ++monthRefreshes;
            refresh();
        });
        auto* year = d.w<QLineEdit>(d.f().Text1);
        QTest::keyClick(year, Qt::Key_Up);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2027"));
        QCOMPARE(year->text(), QStringLiteral("2027"));
        QTest::keyClick(year, Qt::Key_Left);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2026"));
        QCOMPARE(year->cursorPosition(), 0);

        auto* month = d.w<QComboBox>(d.f().Combo1);
        QTest::keyClick(month, Qt::Key_Up);
        QCOMPARE(d.f().Combo1.listIndex(), 10);
        QCOMPARE(month->currentText(), QStringLiteral("November"));
        QCOMPARE(monthRefreshes, 1);
        QTest::keyClick(month, Qt::Key_Down);
        QTest::keyClick(month, Qt::Key_Down); // December 2026 to January 2027
        QCOMPARE(d.f().Combo1.listIndex(), 0);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2027"));
        QCOMPARE(monthRefreshes, 3);
        QTest::keyClicks(month->lineEdit(), QStringLiteral("x"));
        QCOMPARE(month->currentText(), QStringLiteral("January"));

        QMetaObject::invokeMethod(month, "activated", Q_ARG(int, 7));
        QCOMPARE(d.f().Combo1.listIndex(), 7);
        QCOMPARE(monthRefreshes, 4);

        auto* spin = d.w<QScrollBar>(d.f().VScroll1);
        spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2028"));
        QCOMPARE(d.f().VScroll1.value(), 71);
        QCOMPARE(monthRefreshes, 4);
    }

    void aNoteTypedInTheWindowArrivesInItsFile() {
        Drawn d;
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(5)), Qt::LeftButton);
        const QString caption = d.f().Frame2.caption();
        QVERIFY(caption.startsWith(QStringLiteral("Notes: 26-12-")));
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        auto* save = d.w<QPushButton>(d.f().Command1);
        QVERIFY(!save->isEnabled());
        QTest::keyClicks(note, QStringLiteral("Hi"));
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, QStringLiteral("caf"));
        typeText(note, QStringLiteral("\u00e9 \u4e2d!"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("Hi\r\ncaf\u00e9 !"));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        const QString name = caption.mid(7);
        QCOMPARE(d.app.readData(name), QByteArray("Hi\r\ncaf\xe9 !\r\n"));

        // A paste keeps only what the files can hold.
        note->insertPlainText(QStringLiteral("\u4e2dx"));
        QVERIFY(d.f().Text2.text().endsWith(QStringLiteral("!x")));
    }

    // Tab and Shift+Tab move through the panels in reading order, whatever a box's key handlers
    // discard, and whichever panel was shown (and so drawn) first.
    void tabMovesThroughEveryPanelInOrder_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("schedule first") << QStringList{"schedule", "activity"};
        QTest::newRow("activity first") << QStringList{"activity", "schedule"};
    }
    void tabMovesThroughEveryPanelInOrder() {
        QFETCH(QStringList, shown);
        Drawn d;
        // The hidden panels have no widgets before they are first shown.
        QVERIFY(!d.binding.panelArea()->findChild<QWidget*>(QStringLiteral("Frame5")));
        for (const QString& item : shown)
            d.action(item)->trigger();
        QVERIFY(d.binding.panelArea()->findChild<QWidget*>(QStringLiteral("Frame5")));
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        const QStringList order = {"Combo1",   "Text1",    "dayGrid",  "Text2",    "Command2",
                                   "Text3",    "Text4",    "Command3", "Command4", "Combo2",
                                   "Text5",    "Text6",    "Command6", "Command5", "Command7",
                                   "Command9", "Command8", "Text8",    "Text9",    "Text10",
                                   "Text11",   "Text12",   "Text13",   "Combo3",   "Text7"};
        d.binding.widget(d.f().Combo1)->setFocus(Qt::OtherFocusReason);
        QStringList forward{focusedControl(d.binding, d.f())};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.append(focusedControl(d.binding, d.f()));
        }
        QCOMPARE(forward, order);
        QStringList backward{forward.back()};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(focusedControl(d.binding, d.f()));
        }
        QCOMPARE(backward, order);
        // The year stays as it was: Tab is no key of the year box.
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2026"));
    }

    // The month box and the font list take no edits but their arrows and their list, from the
    // keyboard or otherwise; the weekday box, which has no key handlers, takes them all.
    void listBoxesTakeNoEditsButTheirList_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("edits");
        for (const char* box : {"Combo1", "Combo3", "Combo2"})
            for (const char* way : {"paste", "delete", "cut", "drop"})
                QTest::addRow("%s %s", box, way)
                    << QString::fromLatin1(box) << QString::fromLatin1(way)
                    << (QByteArray(box) == "Combo2");
    }

    void listBoxesTakeNoEditsButTheirList() {
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(bool, edits);
        Drawn d;
        d.f().Combo3.pick(2);
        auto& model = *static_cast<ui::ComboBox*>(d.f().find(box));
        const int index = model.listIndex();
        const QString text = model.text();
        QLineEdit* field = d.w<QComboBox>(model)->lineEdit();
        QGuiApplication::clipboard()->setText(QStringLiteral("May"));
        if (way == QLatin1String("paste")) {
            field->paste();
        } else if (way == QLatin1String("delete")) {
            field->selectAll();
            field->del();
        } else if (way == QLatin1String("cut")) {
            field->setSelection(0, 2);
            field->cut();
        } else {
            QMimeData data;
            data.setText(QStringLiteral("May"));
            QDragEnterEvent enter(QPoint(2, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QDragMoveEvent move(QPoint(2, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(field, &move);
            QDropEvent drop(QPointF(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
        }
        QCOMPARE(model.text() != text, edits);
        QCOMPARE(model.listIndex(), edits ? -1 : index);
        QCOMPARE(field->text(), model.text());
        if (box != QLatin1String("Combo1"))
            return;
        // A note saved after it lands under the month shown.
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(10)), Qt::LeftButton);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-9"));
        QTest::keyClicks(d.w<QPlainTextEdit>(d.f().Text2), QStringLiteral("Dentist"));
        QTest::mouseClick(d.w<QPushButton>(d.f().Command1), Qt::LeftButton);
        QCOMPARE(d.app.readData(QStringLiteral("26-12-9")), QByteArray("Dentist\r\n"));
    }

    // A note arrives in the model line by line, each line a Change; the editor is rewritten
    // once, when the click is done.
    // Every byte the files hold comes back from the editors as it went in: no-break spaces
    // among them, which the editor's plain text would turn into blanks.
    void everyByteOfANoteAndAScheduleRoundTripsThroughTheEditors() {
        QByteArray bytes;
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes.append(char(b));
        Drawn d;
        const QString name = QStringLiteral("26-12-5");
        d.app.writeData(name, QByteArray("a\xa0") + "b\r\n" + bytes + "\r\n");
        int cell = 1;
        while (d.f().dayCell(cell).caption() != QStringLiteral("5"))
            ++cell;
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(cell)), Qt::LeftButton);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: ") + name);
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("x"));
        QTest::mouseClick(d.w<QPushButton>(d.f().Command1), Qt::LeftButton);
        QCOMPARE(d.app.readData(name), QByteArray("a\xa0") + "b\r\n" + bytes + "\r\nx\r\n");

        auto* times = d.w<QPlainTextEdit>(d.f().Text3);
        times->setPlainText(QStringLiteral("Lunch\u00a0break"));
        QTest::keyClicks(times, QStringLiteral("!"));
        QCOMPARE(d.f().Text3.text(), QStringLiteral("!Lunch\u00a0break"));
    }

    void aNoteOpensWithOneRewriteOfTheEditor() {
        Drawn d;
        QByteArray note;
        for (int i = 1; i <= 200; ++i)
            note += "line " + QByteArray::number(i) + "\r\n";
        d.app.writeData(QStringLiteral("26-12-15"), note);
        int changes = 0;
        ui::seam::replace(d.f().Text2.onChange, [&, change = d.f().Text2.onChange.handler()] {
            ++changes;
            change();
        });
        auto* editor = d.w<QPlainTextEdit>(d.f().Text2);
        editor->setPlainText(QStringLiteral("an edit not stored"));
        changes = 0;
        int rewrites = 0;
        connect(editor->document(), &QTextDocument::contentsChanged, [&rewrites] { ++rewrites; });
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(16)), Qt::LeftButton);
        QCOMPARE(changes, 201);
        QCOMPARE(rewrites, 1);
        QCOMPARE(editor->toPlainText(), binding::toWidgetText(QString::fromLatin1(note)));
        QCOMPARE(editor->textCursor().position(), 0);
        QVERIFY(d.w<QPushButton>(d.f().Command1)->isEnabled());
    }

    // A character the files cannot hold stays out of the box, with a beep, and once for each
    // box a tip that says why.
    void aCharacterTheFilesCannotHoldIsRefusedAloud() {
        Drawn d;
        int beeps = 0;
        d.binding.dispatch().beep = [&beeps] { ++beeps; };
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(5)), Qt::LeftButton);
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        typeText(note, QStringLiteral("a\u4e2d"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("a"));
        QCOMPARE(beeps, 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), binding::Dispatch::refusedCharacterTip());
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        typeText(note, QStringLiteral("\u4e2d"));
        note->insertPlainText(QStringLiteral("\u20ac\u4e2d")); // the euro sign is held
        QCOMPARE(d.f().Text2.text(), QStringLiteral("a\u20ac"));
        QCOMPARE(beeps, 3);
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());

        d.action(QStringLiteral("schedule"))->trigger();
        typeText(d.w<QPlainTextEdit>(d.f().Text3), QStringLiteral("\u4e2d"));
        QCOMPARE(beeps, 4);
        QTRY_VERIFY(QToolTip::isVisible());
        QToolTip::hideText();
    }

    // Every way an edit reaches the editor (keys, a paste, undo, a selection typed over, a
    // line break deleted) reaches the model as the change it made, line breaks counted twice.
    void eachEditReachesTheModelAsItChanged() {
        Drawn d;
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(5)), Qt::LeftButton);
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        note->setFocus();
        const auto agree = [&](const QString& text) {
            QCOMPARE(d.f().Text2.text(), text);
            QCOMPARE(binding::toWidgetText(d.f().Text2.text()), note->toPlainText());
            const QTextCursor c = note->textCursor();
            QCOMPARE(d.f().Text2.selStart(),
                     binding::toModelPos(note->toPlainText(), c.selectionStart()));
        };
        QTest::keyClicks(note, QStringLiteral("ab"));
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, QStringLiteral("cd"));
        agree(QStringLiteral("ab\r\ncd"));
        QTest::keyClick(note, Qt::Key_Left);
        QTest::keyClick(note, Qt::Key_Left);
        QTest::keyClick(note, Qt::Key_Backspace);
        agree(QStringLiteral("abcd"));
        note->insertPlainText(QStringLiteral("1\n2\n"));
        agree(QStringLiteral("ab1\r\n2\r\ncd"));
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        agree(QStringLiteral("abcd"));
        QTest::keyClick(note, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        agree(QStringLiteral("ab1\r\n2\r\ncd"));
        // A selection over two line breaks typed over.
        QTextCursor c = note->textCursor();
        c.setPosition(1);
        c.setPosition(6, QTextCursor::KeepAnchor);
        note->setTextCursor(c);
        QTest::keyClicks(note, QStringLiteral("Z"));
        agree(QStringLiteral("aZcd"));
        // A lone CR and a lone LF as the model holds them, then a key after them.
        d.f().Text2.setText(QStringLiteral("x\ry\nz\r\nw"));
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("!"));
        agree(QStringLiteral("x\ry\nz\r\nw!"));
        note->moveCursor(QTextCursor::Start);
        QTest::keyClick(note, Qt::Key_Down);
        QTest::keyClick(note, Qt::Key_Delete);
        agree(QStringLiteral("x\ry\nz\r\n!"));
        d.f().Text2.setSelStart(7);
        QCOMPARE(note->textCursor().position(), 6);
        QTest::keyClick(note, Qt::Key_Backspace);
        agree(QStringLiteral("x\ry\nz!"));
    }

    // An edit that would make the note larger than its file may be is refused as typed, with a
    // beep and a tip that says why; one that makes it smaller is taken.
    void anEditPastTheFileLimitIsRefusedAloud() {
        Drawn d;
        int beeps = 0;
        d.binding.dispatch().beep = [&beeps] { ++beeps; };
        d.f().Text2.fitsFile = [](const QString& text) { return notes::noteFits(text, 8); };
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(5)), Qt::LeftButton);
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("abcdefgh"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("abcdef")); // and the file's CR LF
        QCOMPARE(note->toPlainText(), QStringLiteral("abcdef"));
        QCOMPARE(beeps, 2);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), binding::Dispatch::tooLargeTip());
        QToolTip::hideText();
        note->moveCursor(QTextCursor::Start);
        note->insertPlainText(QStringLiteral("12"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("abcdef"));
        QCOMPARE(note->toPlainText(), QStringLiteral("abcdef"));
        QCOMPARE(note->textCursor().position(), 0);
        QCOMPARE(beeps, 3);
        QTest::keyClick(note, Qt::Key_Delete);
        QTest::keyClicks(note, QStringLiteral("X"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("Xbcdef"));
        QCOMPARE(note->toPlainText(), QStringLiteral("Xbcdef"));
        QTest::mouseClick(d.w<QPushButton>(d.f().Command1), Qt::LeftButton);
        QCOMPARE(d.app.readData(notes::selectedNoteName(d.f())), QByteArray("Xbcdef\r\n"));
    }

    // A letter the code page lacks is refused as any other, never stored as a look-alike: under
    // Windows-1251 or 932 the "é" of "café" would otherwise be saved as "e".
    void aLetterTheCodePageLacksIsRefusedNotApproximated() {
        const unsigned page = io::codePage();
        if (page != 1252 && page != 1251 && page != 932)
            QSKIP("a code page this test has no expectation for");
        const bool held = page == 1252;
        Drawn d;
        int beeps = 0;
        d.binding.dispatch().beep = [&beeps] { ++beeps; };
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(5)), Qt::LeftButton);
        auto* note = d.w<QPlainTextEdit>(d.f().Text2);
        typeText(note, QStringLiteral("caf\u00e9"));
        QCOMPARE(d.f().Text2.text(), held ? QStringLiteral("caf\u00e9") : QStringLiteral("caf"));
        QCOMPARE(beeps, held ? 0 : 1);
        if (!held) {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), binding::Dispatch::refusedCharacterTip());
            QVERIFY(QToolTip::text().contains(io::codePageName(page)));
            QToolTip::hideText();
        }
        QTest::mouseClick(d.w<QPushButton>(d.f().Command1), Qt::LeftButton);
        QCOMPARE(d.app.readData(d.f().Frame2.caption().mid(7)),
                 held ? QByteArray("caf\xe9\r\n") : QByteArray("caf\r\n"));
    }

    // F4 and Alt+Down open the month list; Enter there picks as the mouse does.
    void theMonthListOpensFromTheKeyboard() {
        Drawn d;
        int clicks = 0;
        ui::seam::replace(d.f().Combo1.onClick, [&clicks, click = d.f().Combo1.onClick.handler()] {
            ++clicks;
            click();
        });
        auto* month = d.w<QComboBox>(d.f().Combo1);
        QTest::keyClick(month->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(month->view()->isVisible());
        QCOMPARE(d.f().Combo1.listIndex(), 11);
        QCOMPARE(clicks, 0);
        QTest::keyClick(month->view(), Qt::Key_Escape);
        QTRY_VERIFY(!month->view()->isVisible());

        QTest::keyClick(month->lineEdit(), Qt::Key_F4);
        QTRY_VERIFY(month->view()->isVisible());
        QTest::keyClick(month->view(), Qt::Key_Up);
        QTest::keyClick(month->view(), Qt::Key_Return);
        QTRY_VERIFY(!month->view()->isVisible());
        QCOMPARE(d.f().Combo1.listIndex(), 10);
        QCOMPARE(clicks, 1);
        QCOMPARE(month->currentText(), QStringLiteral("November"));
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes"));
    }

    // The day cells take the focus as one grid: the arrows move a mark between the days, Enter
    // and Space click, Page Up and Page Down step the month, Home goes to today.
    void theDaysAreReachedFromTheKeyboard_data() { addColourRows(); }
    void theDaysAreReachedFromTheKeyboard() {
        Drawn d(coloursOfRow());
        d.app.writeData(QStringLiteral("26-12-23"), "Dinner\r\n");
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        binding::DayGrid* grid = d.binding.dayGrid();
        d.binding.widget(d.f().Text1)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        const auto marked = [&] { return d.f().dayCell(grid->markedCell()).caption(); };
        QCOMPARE(marked(), QStringLiteral("22")); // today

        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(marked(), QStringLiteral("23"));
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-23"));
        QCOMPARE(d.f().Text2.text(), QStringLiteral("Dinner\r\n"));
        QCOMPARE(d.w<QPlainTextEdit>(d.f().Text2)->toPlainText(), QStringLiteral("Dinner\n"));

        // Down keeps the column and stays where it has no day; Right runs across the rows.
        const std::pair<Qt::Key, const char*> moves[] = {
            {Qt::Key_Down, "30"},  {Qt::Key_Down, "30"}, {Qt::Key_Right, "31"},
            {Qt::Key_Right, "31"}, {Qt::Key_Up, "24"},   {Qt::Key_Left, "23"},
            {Qt::Key_Up, "16"},    {Qt::Key_Up, "9"},    {Qt::Key_Up, "2"},
            {Qt::Key_Up, "2"},     {Qt::Key_Left, "1"},  {Qt::Key_Left, "1"},
            {Qt::Key_Right, "2"}};
        for (const auto& [key, day] : moves) {
            QTest::keyClick(grid, key);
            QCOMPARE(marked(), QString::fromLatin1(day));
        }
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-2"));

        // The month steps as the month box's arrows step it, across the year.
        QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(d.f().Combo1.listIndex(), 0);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2027"));
        QCOMPARE(marked(), QStringLiteral("2"));
        QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(d.f().Combo1.listIndex(), 1);
        QTest::keyClick(grid, Qt::Key_PageUp);
        QTest::keyClick(grid, Qt::Key_PageUp);
        QCOMPARE(d.f().Combo1.listIndex(), 11);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2026"));

        // Home shows today's month and clicks today, from a month and a year away.
        for (int i = 0; i < 14; ++i)
            QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2028"));
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(d.f().Combo1.listIndex(), 11);
        QCOMPARE(d.f().Text1.text(), QStringLiteral("2026"));
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-22"));
        QCOMPARE(marked(), QStringLiteral("22"));

        // The mark is drawn only while the grid has the focus.
        const auto markShown = [&] {
            const QImage frame = d.binding.widget(d.f().Frame1)->grab().toImage();
            const QRect cell = d.binding.widget(d.f().dayCell(grid->markedCell()))->geometry();
            return frame.pixelColor(cell.left(), cell.center().y()) ==
                   grid->palette().color(QPalette::Highlight);
        };
        QVERIFY(markShown());
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!markShown());
    }

    // A screen reader reads names a person understands, following the model's state.
    void aScreenReaderHearsWhatAPersonUnderstands_data() { addColourRows(); }
    void aScreenReaderHearsWhatAPersonUnderstands() {
        Drawn d(coloursOfRow());
        const auto cell = [&d](const QString& day) {
            for (int n = 1; n <= 38; ++n)
                if (d.f().dayCell(n).caption() == day)
                    return d.binding.widget(d.f().dayCell(n));
            return static_cast<QWidget*>(nullptr);
        };
        QTest::mouseClick(cell("23"), Qt::LeftButton);
        QTest::keyClicks(d.w<QPlainTextEdit>(d.f().Text2), QStringLiteral("Dinner"));
        QTest::mouseClick(d.w<QPushButton>(d.f().Command1), Qt::LeftButton);
        QTest::mouseClick(cell("24"), Qt::LeftButton);

        QCOMPARE(spoken(cell("22")), QStringLiteral("Tuesday 22 December 2026, today"));
        QCOMPARE(spoken(cell("23")), QStringLiteral("Wednesday 23 December 2026, has a note"));
        QCOMPARE(spoken(cell("24")), QStringLiteral("Thursday 24 December 2026, selected"));
        QCOMPARE(spoken(cell("1")), QStringLiteral("Tuesday 1 December 2026"));
        QWidget* empty = d.binding.widget(d.f().dayCell(1));
        QCOMPARE(spoken(empty), QString());
        QVERIFY(QAccessible::queryAccessibleInterface(empty)->state().invisible);
        QCOMPARE(spoken(d.binding.widget(d.f().weekLabel(4))), QStringLiteral("Week 52"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text2)),
                 QStringLiteral("Note for 24 December 2026"));
        QCOMPARE(spokenBox(d.binding.widget(d.f().Combo1)), QStringLiteral("Month"));
        QCOMPARE(spokenBox(d.binding.widget(d.f().Combo3)), QStringLiteral("Font"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text1)), QStringLiteral("Year"));
        QCOMPARE(spoken(d.binding.widget(d.f().mo)), QStringLiteral("Monday"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text3)), QStringLiteral("Activities"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text6)), QStringLiteral("Times"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text8)), QStringLiteral("Back colour red"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text13)), QStringLiteral("Font colour blue"));
        QCOMPARE(spoken(d.binding.widget(d.f().Command1)), QStringLiteral("Save"));
        for (ui::Frame* frame : {&d.f().Frame1, &d.f().Frame2, &d.f().Frame3, &d.f().Frame4,
                                 &d.f().Frame5, &d.f().Frame6, &d.f().Frame7}) {
            QWidget* w = d.binding.widget(*frame);
            // The reminder panel's caption is the live line: it is read as its description.
            if (frame == &d.f().Frame5) {
                QCOMPARE(spoken(w), QStringLiteral("Next Activity"));
                QCOMPARE(described(w), frame->caption());
                continue;
            }
            QCOMPARE(spoken(w), frame->caption());
        }
        QCOMPARE(spoken(d.binding.widget(d.f().Frame2)), QStringLiteral("Notes: 26-12-24"));
        QCOMPARE(spoken(d.binding.widget(d.f().Frame6)), QStringLiteral("Settings"));

        // Another month: the cells and the note box follow.
        QTest::keyClick(d.w<QComboBox>(d.f().Combo1)->lineEdit(), Qt::Key_Down);
        QCOMPARE(spoken(cell("1")), QStringLiteral("Friday 1 January 2027"));
        QCOMPARE(spoken(cell("22")), QStringLiteral("Friday 22 January 2027"));
        QCOMPARE(spoken(d.binding.widget(d.f().Text2)), QStringLiteral("Note"));
        QCOMPARE(spoken(d.binding.dayGrid()), QStringLiteral("Days of January 2027"));
    }

    // A click on a day gives the grid the keyboard with its mark on that day, from whichever
    // control had it; the arrows and Enter then go on from there.
    void aClickOnADayGivesTheGridTheKeyboard() {
        Drawn d;
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        binding::DayGrid* grid = d.binding.dayGrid();
        const auto marked = [&] { return d.f().dayFacts.cell(grid->markedCell()).day; };
        d.binding.widget(d.f().Combo1)->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(cellShowing(d, 15), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(marked(), 15);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-15"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(marked(), 16);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-16"));

        // From the note box, and onto today's cell, which keeps "today" once selected.
        d.binding.widget(d.f().Text2)->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(cellShowing(d, 22), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(marked(), 22);
        QCOMPARE(spoken(cellShowing(d, 22)),
                 QStringLiteral("Tuesday 22 December 2026, today, selected"));
        QCOMPARE(spoken(cellShowing(d, 16)), QStringLiteral("Wednesday 16 December 2026"));

        // An empty cell takes no click, and so not the keyboard either.
        d.binding.widget(d.f().Text2)->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(d.binding.widget(d.f().dayCell(1)), Qt::LeftButton);
        QCOMPARE(focusedControl(d.binding, d.f()), QStringLiteral("Text2"));
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-22"));
    }

    // Assistive technology presses a day as the mouse clicks it, finds the selected day among
    // the cells, and reads the boxes by what they choose with their text as the value.
    void assistiveTechnologyPressesADayAndReadsTheBoxes() {
        Drawn d;
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        const auto press = [&d](int day) {
            QAccessibleActionInterface* actions =
                QAccessible::queryAccessibleInterface(cellShowing(d, day))->actionInterface();
            QVERIFY(actions);
            QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
            actions->doAction(QAccessibleActionInterface::pressAction());
        };
        const auto state = [&d](int day) {
            return QAccessible::queryAccessibleInterface(cellShowing(d, day))->state();
        };
        press(9);
        QTRY_COMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-9"));
        QCOMPARE(QApplication::focusWidget(), d.binding.dayGrid());
        QCOMPARE(d.f().dayFacts.cell(d.binding.dayGrid()->markedCell()).day, 9);
        QVERIFY(state(9).selectable && state(9).selected);
        QVERIFY(state(10).selectable && !state(10).selected);
        press(10);
        QTRY_VERIFY(state(10).selected);
        QVERIFY(!state(9).selected);
        // An empty cell offers nothing to press.
        QAccessibleInterface* empty =
            QAccessible::queryAccessibleInterface(d.binding.widget(d.f().dayCell(1)));
        QVERIFY(empty->actionInterface()->actionNames().isEmpty());
        QVERIFY(!empty->state().selectable);

        const std::tuple<ui::ComboBox*, const char*, const char*> boxes[] = {
            {&d.f().Combo1, "Month", "December"},
            {&d.f().Combo2, "Weekday", "Tuesday"},
            {&d.f().Combo3, "Font", "Arial"}};
        for (const auto& [box, name, value] : boxes) {
            QAccessibleInterface* read =
                QAccessible::queryAccessibleInterface(d.binding.widget(*box));
            QCOMPARE(read->role(), QAccessible::ComboBox);
            QCOMPARE(read->text(QAccessible::Name), QString::fromLatin1(name));
            QCOMPARE(read->text(QAccessible::Value), QString::fromLatin1(value));
            QCOMPARE(box->text(), QString::fromLatin1(value));
            // The list and the field stay reachable.
            QCOMPARE(read->childCount(), 2);
            QCOMPARE(read->child(1)->role(), QAccessible::EditableText);
            QCOMPARE(read->indexOfChild(read->child(1)), 1);
        }
        // A press opens the month's list and a second one closes it.
        QAccessibleInterface* month =
            QAccessible::queryAccessibleInterface(d.binding.widget(d.f().Combo1));
        month->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(month->state().expanded);
        month->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!month->state().expanded);
        QCOMPARE(d.f().Combo1.listIndex(), 11);
    }

    // Frames and labels are white as the window: an empty day cell cannot be told from the
    // frame around it. The points miss every caption (the week numbers start 8 pixels in, and a
    // wider font reaches their left edge).
    void framesAndLabelsAreWhiteAsTheWindow() {
        Drawn d;
        QWidget* frame = d.binding.widget(d.f().Frame1);
        const QImage image = frame->grab().toImage();
        const QRect empty = d.binding.widget(d.f().dayCell(38))->geometry();
        const QPoint inside[] = {empty.center(), empty.topLeft() + QPoint(1, 1),
                                 QPoint(empty.left() - 3, empty.center().y()),
                                 QPoint(frame->width() / 2, frame->height() - 8),
                                 QPoint(4, frame->height() / 2)};
        for (const QPoint& p : inside)
            QCOMPARE(image.pixelColor(p), QColor(Qt::white));
        const QImage panel = d.binding.panelArea()->grab().toImage();
        QCOMPARE(panel.pixelColor(2, 2), QColor(Qt::white));
    }

    void timesTypedInTheWindowAreShapedAsInTheModel() {
        Drawn d;
        d.action(QStringLiteral("schedule"))->trigger();
        auto* times = d.w<QPlainTextEdit>(d.f().Text4);
        times->setFocus();
        QTest::keyClicks(times, QStringLiteral("0830a12:00"));
        QCOMPARE(d.f().Text4.text(), QStringLiteral("08:30\r\n12:00"));
        QCOMPARE(times->toPlainText(), QStringLiteral("08:30\n12:00"));
        QCOMPARE(d.f().Text4.selStart(), 12);
        QCOMPARE(times->textCursor().position(), 11);
        QTest::keyClick(times, Qt::Key_Return);
        QTest::keyClicks(times, QStringLiteral("073"));
        QTest::keyClick(times, Qt::Key_Backspace);
        QTest::keyClicks(times, QStringLiteral("5")); // right after a colon: refused
        QCOMPARE(d.f().Text4.text(), QStringLiteral("08:30\r\n12:00\r\n07:"));
        QTest::keyClick(times, Qt::Key_Backspace);
        QTest::keyClicks(times, QStringLiteral("5"));
        QCOMPARE(d.f().Text4.text(), QStringLiteral("08:30\r\n12:00\r\n07:5"));
        QCOMPARE(times->toPlainText(), QStringLiteral("08:30\n12:00\n07:5"));
        // Pasted text is not filtered.
        times->insertPlainText(QStringLiteral("xy"));
        QCOMPARE(d.f().Text4.text(), QStringLiteral("08:30\r\n12:00\r\n07:5xy"));
    }

    // The context menu of the note box and of the schedules' columns is the widget's own (Copy,
    // Paste, ...) ending with Earlier Versions...; choosing it lists the versions of that box's
    // editor.
    void theEditorsContextMenuEndsWithEarlierVersions() {
        Drawn d;
        d.app.services.state = d.app.services.applicationFolder() + "/state";
        d.app.writeData("repeat.sch", "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n0\r\n"
                                      "[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n"
                                      "[Sunday]\r\n0\r\n");
        d.f().Text5.setText("Run\r\n");
        d.f().Text6.setText("07:00\r\n");
        d.app.services.answers = {ui::MessageResult::No};
        d.f().Command5.click();
        auto* box = d.w<QPlainTextEdit>(d.f().Text6);
        QVERIFY(box);
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* item = nullptr;
            for (QAction* a : menu->actions()) {
                shown << a->text().remove('&').section('\t', 0, 0);
                if (a->objectName() == "Text6Context")
                    item = a;
            }
            menu->close();
            if (item)
                item->trigger();
        });
        emit box->customContextMenuRequested(QPoint(5, 5));
        QVERIFY2(shown.contains("Copy") && shown.last() == "Earlier Versions...",
                 qPrintable(shown.join('|')));
        QCOMPARE(d.app.services.versionBoxes.size(), std::size_t(1));
        QCOMPARE(d.app.services.versionBoxes[0].title,
                 QStringLiteral("Earlier Versions: The repeating schedule for Tuesday"));
    }

    // Each menu and item draws one letter underlined; the captions the program reads and a
    // screen reader hears stay as they are. Alt and the letter open a menu, the letter alone
    // chooses in it, and the shortcut keys stand beside their item.
    void theMenusAreReachedByTheirLetters() {
        Drawn d;
        QMenuBar* bar = d.binding.mainWindow()->menuBar();
        QStringList drawn;
        for (QAction* menu : bar->actions()) {
            drawn.append(menu->text());
            for (QAction* item : menu->menu()->actions())
                if (item->isVisible())
                    drawn.append(item->text() + QLatin1Char('|') + item->shortcut().toString());
        }
        QCOMPARE(drawn, (QStringList{"&File",
                                     "&Find in Notes...|Ctrl+F",
                                     "|",
                                     "&Import iCalendar...|",
                                     "&Export to iCalendar...|",
                                     "&Publish Calendar File|",
                                     "Calendar &Sync...|",
                                     "|",
                                     "Earlier &Versions...|Ctrl+Shift+H",
                                     "|",
                                     "E&xit|Ctrl+Q",
                                     "&View",
                                     "&Calendar|",
                                     "&Schedule|",
                                     "&Next Activity|",
                                     "&Alerts",
                                     "&Notify at Activity Time|",
                                     "&Play a Sound|",
                                     "&Warn Beforehand|",
                                     "Show Countdown in &Tray|",
                                     "&Help",
                                     "&Abot Dayloom|"}));
        QCOMPARE(d.f().exit.caption(), QStringLiteral("Exit"));
        QCOMPARE(d.f().activity.caption(), QStringLiteral("Next Activity"));
        QAccessibleInterface* bar11 = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(bar11->child(0)->text(QAccessible::Name), QStringLiteral("File"));

        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        QTest::keyClick(d.binding.mainWindow(), Qt::Key_V, Qt::AltModifier);
        QMenu* view = bar->actions().at(1)->menu();
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_N);
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(d.f().activity.checked());
        QVERIFY(d.f().Frame5.visible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(d.f().isUnloaded());
        QCOMPARE(d.app.readData("data.dat").left(9), QByteArray("1\r\n0\r\n1\r\n"));
    }

    // Ctrl+S runs the Save of the panel whose editor has the focus, and nothing elsewhere.
    void ctrlSSavesThePanelThatHasTheFocus_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("save");
        QTest::newRow("note") << "Text2"
                              << "Command1";
        QTest::newRow("today's activities") << "Text3"
                                            << "Command4";
        QTest::newRow("today's times") << "Text4"
                                       << "Command4";
        QTest::newRow("repeating activities") << "Text5"
                                              << "Command5";
        QTest::newRow("the weekday") << "Combo2"
                                     << "Command5";
        QTest::newRow("the year") << "Text1"
                                  << "";
        QTest::newRow("a colour box") << "Text8"
                                      << "";
    }
    void ctrlSSavesThePanelThatHasTheFocus() {
        QFETCH(QString, editor);
        QFETCH(QString, save);
        Drawn d;
        d.action(QStringLiteral("schedule"))->trigger();
        d.action(QStringLiteral("activity"))->trigger();
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        for (int n = 1; n <= 36; ++n)
            if (d.f().dayCell(n).caption() == QStringLiteral("15"))
                d.f().dayCell(n).click();
        QStringList clicked;
        for (ui::Button* b : {&d.f().Command1, &d.f().Command4, &d.f().Command5})
            ui::seam::replace(b->onClick, [b, &clicked, run = b->onClick.handler()] {
                clicked.append(b->name());
                run();
            });
        QWidget* w = d.binding.widget(*d.f().find(editor));
        if (auto* box = qobject_cast<QComboBox*>(w))
            w = box->lineEdit();
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w, QStringLiteral("12"));
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(clicked, save.isEmpty() ? QStringList() : QStringList{save});
        // The note's Save wrote the note of the day selected.
        if (save == QStringLiteral("Command1"))
            QCOMPARE(d.app.readData(QStringLiteral("26-12-15")), QByteArray("12\r\n"));
    }

    // The font size box selects its whole size when it gets the focus by the mouse or by Tab, so
    // what is typed replaces it; a size the maximized mode cannot take is said in its tooltip,
    // and the box keeps the text as typed.
    void theFontSizeBoxIsANumberField() {
        Drawn d;
        d.action(QStringLiteral("activity"))->trigger();
        d.binding.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.binding.mainWindow()));
        auto* size = d.w<QLineEdit>(d.f().Text7);
        QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(size->width() - 2, size->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(size, QStringLiteral("48"));
        QCOMPARE(d.f().Text7.text(), QStringLiteral("48"));
        QCOMPARE(size->toolTip(), QStringLiteral("Wont show in example"));

        d.binding.widget(d.f().Combo3)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), size);
        QCOMPARE(size->selectedText(), QStringLiteral("48"));
        QTest::keyClicks(size, QStringLiteral("3248"));
        QCOMPARE(d.f().Text7.text(), QStringLiteral("3248"));
        QCOMPARE(size->text(), QStringLiteral("3248"));
        QCOMPARE(size->toolTip(), QStringLiteral("Wont show in example. Not a size from 1 to 1000: "
                                                 "the maximized mode uses 32."));
        QTest::keyClick(size, Qt::Key_Backspace);
        QCOMPARE(size->toolTip(), QStringLiteral("Wont show in example"));
    }

    void oneLineFieldsHoldWhatTheModelHolds() {
        Drawn d;
        d.action(QStringLiteral("activity"))->trigger();
        d.action(QStringLiteral("schedule"))->trigger();
        const auto paste = [](QWidget* w, const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        };
        // A pasted line break would split a line of the settings file.
        auto* size = d.w<QLineEdit>(d.f().Text7);
        size->selectAll();
        paste(size, QStringLiteral("1\r\n2"));
        QCOMPARE(d.f().Text7.text(), QStringLiteral("12"));
        QCOMPARE(size->text(), QStringLiteral("12"));

        // A colour box keeps a pasted text only when it is a number from 0 up.
        auto* red = d.w<QLineEdit>(d.f().Text8);
        red->setCursorPosition(3);
        paste(red, QStringLiteral("abc"));
        QCOMPARE(d.f().Text8.text(), QStringLiteral("255"));
        QCOMPARE(red->text(), QStringLiteral("255"));

        // A click selects the whole text, after the press has placed the caret.
        QTest::mouseClick(d.w<QLineEdit>(d.f().Text9), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(d.w<QLineEdit>(d.f().Text9)->selectedText(), QStringLiteral("255"));
        QCOMPARE(d.f().Text9.selLength(), 3);

        // The weekday field shows exactly what was typed, where it was typed.
        auto* weekday = d.w<QComboBox>(d.f().Combo2);
        weekday->lineEdit()->setCursorPosition(0);
        QTest::keyClicks(weekday->lineEdit(), QStringLiteral("ab"));
        QCOMPARE(d.f().Combo2.text(), QStringLiteral("abTuesday"));
        QCOMPARE(weekday->currentText(), QStringLiteral("abTuesday"));
        QCOMPARE(d.f().Combo2.listIndex(), -1);
        weekday->lineEdit()->clear();
        d.f().Combo2.userEdit(QString());
        QTest::keyClicks(weekday->lineEdit(), QStringLiteral("Fr"));
        QCOMPARE(d.f().Combo2.text(), QStringLiteral("Fr"));
        QCOMPARE(weekday->currentText(), QStringLiteral("Fr"));
    }

    void theCompactWindowIsBorderlessOutOfTheTaskbarAndOnTop() {
        Drawn d;
        QVERIFY(d.f().form2Loaded());
        QWidget* w = d.binding.windowWidget(d.f().form2());
        QVERIFY(w);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY((w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!w->isVisible());
        d.f().unloadForm2();
        QVERIFY(!d.binding.windowWidget(d.f().form2()) ||
                d.binding.windowWidget(d.f().form2()) != w);

        // A click on the strip that unloads it, as the reminder's does, lets its widgets go.
        app::Form2& again = d.f().form2();
        ui::seam::replace(again.Label1.onClick, [&d] { d.f().unloadForm2(); });
        again.show();
        QPointer<QWidget> label = d.binding.widget(again.Label1);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!d.f().form2Loaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!label);
    }
    void propertiesChangedAtRunTimeReachTheirWidgets() {
        Drawn d;
        d.f().setCaption(QStringLiteral("Planner"));
        QCOMPARE(d.binding.mainWindow()->windowTitle(), QStringLiteral("Planner"));
        d.f().view.setCaption(QStringLiteral("Show"));
        QCOMPARE(d.binding.mainWindow()->menuBar()->actions().at(1)->text(),
                 QStringLiteral("Show"));
        d.f().about.setCaption(QStringLiteral("About Dayloom"));
        QCOMPARE(d.action(QStringLiteral("about"))->text(), QStringLiteral("&About Dayloom"));
        d.f().Command7.setToolTip(QStringLiteral("Shows the strip"));
        QCOMPARE(d.w<QPushButton>(d.f().Command7)->toolTip(), QStringLiteral("Shows the strip"));
        d.f().Label44.setAlignment(ui::Align::Left);
        QCOMPARE(d.w<QLabel>(d.f().Label44)->alignment(), Qt::AlignLeft | Qt::AlignTop);

        d.f().Combo2.setItems({QStringLiteral("Mon"), QStringLiteral("Tue")});
        auto* weekday = d.w<QComboBox>(d.f().Combo2);
        QCOMPARE(weekday->count(), 2);
        QCOMPARE(weekday->itemText(1), QStringLiteral("Tue"));
        QCOMPARE(weekday->currentText(), d.f().Combo2.text());

        d.f().VScroll1.setRange(10, 50);
        auto* spin = d.w<QScrollBar>(d.f().VScroll1);
        QCOMPARE(spin->minimum(), 10);
        QCOMPARE(spin->maximum(), 50);
        QCOMPARE(spin->value(), d.f().VScroll1.value());

        d.f().Timer1.setInterval(250);
        QCOMPARE(d.binding.findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 250);

        // The compact window's border and task-bar entry decide its flags.
        app::Form2& strip = d.f().form2();
        strip.setBorder(ui::Border::FixedToolWindow);
        strip.setInTaskbar(true);
        QWidget* w = d.binding.windowWidget(strip);
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(w->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        // The main window's border is fixed as well: no sizing frame on Windows.
        QVERIFY(d.binding.windowWidget(d.f())->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        strip.setBorder(ui::Border::None);
        strip.setInTaskbar(false);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        d.f().Command9.click(); // the maximized strip is shown; the flags keep it shown
        strip.setBorder(ui::Border::FixedToolWindow);
        QCOMPARE(w->isVisible(), strip.visible());
    }

    void anyModelWindowIsDrawn() {
        FakeServices services;
        ui::Window window(QStringLiteral("Probe"), services);
        window.place(300, 450, 3000, 1500);
        ui::Frame frame(&window, &window, QStringLiteral("Box"));
        frame.place(150, 150, 2400, 900);
        frame.setCaption(QStringLiteral("Inside"));
        ui::Button button(&window, &frame, QStringLiteral("Go"));
        button.place(150, 300, 900, 300);
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };
        Binding binding(window, services);
        QVERIFY(!binding.mainWindow());
        window.show();
        QWidget* top = binding.windowWidget(window);
        QVERIFY(top->isVisible());
        QCOMPARE(top->geometry(), QRect(20, 30, 200, 100));
        auto* go = qobject_cast<QPushButton*>(binding.widget(button));
        QCOMPARE(go->parentWidget(), binding.widget(frame));
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A failure escaping a handler that the user raised is reported and the program goes on.
    void aFailureInAHandlerIsReportedInABoxTitledError_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("file") << 0 << QStringLiteral("Error nr  75 Path/File access error");
        QTest::newRow("invalid value")
            << 1 << QStringLiteral("Error nr  380 Invalid property value");
        QTest::newRow("other") << 2 << QStringLiteral("out of paper");
    }

    void aFailureInAHandlerIsReportedInABoxTitledError() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Drawn d;
        const auto fail = [kind] {
            if (kind == 0)
                throw io::FileError(io::FileError::PathFileAccess);
            if (kind == 1)
                throw ui::InvalidValue();
            throw std::runtime_error("out of paper");
        };
        ui::seam::replace(d.f().Command2.onClick, [&d, fail] {
            d.f().Text2.setText(QStringLiteral("half done"));
            fail();
        });
        const auto before = d.app.services.messages.size();
        QTest::mouseClick(d.w<QPushButton>(d.f().Command2), Qt::LeftButton);
        QCOMPARE(d.app.services.messages.size(), before + 1);
        QCOMPARE(d.app.services.messages.back().title, QStringLiteral("Error"));
        QCOMPARE(d.app.services.messages.back().text, text);
        QCOMPARE(d.w<QPlainTextEdit>(d.f().Text2)->toPlainText(), QStringLiteral("half done"));

        // The window goes on taking input, the timer's failures are caught the same way.
        QTest::mouseClick(d.w<QLabel>(d.f().dayCell(9)), Qt::LeftButton);
        QCOMPARE(d.f().Frame2.caption(), QStringLiteral("Notes: 26-12-8"));
        ui::seam::replace(d.f().Timer1.onTimer, fail);
        d.f().Timer1.setInterval(1);
        QTRY_VERIFY(d.app.services.messages.size() > before + 1);
        d.f().Timer1.setEnabled(false);
        QCOMPARE(d.app.services.messages.back().text, text);
        QVERIFY(d.binding.mainWindow()->isVisible());
    }

    // The model may outlive the binding that drew it: a write then reaches no widget.
    void theWindowsOutliveTheirBinding() {
        AppFixture app;
        {
            Binding binding(app.f(), app.services);
            app.start();
            QVERIFY(app.f().form2Loaded());
        }
        app.f().form2().Label1.setCaption(QStringLiteral("Time 10:15:31 Lunch in 01:44:29"));
        app.f().Text2.setText(QStringLiteral("still here"));
        app.f().unloadForm2();
        app.f().form2().Label1.setCaption(QStringLiteral("loaded again"));
        QCOMPARE(app.f().form2().Label1.caption(), QStringLiteral("loaded again"));
    }
};

QTEST_MAIN(BindingTest)
#include "tst_binding.moc"
