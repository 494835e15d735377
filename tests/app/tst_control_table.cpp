/*
 * Compares both windows, control by control, with a table of text lines, then checks what a
 * settings file and the date change at the start. described() turns a live control into one line;
 * row() and menu() build the expected line in the same wording, so both sides have to be edited
 * together. One test looks up the table's names in freshly built windows, another looks up the
 * windows' controls in the table. The start tests use AppFixture instead: the file or date is set
 * first, then start() runs, then the form's state is read.
 */
#include "app_fixture.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QTest>

#include <map>

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point at a
// kind added later. A value outside the listed kinds gives an empty string.
QString kindName(ui::Kind kind) {
    switch (kind) {
    case ui::Kind::Window: return QStringLiteral("window");
    case ui::Kind::Label: return QStringLiteral("label");
    case ui::Kind::TextBox: return QStringLiteral("text box");
    case ui::Kind::ComboBox: return QStringLiteral("combo box");
    case ui::Kind::Frame: return QStringLiteral("frame");
    case ui::Kind::Button: return QStringLiteral("button");
    case ui::Kind::MenuItem: return QStringLiteral("menu item");
    case ui::Kind::ScrollBar: return QStringLiteral("scroll bar");
    case ui::Kind::Timer: return QStringLiteral("timer");
    case ui::Kind::FileList: return QStringLiteral("file list");
    }
    return {};
}

// A control as the control tables list it: kind, parent, place and size, caption or text, and
// whether it is shown; a menu item has no place but its check mark, a timer its interval, a
// self-sizing label no fixed size.
QString described(const ui::Control& c) {
    const QString parent = c.parent() ? c.parent()->name() : QStringLiteral("-");
    QString text;
    // static_cast checks nothing at run time, so each case may cast only to the class that reports
    // this kind. Menu items and timers return from inside the switch because their lines have no
    // place or size; the other kinds leave their words in text and go on to the common line below.
    switch (c.kind()) {
    case ui::Kind::Window: text = static_cast<const ui::Window&>(c).caption(); break;
    case ui::Kind::Label: text = static_cast<const ui::Label&>(c).caption(); break;
    case ui::Kind::TextBox: text = static_cast<const ui::TextBox&>(c).text(); break;
    case ui::Kind::ComboBox: {
        const auto& box = static_cast<const ui::ComboBox&>(c);
        // Text, items and index are all written because they can disagree: Combo1 loads as
        // "Januari [January,...] -1", a text that is not among the items, with no entry selected.
        text = box.text() + QStringLiteral(" [") + box.items().join(QLatin1Char(',')) +
               QStringLiteral("] ") + QString::number(box.listIndex());
        break;
    }
    case ui::Kind::Frame: text = static_cast<const ui::Frame&>(c).caption(); break;
    case ui::Kind::Button: {
        const auto& b = static_cast<const ui::Button&>(c);
        text = b.caption() + (b.enabled() ? QString() : QStringLiteral(" (disabled)"));
        break;
    }
    case ui::Kind::MenuItem: {
        const auto& item = static_cast<const ui::MenuItem&>(c);
        return QStringLiteral("menu item in %1 \"%2\"%3")
            .arg(parent, item.caption(), item.checked() ? QStringLiteral(" checked") : QString());
    }
    case ui::Kind::ScrollBar: {
        const auto& bar = static_cast<const ui::ScrollBar&>(c);
        text = QStringLiteral("%1..%2 at %3").arg(bar.min()).arg(bar.max()).arg(bar.value());
        break;
    }
    case ui::Kind::Timer: {
        const auto& timer = static_cast<const ui::Timer&>(c);
        return QStringLiteral("timer in %1 every %2 ms%3")
            .arg(parent)
            .arg(timer.interval())
            .arg(timer.enabled() ? QStringLiteral(" enabled") : QString());
    }
    case ui::Kind::FileList: text = static_cast<const ui::FileList&>(c).pattern(); break;
    }
    // autoSize() is asked only once the kind is known to be a label, so the cast never meets
    // another class. A label of fixed size keeps its width and height in the line.
    const bool sized =
        !(c.kind() == ui::Kind::Label && static_cast<const ui::Label&>(c).autoSize());
    // Each arg() fills the lowest-numbered place still open, so the calls have to stay in the
    // order of the numbers. The size arrives as one finished piece, "855x255" or "self-sized". The
    // text goes in with the last call, so no later call can replace something inside it that looks
    // like a place.
    return QStringLiteral("%1 in %2 at %3,%4 %5 \"%6\"%7")
        .arg(kindName(c.kind()), parent)
        .arg(c.left())
        .arg(c.top())
        .arg(sized ? QStringLiteral("%1x%2").arg(c.width()).arg(c.height())
                   : QStringLiteral("self-sized"))
        .arg(text, c.visible() ? QString() : QStringLiteral(" hidden"));
}

using Table = std::map<QString, QString>;

// Writes the expected line for a control of fixed size. Width and height are two places here, but
// the result has to read as in described(): Text1 gives text box in Frame1 at 1920,360 855x285
// "2003". kind has to be spelled as kindName() spells it. A name entered twice keeps only the
// second line, since operator[] assigns over the first.
void row(Table& t, const QString& name, const QString& kind, const QString& parent, int left,
         int top, int width, int height, const QString& text, bool shown = true) {
    t[name] = QStringLiteral("%1 in %2 at %3,%4 %5x%6 \"%7\"%8")
                  .arg(kind, parent)
                  .arg(left)
                  .arg(top)
                  .arg(width)
                  .arg(height)
                  .arg(text, shown ? QString() : QStringLiteral(" hidden"));
}

// Has to match the early return for menu items in described(). The parent is the item one level
// up: warn5 stands in warn, warn in alerts, and alerts in Form1.
void menu(Table& t, const QString& name, const QString& parent, const QString& caption,
          bool checked = false) {
    t[name] = QStringLiteral("menu item in %1 \"%2\"%3")
                  .arg(parent, caption, checked ? QStringLiteral(" checked") : QString());
}

// The controls of both windows as loaded.
Table loadedControls() {
    Table t;
    const QString label = QStringLiteral("label"), box = QStringLiteral("text box"),
                  button = QStringLiteral("button"), frame = QStringLiteral("frame");
    // Both windows are listed as hidden because the tests that use this table build them without
    // calling start().
    row(t, "Form1", "window", "-", 0, 0, 6390, 3675, "Dayloom", false);
    row(t, "Frame1", frame, "Form1", 120, 120, 3015, 2775, "Date");
    row(t, "Frame2", frame, "Form1", 3240, 120, 3015, 2775, "Notes");
    row(t, "Frame3", frame, "Form1", 120, 3000, 3015, 3855, "Todays Schedule", false);
    row(t, "Frame4", frame, "Form1", 3240, 3000, 3015, 3855, "Repeating Schedule", false);
    row(t, "Frame5", frame, "Form1", 120, 6960, 6135, 1935, "Next Activity", false);
    row(t, "Frame6", frame, "Frame5", 1440, 240, 4575, 1575, "Settings");
    row(t, "Frame7", frame, "Frame6", 3000, 240, 1455, 1215, "Maximized mode");
    row(t, "VScroll1", "scroll bar", "Form1", 2880, 480, 135, 255, "0..96 at 96");
    row(t, "File1", "file list", "Form1", 5760, 0, 375, 285, "*.", false);

    // The adjacent literals join into one string. It is compared letter for letter, so a changed
    // entry in the form needs the same change here.
    row(t, "Combo1", "combo box", "Frame1", 120, 360, 1575, 315,
        "Januari [January,February,Mars,April,May,june,July,August,September,October,November,"
        "December] -1");
    row(t, "Text1", box, "Frame1", 1920, 360, 855, 285, "2003");
    const char* const headers[][2] = {{"mo", "M"}, {"ti", "T"}, {"on", "O"}, {"to", "T"},
                                      {"fr", "F"}, {"lo", "L"}, {"so", "S"}};
    // The columns are 360 apart, from 480 for mo to 480 + 360 * 6 = 2640 for so; the day cells
    // below stand in the same columns.
    for (int i = 0; i < 7; ++i)
        row(t, headers[i][0], label, "Frame1", 480 + 360 * i, 840, 255, 255, headers[i][1]);
    for (int k = 1; k <= 6; ++k)
        row(t, QStringLiteral("v%1").arg(k), label, "Frame1", 120, 1200 + 240 * (k - 1), 255, 255,
            QString::number(k));
    // Counting from 0 with n - 1, the remainder by 7 gives the column and the quotient the row.
    // Label8 has 7 % 7 = 0 and 7 / 7 = 1, so it stands at 480,1440; Label38 is in column 2 of row
    // 5, at 1200,2400. As loaded, the cells number straight through to 31 and the last seven are
    // empty.
    for (int n = 1; n <= 38; ++n)
        row(t, QStringLiteral("Label%1").arg(n), label, "Frame1", 480 + 360 * ((n - 1) % 7),
            1200 + 240 * ((n - 1) / 7), 255, 255, n <= 31 ? QString::number(n) : QString());

    row(t, "Text2", box, "Frame2", 120, 360, 2775, 1935, "");
    row(t, "Command2", button, "Frame2", 1080, 2400, 855, 255, "Clear");
    row(t, "Command1", button, "Frame2", 2040, 2400, 855, 255, "Save (disabled)");

    row(t, "Label44", label, "Frame3", 120, 240, 2775, 255, "Monday 2000-01-01");
    row(t, "Label39", label, "Frame3", 120, 600, 1455, 255, "Activity");
    row(t, "Label40", label, "Frame3", 2040, 600, 495, 255, "Time");
    row(t, "Text3", box, "Frame3", 120, 840, 1815, 2535, "");
    row(t, "Text4", box, "Frame3", 2040, 840, 855, 2535, "");
    row(t, "Command3", button, "Frame3", 1080, 3480, 855, 255, "Clear");
    row(t, "Command4", button, "Frame3", 2040, 3480, 855, 255, "Save");

    row(t, "Label43", label, "Frame4", 120, 240, 690, 195, "Weekday");
    row(t, "Combo2", "combo box", "Frame4", 1560, 240, 1335, 315,
        "Monday [Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday] -1");
    row(t, "Label41", label, "Frame4", 120, 600, 1935, 255, "Activity");
    row(t, "Label42", label, "Frame4", 2040, 600, 615, 255, "Time");
    row(t, "Text5", box, "Frame4", 120, 840, 1815, 2535, "");
    row(t, "Text6", box, "Frame4", 2040, 840, 855, 2535, "");
    row(t, "Command6", button, "Frame4", 1080, 3480, 855, 255, "Clear");
    row(t, "Command5", button, "Frame4", 2040, 3480, 855, 255, "Save");

    row(t, "Command7", button, "Frame5", 120, 360, 1215, 255, "Minmize");
    row(t, "Command9", button, "Frame5", 120, 720, 1215, 255, "Maximize");
    row(t, "Command8", button, "Frame5", 120, 1560, 1215, 255, "Add to Startup");

    row(t, "Label48", label, "Frame6", 1080, 240, 615, 255, "Red");
    row(t, "Label49", label, "Frame6", 1680, 240, 615, 255, "Green");
    row(t, "Label50", label, "Frame6", 2280, 240, 615, 255, "Blue");
    row(t, "Label46", label, "Frame6", 120, 480, 975, 255, "Back Colour:");
    row(t, "Text8", box, "Frame6", 1080, 480, 615, 285, "");
    row(t, "Text9", box, "Frame6", 1680, 480, 615, 285, "");
    row(t, "Text10", box, "Frame6", 2280, 480, 615, 285, "");
    row(t, "Label47", label, "Frame6", 120, 840, 975, 255, "Font Colour:");
    row(t, "Text11", box, "Frame6", 1080, 840, 615, 285, "");
    row(t, "Text12", box, "Frame6", 1680, 840, 615, 285, "");
    row(t, "Text13", box, "Frame6", 2280, 840, 615, 285, "");
    row(t, "Label51", label, "Frame6", 120, 1200, 2775, 255, "Example");
    t["Timer1"] = QStringLiteral("timer in Frame6 every 1000 ms enabled");

    row(t, "Label52", label, "Frame7", 120, 240, 1215, 255, "Font");
    row(t, "Combo3", "combo box", "Frame7", 120, 480, 1215, 315,
        "Arial [Arial,Arial Black,Comic Sans,Courier,Sans Serif,Times,Verdana] -1");
    row(t, "Label45", label, "Frame7", 120, 840, 735, 255, "Font size:");
    row(t, "Text7", box, "Frame7", 960, 840, 375, 285, "32");

    menu(t, "file", "Form1", "File");
    menu(t, "findNotes", "file", "Find in Notes...");
    menu(t, "importCalendar", "file", "Import iCalendar...");
    menu(t, "exportCalendar", "file", "Export to iCalendar...");
    menu(t, "publishCalendar", "file", "Publish Calendar File");
    menu(t, "calendarSync", "file", "Calendar Sync...");
    menu(t, "earlierVersions", "file", "Earlier Versions...");
    menu(t, "exit", "file", "Exit");
    menu(t, "view", "Form1", "View");
    menu(t, "calendar", "view", "Calendar", true);
    menu(t, "schedule", "view", "Schedule");
    menu(t, "activity", "view", "Next Activity");
    // The alerts' menu, beyond the planner's own tables.
    menu(t, "alerts", "Form1", "Alerts");
    menu(t, "notify", "alerts", "Notify at Activity Time", true);
    menu(t, "sound", "alerts", "Play a Sound", true);
    menu(t, "warn", "alerts", "Warn Beforehand");
    menu(t, "warnNone", "warn", "None", true);
    menu(t, "warn5", "warn", "5 minutes");
    menu(t, "warn10", "warn", "10 minutes");
    menu(t, "warn15", "warn", "15 minutes");
    menu(t, "warn30", "warn", "30 minutes");
    // Shown only where the desktop tells a presentation (Windows).
    menu(t, "trayCountdown", "alerts", "Show Countdown in Tray");
    menu(t, "holdAlerts", "alerts", "Hold Alerts During Presentations", true);
    menu(t, "help", "Form1", "Help");
    menu(t, "about", "help", "Abot Dayloom");

    row(t, "Form2", "window", "-", 0, 0, 2415, 195, "Form2", false);
    // Form1 has a Label1 too and a map holds each key once, so the label of Form2 gets a prefix,
    // which the test strips before its lookup. The line is written out because row() always puts
    // in a width and height.
    t["Form2.Label1"] =
        QStringLiteral("label in Form2 at 0,0 self-sized \"Time 00:00:00 Activity in 00:00:00\"");
    return t;
}

// Gives a settings file of twelve lines in which line n, counted from 1, is replaced by value.
// Splitting at '\n' leaves the '\r' on each line, so the new value needs its own. The empty piece
// after the last '\n' makes join() end the file with a line break again. n has to be from 1 to 12.
QByteArray withLine(int n, const QByteArray& value) {
    QList<QByteArray> lines =
        QByteArray("1\r\n0\r\n0\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n")
            .split('\n');
    lines[n - 1] = value + '\r';
    return lines.join('\n');
}

} // namespace

// Qt Test runs a test slot once for each row its _data slot adds. The windows are built inside the
// test slots, so no row sees what another one changed.
class ControlTable : public QObject {
    Q_OBJECT
private slots:
    // Every control of both windows as loaded, before the start changes any of them; no control
    // is missing from the table and none is left over.
    void everyControlStandsAsLoaded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("control");
        // The map hands out its names in key order. The name doubles as the row's tag, which is
        // printed on failure and can be given on the command line to run that row alone.
        for (const auto& [name, control] : loadedControls())
            QTest::newRow(qPrintable(name)) << name << control;
    }
    void everyControlStandsAsLoaded() {
        QFETCH(QString, name);
        QFETCH(QString, control);
        FakeServices s;
        // build() without start() leaves the controls as loaded. s is declared first, so it is
        // destroyed after the windows that were built with it.
        const auto built = program::build(s);
        Form1& f = *built;
        // The windows themselves are taken directly, the rest by name. "Form2." is six characters
        // long, so mid(6) turns "Form2.Label1" into "Label1".
        const ui::Control* c = name == QStringLiteral("Form1")   ? &f
                               : name == QStringLiteral("Form2") ? &f.form2()
                               : name.startsWith(QStringLiteral("Form2."))
                                   ? f.form2().find(name.mid(6))
                                   : f.find(name);
        QVERIFY2(c, qPrintable(name));
        // section() with -1 takes the part after the last dot, or the whole name where there is no
        // dot.
        QCOMPARE(c->name(), name.section(QLatin1Char('.'), -1));
        QCOMPARE(described(*c), control);
    }
    // The lookup in the other direction: a control added to a form but not to loadedControls() has
    // no row above and would go unnoticed there.
    void theTableHoldsEveryControl() {
        FakeServices s;
        const auto built = program::build(s);
        const Table table = loadedControls();
        QStringList unlisted;
        for (const ui::Control* c : built->controls())
            if (!table.count(c->name()))
                unlisted << c->name();
        // Without the prefix, the Label1 of Form2 would be found as the day cell of Form1 and
        // count as listed.
        for (const ui::Control* c : built->form2().controls())
            if (!table.count(QStringLiteral("Form2.") + c->name()))
                unlisted << c->name();
        QCOMPARE(unlisted, QStringList());
    }

    // The view lines are compared with a number: 0 alone hides the calendar panels, 1 alone shows
    // the others; the registration line is compared as text.
    void settingsLinesDecideTheStart_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("start");
        const QString plain = QStringLiteral("calendar, main window");
        QTest::newRow("defaults") << withLine(1, "1") << plain;
        QTest::newRow("calendar 0") << withLine(1, "0") << "main window";
        QTest::newRow("calendar 0.0") << withLine(1, "0.0") << "main window";
        QTest::newRow("calendar -1") << withLine(1, "-1") << plain;
        QTest::newRow("calendar 2") << withLine(1, "2") << plain;
        QTest::newRow("schedule 1") << withLine(2, " 1 ") << "calendar, schedule, main window";
        QTest::newRow("schedule -1") << withLine(2, "-1") << plain;
        QTest::newRow("schedule 0") << withLine(2, "0") << plain;
        QTest::newRow("reminder 1") << withLine(3, "1") << "calendar, reminder, main window";
        QTest::newRow("reminder -1") << withLine(3, "-1") << plain;
        QTest::newRow("reminder 2") << withLine(3, "2") << plain;
        QTest::newRow("registered") << withLine(12, "E") << "calendar, compact, Erase Startup";
        QTest::newRow("lower case e") << withLine(12, "e") << plain;
        QTest::newRow("E and a blank") << withLine(12, "E ") << plain;
    }
    void settingsLinesDecideTheStart() {
        QFETCH(QByteArray, file);
        QFETCH(QString, start);
        AppFixture a;
        a.writeData(QStringLiteral("data.dat"), file);
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());
        QStringList seen;
        // A panel counts only when its menu check mark and its frames agree, so a mark without the
        // frames, or frames without the mark, fails a row that expects the panel.
        if (f.calendar.checked() && f.Frame1.visible() && f.Frame2.visible())
            seen << QStringLiteral("calendar");
        if (f.schedule.checked() && f.Frame3.visible() && f.Frame4.visible())
            seen << QStringLiteral("schedule");
        if (f.activity.checked() && f.Frame5.visible())
            seen << QStringLiteral("reminder");
        // A hidden window adds an empty string, which removeAll() takes out below; otherwise the
        // registered start would read "calendar, , compact, Erase Startup".
        seen << (f.visible() ? QStringLiteral("main window") : QString());
        // form2Loaded() is asked first, so form2() is called here only for a loaded window.
        if (f.form2Loaded() && f.form2().visible())
            seen << QStringLiteral("compact");
        if (f.Command8.caption() != QStringLiteral("Add to Startup"))
            seen << f.Command8.caption();
        seen.removeAll(QString());
        QCOMPARE(seen.join(QStringLiteral(", ")), start);
    }

    // Today's mark stands on the cell of today's day while today's month is shown and the year
    // box holds today's year exactly as the year is written.
    void todaysMarkFollowsTheShownMonthAndYearText_data() {
        // month is an index into the list of Combo1 and counts from 0, so 11 is December and 2 is
        // March. marked is the caption of the tinted cell, empty where no cell may be tinted.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("marked");
        QTest::newRow("today's month") << QDate(2026, 12, 22) << 11 << "2026"
                                       << "22";
        QTest::newRow("the 8th, no leading zero") << QDate(2026, 12, 8) << 11 << "2026"
                                                  << "8";
        QTest::newRow("the 1st") << QDate(2027, 3, 1) << 2 << "2027"
                                 << "1";
        QTest::newRow("another month") << QDate(2026, 12, 22) << 10 << "2026"
                                       << "";
        QTest::newRow("another year") << QDate(2026, 12, 22) << 11 << "2025"
                                      << "";
        QTest::newRow("the year with a leading zero") << QDate(2026, 12, 22) << 11 << "02026"
                                                      << "";
    }
    void todaysMarkFollowsTheShownMonthAndYearText() {
        QFETCH(QDate, today);
        QFETCH(int, month);
        QFETCH(QString, year);
        QFETCH(QString, marked);
        AppFixture a(QDateTime(today, QTime(9, 0)));
        Form1& f = a.start();
        f.Combo1.setListIndex(month);
        f.Text1.setText(year);
        // Makes sure the box kept the text as written; if it turned "02026" into "2026", that row
        // would no longer test a differing text.
        QCOMPARE(f.Text1.text(), year);
        QStringList tinted;
        for (int n = 1; n <= 38; ++n) {
            // Captions are collected instead of cell numbers, so a row need not say in which cell
            // the day falls. Two tinted cells would join to a text like "8,22" and fail, and a
            // colour other than this grey or white fails at once.
            const ui::Rgb c = f.dayCell(n).backColor();
            if (c == ui::Rgb{200, 200, 200})
                tinted << f.dayCell(n).caption();
            else
                QCOMPARE(c, ui::kWhite);
        }
        QCOMPARE(tinted.join(QLatin1Char(',')), marked);
    }
};

// Runs with a QCoreApplication, so the tests need no display. The .moc file is included because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(ControlTable)
#include "tst_control_table.moc"
