/*
 * Builds the planner's main window and loads the compact window on demand. The constructor runs
 * the build methods one after another; they give the controls their places, captions and starting
 * values, mostly through the small helpers label, box, button and frame, and attach no event
 * handlers. Places inside a frame are counted from that frame, while Frame1 to Frame5, VScroll1
 * and File1 stand on the window itself. form2() fills form2_ at the first call and unloadForm2()
 * empties it, so that pointer alone tells whether the compact window is loaded.
 */
#include "app/form1.h"

#include "app/captions.h"
#include "app/font_table.h"
#include "app/panels.h"
#include "app/program_name.h"
#include "app/year_range.h"

namespace app {
namespace {

const ui::Font kTimes975{QStringLiteral("Times New Roman"), 9.75};
// The one day cell whose number is drawn in Arial.
constexpr int kArialCell = 35;
const ui::Font kTimes1125{QStringLiteral("Times New Roman"), 11.25};
// Each panel's Save runs on these keys while the focus is inside that panel.
const QString kSaveKeys = QStringLiteral("Ctrl+S");

void label(ui::Label& l, int left, int top, int width, int height, const QString& caption,
           ui::Align align = ui::Align::Left) {
    l.place(left, top, width, height);
    l.setCaption(caption);
    l.setAlignment(align);
}

void box(ui::TextBox& t, int left, int top, int width, int height, const QString& text = {},
         bool multiLine = false, ui::ScrollBars bars = ui::ScrollBars::None) {
    t.place(left, top, width, height);
    t.setText(text);
    t.setMultiLine(multiLine);
    t.setScrollBars(bars);
}

void button(ui::Button& b, int left, int top, const QString& caption) {
    // A button that already has a width keeps it; one whose width is 0 gets 855.
    b.place(left, top, b.width() ? b.width() : 855, 255);
    b.setCaption(caption);
}

void frame(ui::Frame& f, const QString& caption, int left, int top, int width, int height,
           bool visible) {
    f.place(left, top, width, height);
    f.setCaption(caption);
    f.setVisible(visible);
}

} // namespace

// The services are held by reference and handed on to the compact window, so they must outlive
// this window.
Form1::Form1(ui::Services& s) : ui::Window(QStringLiteral("Form1"), s), services(s) {
    buildWindow();
    buildCalendarPanel();
    buildNotesPanel();
    buildTodaysSchedulePanel();
    buildRepeatingSchedulePanel();
    buildReminderPanel();
    buildSettingsFrame();
    buildMaximizedModeFrame();
    buildMenus();
}

// Members are destroyed in reverse order of declaration, so the day cells and week labels go
// before Frame1, their parent.
Form1::~Form1() = default;

void Form1::buildWindow() {
    setCaption(kProgramName);
    setBackColor(ui::kWhite);
    setBorder(ui::Border::FixedToolWindow);
    place(0, 0, 6390, kMainWindowHeight);
    setVisible(false);

    // The left column ends at 120 + 3015 = 3135, which leaves a gap of 105. The right column ends
    // at 3240 + 3015 = 6255, the same edge as Frame5 with 120 + 6135.
    const int right = 3240;
    frame(Frame1, QStringLiteral("Date"), 120, kFirstRowTop, 3015, kCalendarRowHeight, true);
    frame(Frame2, kNotesCaption, right, kFirstRowTop, 3015, kCalendarRowHeight, true);
    frame(Frame3, QStringLiteral("Todays Schedule"), 120, kScheduleRowTop, 3015, kScheduleRowHeight,
          false);
    frame(Frame4, QStringLiteral("Repeating Schedule"), right, kScheduleRowTop, 3015,
          kScheduleRowHeight, false);
    frame(Frame5, QStringLiteral("Next Activity"), 120, kReminderTop, 6135, kReminderHeight, false);

    // Seen from the window, Text1 ends at 120 + 1920 + 855 = 2895, so the bar at 2880 sits against
    // its right edge. Moving Frame1 or Text1 means moving the bar by hand, as it is not inside the
    // frame.
    VScroll1.place(2880, 480, 135, 255);
    VScroll1.setRange(0, kYearScrollMax);
    VScroll1.setValue(kYearScrollMax);
    File1.place(5760, 0, 375, 285);
    File1.setVisible(false);
    File1.setPattern(QStringLiteral("*."));
    // No folder is listed until the start points the list at the data folder: the working
    // folder's names are no notes (started from a console, it is the system's own folder).
}

void Form1::buildCalendarPanel() {
    Combo1.place(120, 360, 1575, 315);
    // "Mars" and "june" are the month box's stored captions: the settings and the tests expect
    // them as they are.
    Combo1.setItems({"January", "February", "Mars", "April", "May", "june", "July", "August",
                     "September", "October", "November", "December"});
    Combo1.setText(QStringLiteral("Januari"));
    box(Text1, 1920, 360, 855, 285, QString::number(kFirstYear));

    const std::pair<ui::Label*, const char*> headers[] = {
        {&mo, "M"}, {&ti, "T"}, {&on, "O"}, {&to, "T"}, {&fr, "F"}, {&lo, "L"}, {&so, "S"}};
    // The headers start at 480 and step by 360, the same columns as the day cells below; change
    // both together.
    int left = 480;
    for (const auto& [l, caption] : headers) {
        label(*l, left, 840, 255, 255, QString::fromLatin1(caption), ui::Align::Center);
        l->setForeColor(ui::kGrey);
        l->setFont(kTimes975);
        left += 360;
    }

    // Six labels, one for each row of cells: cell 38 falls in row (38 - 1) / 7 = 5, counted from
    // 0.
    for (int k = 1; k <= 6; ++k) {
        auto& w = *weeks_.emplace_back(
            std::make_unique<ui::Label>(this, &Frame1, QStringLiteral("v%1").arg(k)));
        label(w, 120, 1200 + 240 * (k - 1), 255, 255, QString::number(k), ui::Align::Center);
        w.setForeColor(ui::kGrey);
        w.setFont(kTimes1125);
    }
    for (int n = 1; n <= kDayCells; ++n) {
        // Appended in the order of n, because dayCell(n) reads position n - 1. The label itself is
        // on the heap, so references to it stay good while the vector grows.
        auto& c = *cells_.emplace_back(
            std::make_unique<ui::Label>(this, &Frame1, QStringLiteral("Label%1").arg(n)));
        // Cell 10, for example, has r = 9 / 7 = 1 and col = 9 % 7 = 2, so it stands at left 480 +
        // 720 = 1200 and top 1200 + 240 = 1440.
        const int r = (n - 1) / 7;
        const int col = (n - 1) % 7;
        // The caption is n itself, which is right only while the DayFacts constructor puts day n
        // in cell n. Cells with day 0 get an empty caption.
        label(c, 480 + 360 * col, 1200 + 240 * r, 255, 255,
              dayFacts.cell(n).day ? QString::number(n) : QString(), ui::Align::Center);
        c.setFont(n == kArialCell ? ui::Font{QStringLiteral("Arial"), 9.75} : kTimes975);
    }
}

void Form1::buildNotesPanel() {
    box(Text2, 120, 360, 2775, 1935, {}, true, ui::ScrollBars::Both);
    button(Command2, 1080, 2400, QStringLiteral("Clear"));
    button(Command1, 2040, 2400, QStringLiteral("Save"));
    // The note's Save starts disabled; the Save buttons of the two schedule panels are not
    // switched off here.
    Command1.setEnabled(false);
    Command1.setShortcut(kSaveKeys);
}

void Form1::buildTodaysSchedulePanel() {
    label(Label44, 120, 240, 2775, 255, QStringLiteral("Monday 2000-01-01"), ui::Align::Right);
    label(Label39, 120, 600, 1455, 255, QStringLiteral("Activity"));
    label(Label40, 2040, 600, 495, 255, QStringLiteral("Time"));
    // Both boxes have top 840 and height 2535, which keeps the activities level with their times;
    // change the two together.
    box(Text3, 120, 840, 1815, 2535, {}, true, ui::ScrollBars::Both);
    box(Text4, 2040, 840, 855, 2535, {}, true, ui::ScrollBars::Vertical);
    button(Command3, 1080, 3480, QStringLiteral("Clear"));
    button(Command4, 2040, 3480, QStringLiteral("Save"));
    Command4.setShortcut(kSaveKeys);
}

void Form1::buildRepeatingSchedulePanel() {
    label(Label43, 120, 240, 690, 195, QStringLiteral("Weekday"));
    Combo2.place(1560, 240, 1335, 315);
    // Positions count from 0 at Monday, one less than QDate::dayOfWeek(), which runs from 1 for
    // Monday to 7 for Sunday.
    Combo2.setItems({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"});
    Combo2.setText(QStringLiteral("Monday"));
    label(Label41, 120, 600, 1935, 255, QStringLiteral("Activity"));
    label(Label42, 2040, 600, 615, 255, QStringLiteral("Time"));
    // The boxes and buttons take the same places as in buildTodaysSchedulePanel(), so the two
    // frames match side by side.
    box(Text5, 120, 840, 1815, 2535, {}, true, ui::ScrollBars::Both);
    box(Text6, 2040, 840, 855, 2535, {}, true, ui::ScrollBars::Vertical);
    button(Command6, 1080, 3480, QStringLiteral("Clear"));
    button(Command5, 2040, 3480, QStringLiteral("Save"));
    Command5.setShortcut(kSaveKeys);
}

void Form1::buildReminderPanel() {
    Command7.place(120, 360, 1215, 255);
    // "Minmize" is the button's stored caption; the tests expect it as it is.
    Command7.setCaption(QStringLiteral("Minmize"));
    Command9.place(120, 720, 1215, 255);
    Command9.setCaption(QStringLiteral("Maximize"));
    Command8.place(120, 1560, 1215, 255);
    Command8.setCaption(kAddToStartup);
    Command8.setToolTip(kStartupToolTip);
}

void Form1::buildSettingsFrame() {
    frame(Frame6, QStringLiteral("Settings"), 1440, 240, 4575, 1575, true);
    // The colour columns step by 600 while each is 615 wide, so neighbours overlap by 15.
    label(Label48, 1080, 240, 615, 255, QStringLiteral("Red"), ui::Align::Center);
    label(Label49, 1680, 240, 615, 255, QStringLiteral("Green"), ui::Align::Center);
    label(Label50, 2280, 240, 615, 255, QStringLiteral("Blue"), ui::Align::Center);
    label(Label46, 120, 480, 975, 255, QStringLiteral("Back Colour:"));
    box(Text8, 1080, 480, 615, 285);
    box(Text9, 1680, 480, 615, 285);
    box(Text10, 2280, 480, 615, 285);
    label(Label47, 120, 840, 975, 255, QStringLiteral("Font Colour:"));
    box(Text11, 1080, 840, 615, 285);
    box(Text12, 1680, 840, 615, 285);
    box(Text13, 2280, 840, 615, 285);
    label(Label51, 120, 1200, 2775, 255, QStringLiteral("Example"), ui::Align::Center);
    Label51.setFont(ui::Font{QStringLiteral("MS Sans Serif"), 9.75});
    Timer1.setInterval(1000);
    Timer1.setVisible(false);
}

void Form1::buildMaximizedModeFrame() {
    // Lies inside Frame6, right of the colour boxes: they end at 2280 + 615 = 2895, and this frame
    // ends at 3000 + 1455 = 4455 of 4575.
    frame(Frame7, QStringLiteral("Maximized mode"), 3000, 240, 1455, 1215, true);
    label(Label52, 120, 240, 1215, 255, QStringLiteral("Font"));
    Combo3.place(120, 480, 1215, 315);
    Combo3.setItems(fontListItems());
    // Taken from the list so that the text stays one of its items if the table changes. first()
    // needs a list that is not empty.
    Combo3.setText(Combo3.items().first());
    label(Label45, 120, 840, 735, 255, QStringLiteral("Font size:"));
    box(Text7, 960, 840, 375, 285, QString::number(kDefaultFontSize));
    Text7.setToolTip(kFontSizeToolTip);
}

void Form1::buildMenus() {
    file.setCaption(QStringLiteral("File"));
    findNotes.setCaption(QStringLiteral("Find in Notes..."));
    findNotes.setShortcut(QStringLiteral("Ctrl+F"));
    findNotes.setAccessKey(QLatin1Char('F'));
    importCalendar.setCaption(QStringLiteral("Import iCalendar..."));
    importCalendar.setSeparatorBefore(true);
    exportCalendar.setCaption(QStringLiteral("Export to iCalendar..."));
    publishCalendar.setCaption(QStringLiteral("Publish Calendar File"));
    publishCalendar.setCheckable(true);
    calendarSync.setCaption(QStringLiteral("Calendar Sync..."));
    // Of the editor last in use (the note's at first); each editor's context menu has it too.
    earlierVersions.setCaption(QStringLiteral("Earlier Versions..."));
    earlierVersions.setSeparatorBefore(true);
    earlierVersions.setShortcut(QStringLiteral("Ctrl+Shift+H"));
    // The context menu entries take over the caption and shortcut as they stand now, so both must
    // be set on earlierVersions before this loop.
    for (ui::TextBox* box : {&Text2, &Text3, &Text4, &Text5, &Text6}) {
        box->contextCaption = earlierVersions.caption();
        box->contextShortcut = earlierVersions.shortcut();
    }
    exit.setCaption(QStringLiteral("Exit"));
    exit.setSeparatorBefore(true);
    exit.setShortcut(QStringLiteral("Ctrl+Q"));
    view.setCaption(QStringLiteral("View"));
    for (ui::MenuItem* item : {&calendar, &schedule, &activity})
        item->setCheckable(true);
    calendar.setCaption(QStringLiteral("Calendar"));
    // The one View item checked at the start, in step with buildWindow(), which shows the date and
    // notes frames and hides the other three.
    calendar.setChecked(true);
    schedule.setCaption(QStringLiteral("Schedule"));
    activity.setCaption(QStringLiteral("Next Activity"));
    alerts.setCaption(QStringLiteral("Alerts"));
    notify.setCaption(QStringLiteral("Notify at Activity Time"));
    sound.setCaption(QStringLiteral("Play a Sound"));
    warn.setCaption(QStringLiteral("Warn Beforehand"));
    warnNone.setCaption(QStringLiteral("None"));
    warn5.setCaption(QStringLiteral("5 minutes"));
    warn10.setCaption(QStringLiteral("10 minutes"));
    warn15.setCaption(QStringLiteral("15 minutes"));
    warn30.setCaption(QStringLiteral("30 minutes"));
    trayCountdown.setCaption(QStringLiteral("Show Countdown in Tray"));
    holdAlerts.setCaption(QStringLiteral("Hold Alerts During Presentations"));
    holdAlerts.setVisible(false);
    for (ui::MenuItem* item : {&notify, &sound, &warnNone, &warn5, &warn10, &warn15, &warn30,
                               &trayCountdown, &holdAlerts})
        item->setCheckable(true);
    // As the alerts' defaults are; the first tick shows the options as kept.
    for (ui::MenuItem* item : {&notify, &sound, &warnNone, &holdAlerts})
        item->setChecked(true);
    help.setCaption(QStringLiteral("Help"));
    // "Abot Dayloom" is the menu item's stored caption; the tests expect it as it is.
    about.setCaption(QStringLiteral("Abot ") + kProgramName);
    // The letters drawn underlined, as desktop programs usually choose them.
    const std::pair<ui::MenuItem*, char> keys[] = {{&file, 'F'},           {&importCalendar, 'I'},
                                                   {&exportCalendar, 'E'}, {&publishCalendar, 'P'},
                                                   {&calendarSync, 'S'},   {&exit, 'x'},
                                                   {&view, 'V'},           {&calendar, 'C'},
                                                   {&schedule, 'S'},       {&activity, 'N'},
                                                   {&alerts, 'A'},         {&notify, 'N'},
                                                   {&sound, 'P'},          {&warn, 'W'},
                                                   {&warnNone, 'N'},       {&warn5, '5'},
                                                   {&warn10, '0'},         {&warn15, '1'},
                                                   {&warn30, '3'},         {&trayCountdown, 'T'},
                                                   {&holdAlerts, 'H'},     {&help, 'H'},
                                                   {&about, 'A'}};
    // A letter may repeat in different menus, such as S for Calendar Sync and for Schedule, but
    // has to differ within one menu. That is why 10 minutes uses 0: 15 minutes already has 1. A
    // new item needs a letter its neighbours do not use.
    for (const auto& [item, letter] : keys)
        item->setAccessKey(QLatin1Char(letter));
    earlierVersions.setAccessKey(QLatin1Char('V'));
}

Form2& Form1::form2() {
    if (!form2_) {
        // form2_ is set before anything else runs, so a handler that calls form2() during the load
        // gets this same window instead of making another. Events are wired and the observer is
        // told before load(), or both would miss the Load event.
        form2_ = std::make_unique<Form2>(services);
        // Calling an empty std::function throws, so a window without wiring skips this step.
        if (attachForm2)
            attachForm2(*form2_);
        if (ui::Observer* o = observer())
            o->windowLoaded(*form2_);
        form2_->load();
    }
    return *form2_;
}

void Form1::unloadForm2() {
    if (!form2_)
        return;
    // Unloaded while form2_ is still set, so handlers that run now can reach the window. After the
    // reset, references obtained from form2() dangle, and the next call makes a new window.
    form2_->unload();
    form2_.reset();
}

void Form1::takeReminderSnapshot() {
    // Both texts are copied in one go, so the activities and their times come from the same state
    // of the panel.
    TodayActivitiesSnapshot = Text3.text();
    TodayTimesSnapshot = Text4.text();
}

QString Form1::dataFile(const QString& name) const {
    // Only joins the path and does not check that the file exists. Qt accepts the forward slash on
    // every platform.
    return services.dataFolder() + QLatin1Char('/') + name;
}

} // namespace app
