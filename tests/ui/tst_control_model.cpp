/*
 * Tests the control model and the program's two windows without a display, on fake services. The
 * first tests put bare controls into a window of their own and follow the events: which write
 * raises one, in what order, and what a handler can stop. The later ones have program::build make
 * the whole program and look at its loading, its wiring and its initial values. Input comes from
 * setters, clicks and typist; results are read from logs and counters filled by the handlers. Each
 * test declares its FakeServices before the windows, so the services are destroyed after them.
 */
#include "app/day_facts.h"
#include "app/form1.h"
#include "fake_services.h"
#include "program/program.h"
#include "typist.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using app::Form1;

namespace {

// Keeps the name of the control for each change told, not which property changed, so two changes
// of one label show as its name twice.
class Recorder final : public ui::Observer {
public:
    QStringList seen;
    void propertyChanged(ui::Control& c, ui::Prop) override { seen << c.name(); }
};

} // namespace

// Qt Test runs each private slot as a test of its own. The class has no fields, so no test leans
// on what another left behind.
class ControlModel : public QObject {
    Q_OBJECT
private slots:
    void aWriteRaisesItsEventNestedAndAnUnchangedWriteNone() {
        FakeServices s;
        ui::Window w(QStringLiteral("W"), s);
        ui::TextBox box(&w, &w, QStringLiteral("Text1"));
        QStringList log;
        box.onChange = [&] {
            log << box.text();
            // This condition also ends the nesting: the inner run finds "good" and writes nothing
            // more.
            if (box.text() == QStringLiteral("bad"))
                box.setText(QStringLiteral("good"));
            log << QStringLiteral("end ") + box.text();
        };
        box.setText(QStringLiteral("bad"));
        // The nested run ends before the outer one goes on, and sees the corrected text.
        QCOMPARE(log, QStringList({"bad", "good", "end good", "end good"}));
        log.clear();
        box.setText(QStringLiteral("good"));
        QVERIFY(log.isEmpty());
        // An append is a write of the longer text: one Change, the caret at the start.
        box.setSelStart(2);
        box.appendText(QStringLiteral("\r\nx"));
        QCOMPARE(log, QStringList({"good\r\nx", "end good\r\nx"}));
        QCOMPARE(box.selStart(), 0);
        log.clear();
        // Appending nothing leaves the text as it was, so it counts as an unchanged write and
        // raises no Change.
        box.appendText(QString());
        QVERIFY(log.isEmpty());

        ui::ComboBox combo(&w, &w, QStringLiteral("Combo1"));
        combo.setItems({"a", "b"});
        int clicks = 0;
        combo.onClick = [&] { ++clicks; };
        combo.setListIndex(1);
        // The second set of the same index must raise no Click, hence the count of 1 below.
        combo.setListIndex(1);
        QCOMPARE(clicks, 1);
        QCOMPARE(combo.text(), QStringLiteral("b"));
    }

    void outOfRangeValuesAreRefusedAndChangeNothing() {
        FakeServices s;
        ui::Window w(QStringLiteral("W"), s);
        ui::ScrollBar bar(&w, &w, QStringLiteral("VScroll1"));
        bar.setRange(0, 96);
        bar.setValue(96);
        int changes = 0;
        bar.onChange = [&] { ++changes; };
        // One step below and one step above the range 0 to 96, so both limits are tried.
        for (const int v : {-1, 97}) {
            try {
                bar.setValue(v);
                QFAIL("value outside the range accepted");
            } catch (const ui::InvalidValue& e) {
                QCOMPARE(e.number(), 380);
            }
        }
        QCOMPARE(bar.value(), 96);
        // The value already stands at the upper limit of 96, so this arrow has nowhere to go and
        // must raise no Change; the other arrow then takes it to 95 with exactly one.
        bar.arrowDown();
        QCOMPARE(changes, 0);
        bar.arrowUp();
        QCOMPARE(bar.value(), 95);
        QCOMPARE(changes, 1);

        ui::ComboBox combo(&w, &w, QStringLiteral("Combo3"));
        combo.setItems({"a"});
        // A list of one item has index 0 only. The refused set must leave the index at -1, not at
        // some clamped value.
        QVERIFY_THROWS_EXCEPTION(ui::InvalidValue, combo.setListIndex(1));
        QCOMPARE(combo.listIndex(), -1);
    }

    void keyDiscardsCancelTheKeyAndKeyPressDiscardsTheCharacter() {
        FakeServices s;
        ui::Window w(QStringLiteral("W"), s);
        ui::TextBox box(&w, &w, QStringLiteral("Text2"));
        box.setMultiLine(true);
        // A handler gets the character by reference, and setting it to 0 discards it: the "x"
        // typed below never reaches the text.
        box.onKeyPress = [](int& c) {
            if (c == 'x')
                c = 0;
        };
        QList<int> downs;
        box.onKeyDown = [&](int& k, int) {
            downs << k;
            // Every key is discarded here, to show which inputs still get through.
            k = 0;
        };
        typist::typeText(box, QStringLiteral("axb"));
        typist::type(box, ui::key::Enter);
        typist::type(box, 'c');
        // Discarding in KeyDown does not stop a typed character; only KeyPress does.
        QCOMPARE(box.text(), QStringLiteral("ab\r\nc"));
        // Five code units: "a", "b", CR, LF and "c", with the caret behind the last.
        QCOMPARE(box.selStart(), 5);
        // Letters arrive as the codes of their capitals. The "x" is among them, as its character
        // is dropped only later, in KeyPress.
        QCOMPARE(downs, QList<int>({'A', 'X', 'B', 13, 'C'}));
        typist::type(box, ui::key::Backspace);
        typist::type(box, ui::key::Backspace);
        QCOMPARE(box.text(), QStringLiteral("ab")); // a line break goes as one
        typist::pressKey(box, ui::key::Left);
        QCOMPARE(box.selStart(), 2); // discarded in KeyDown: the caret stays
    }

    void everyChangeIsToldToTheObserver() {
        FakeServices s;
        ui::Window w(QStringLiteral("W"), s);
        ui::Label label(&w, &w, QStringLiteral("Label1"));
        Recorder r;
        w.setObserver(&r);
        label.setCaption(QStringLiteral("x"));
        label.setBackColor(ui::Rgb{1, 2, 3});
        // The same colour again is no change, so the observer hears of two writes out of three:
        // the caption and the first colour.
        label.setBackColor(ui::Rgb{1, 2, 3});
        QCOMPARE(r.seen, QStringList({"Label1", "Label1"}));
    }

    // The file list holds the names without a dot, a name with ";" or a non-ASCII letter as it
    // is; names read ahead of time serve the first read of their folder only.
    void theFileListHoldsTheNamesOfItsFolder() {
        FakeServices s;
        ui::Window w(QStringLiteral("W"), s);
        ui::FileList list(&w, &w, QStringLiteral("File1"));
        QTemporaryDir dir;
        for (const QString& name : {QStringLiteral("26-12-5"), QStringLiteral("a;b"),
                                    QStringLiteral("caf\u00e9"), QStringLiteral("x.txt")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        list.setPattern(QStringLiteral("*."));
        // fileName() gives the selected entry, so the index has to walk the list, and it stays on
        // the last entry afterwards. Sorting makes the comparison independent of the order in
        // which the list holds the names.
        const auto names = [&list] {
            QStringList all;
            for (int i = 0; i < list.listCount(); ++i) {
                list.setListIndex(i);
                all << list.fileName();
            }
            all.sort();
            return all;
        };
        list.setPath(dir.path());
        QCOMPARE(names(), QStringList({"26-12-5", "a;b", "caf\u00e9"}));
        // The name "a;b" brings one semicolon itself. The other three make one for each name;
        // separators only between three names would be two.
        QCOMPARE(list.joinedNames().count(';'), 4);
        // Each name ends in a NUL, 6 + 8 = 14 bytes. The length must be given, or the byte array
        // would end at the first NUL. The folder is primed with a slash at its end and set without
        // one, and both must count as the same folder. "of.time" falls to the pattern.
        list.prime(dir.path() + QLatin1Char('/'), QByteArray("ahead\0of.time\0", 14));
        list.setPath(dir.path());
        QCOMPARE(names(), QStringList({"ahead"}));
        // The primed names are used up by now, so this reads the real folder again.
        list.refresh();
        QCOMPARE(names(), QStringList({"26-12-5", "a;b", "caf\u00e9"}));

        // Names still on their way: a name is looked up in the folder by the list's rules,
        // without waiting; once they have come, they are the list.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("26-12-6")));
        // As long as the promise has no value, the list is in the state of still waiting for its
        // names, and the test decides when that ends.
        std::promise<QByteArray> coming;
        list.prime(dir.path(), coming.get_future().share());
        list.setPath(dir.path() + QLatin1Char('/'));
        QVERIFY(list.listing());
        // The refused names are a folder, a file with a dot, a file that does not exist, an empty
        // name and a path that leads out of the folder.
        for (const auto& [name, listed] :
             std::vector<std::pair<QString, bool>>{{"26-12-5", true},
                                                   {"26-12-6", false},
                                                   {"x.txt", false},
                                                   {"26-12-7", false},
                                                   {"caf\u00e9", true},
                                                   {"", false},
                                                   {"../26-12-5", false}})
            QVERIFY2(list.contains(name) == listed, qPrintable(name));
        // Taken before the names arrive, since their arrival has to show as a different
        // generation.
        const int before = list.generation();
        coming.set_value(QByteArray("ahead\0of.time\0", 14));
        QVERIFY(!list.listing());
        QVERIFY(list.generation() != before);
        QCOMPARE(names(), QStringList({"ahead"}));
        QVERIFY(list.contains(QStringLiteral("ahead")));
        // A listed name must match as a whole; its beginning is not enough.
        QVERIFY(!list.contains(QStringLiteral("ahea")));
    }

    void theCompactWindowLoadsOnFirstTouchAndUnloadsToItsInitialState() {
        FakeServices s;
        const auto built = program::build(s);
        Form1& f = *built;
        QVERIFY(!f.form2Loaded());
        f.form2().setLeft(500);
        f.form2().Label1.setCaption(QStringLiteral("changed"));
        QVERIFY(f.form2Loaded());
        // Both touches above used one loaded window, so the topmost call was made once.
        QCOMPARE(s.topmostCalls, 1);
        QVERIFY(!f.form2().visible());
        f.unloadForm2();
        // Has to be asked before the next form2() call, which loads the window again. That second
        // load is also why topmostCalls ends at 2.
        QVERIFY(!f.form2Loaded());
        QCOMPARE(f.form2().left(), 0);
        QCOMPARE(f.form2().width(), 2415);
        QCOMPARE(f.form2().Label1.caption(), QStringLiteral("Time 00:00:00 Activity in 00:00:00"));
        QCOMPARE(s.topmostCalls, 2);
    }

    // Each event has one writer: the wiring sets it once per window, and any second set, of
    // any event of either window, is refused. The compact window, unloaded and made again, is
    // wired again.
    void aSecondSetOfAnyEventIsRefused() {
        FakeServices s;
        const auto built = program::build(s);
        Form1& f = *built;
        QVERIFY_THROWS_EXCEPTION(
            ui::EventSetTwice, f.Command1.onClick = [] {});
        QVERIFY_THROWS_EXCEPTION(
            ui::EventSetTwice, f.Timer1.onTimer = [] {});
        QVERIFY_THROWS_EXCEPTION(
            ui::EventSetTwice, f.onQueryUnload = [] { return true; });
        QVERIFY(f.dayCell(app::kDayCells).onClick.isSet());
        // The second round gets a newly loaded compact window, while the main window is the same
        // one with all its events set by the first.
        for (int round = 0; round < 2; ++round) {
            app::Form2& w = f.form2();
            QVERIFY(w.onLoad.isSet());
            QVERIFY(w.Label1.onClick.isSet());
            int seen = 0;
            for (ui::Window* window :
                 {static_cast<ui::Window*>(&f), static_cast<ui::Window*>(&w)}) {
                std::vector<ui::Control*> controls = window->controls();
                // The window has events of its own, so it joins the copied list of its controls.
                controls.push_back(window);
                for (ui::Control* c : controls)
                    for (ui::EventSlot* slot : c->events()) {
                        if (!slot->isSet())
                            slot->setAgain(); // the one set an event the wiring left alone may have
                        QVERIFY_THROWS_EXCEPTION(ui::EventSetTwice, slot->setAgain());
                        ++seen;
                    }
            }
            // Without a lower bound the test would pass even if the windows listed no events at
            // all.
            QVERIFY(seen > 100);
            f.unloadForm2();
        }
    }

    void aHandlerMayUnloadTheWindowThatRaisedIt() {
        FakeServices s;
        const auto built = program::build(s);
        Form1& f = *built;
        // The wiring has already set this event, so a plain assignment would throw EventSetTwice;
        // the seam swaps the handler instead.
        ui::seam::replace(f.form2().Label1.onClick, [&f] { f.unloadForm2(); });
        // The label is still in the middle of its click when the handler unloads the window it
        // belongs to.
        f.form2().Label1.click();
        QVERIFY(!f.form2Loaded());
    }

    void mainWindowHoldsItsControlsAsLoaded() {
        FakeServices s;
        const auto built = program::build(s);
        Form1& f = *built;
        QCOMPARE(f.caption(), QStringLiteral("Dayloom"));
        QCOMPARE(f.width(), 6390);
        QCOMPARE(f.Combo1.text(), QStringLiteral("Januari"));
        // No entry is selected, so the text checked above stands on its own and does not come from
        // the index.
        QCOMPARE(f.Combo1.listIndex(), -1);
        QCOMPARE(f.Combo1.items().at(2), QStringLiteral("Mars"));
        // Texts are compared letter by letter, spelling and case included, so any rewording in the
        // window fails here.
        QCOMPARE(f.Combo1.items().at(5), QStringLiteral("june"));
        QCOMPARE(f.Combo2.text(), QStringLiteral("Monday"));
        QCOMPARE(f.Combo3.text(), QStringLiteral("Arial"));
        QCOMPARE(f.VScroll1.value(), 96);
        QCOMPARE(f.Label44.caption(), QStringLiteral("Monday 2000-01-01"));
        QCOMPARE(f.about.caption(), QStringLiteral("Abot Dayloom"));
        QCOMPARE(f.Command7.caption(), QStringLiteral("Minmize"));
        QVERIFY(f.calendar.checked() && !f.schedule.checked() && !f.activity.checked());
        QVERIFY(!f.Command1.enabled());
        QCOMPARE(f.Text7.toolTip(), QStringLiteral("Wont show in example"));
        QCOMPARE(f.File1.pattern(), QStringLiteral("*."));
        QVERIFY(!f.File1.visible());
        QCOMPARE(f.Frame6.parent(), &f.Frame5);
        QCOMPARE(f.Frame7.parent(), &f.Frame6);
        QCOMPARE(f.dayCell(35).font().name, QStringLiteral("Arial"));
        // Cell n at row (n-1) div 7, column (n-1) mod 7.
        QCOMPARE(f.dayCell(38).left(), 480 + 360 * 2);
        // Cell 38: 37 div 7 = 5 and 37 mod 7 = 2, so left is 1200 and top 2400. Week label 6
        // shares that row, as label n stands at row n-1.
        QCOMPARE(f.dayCell(38).top(), 1200 + 240 * 5);
        QCOMPARE(f.weekLabel(6).top(), 1200 + 240 * 5);
        QCOMPARE(f.weekLabel(3).font().points, 11.25);
        QVERIFY(f.find(QStringLiteral("Label38")) == &f.dayCell(38));
    }
};

// Starts a QCoreApplication only, so a test added here must not use widgets or pixmaps.
QTEST_GUILESS_MAIN(ControlModel)
#include "tst_control_model.moc"
