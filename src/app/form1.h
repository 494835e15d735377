#pragma once

#include "app/alert_channel.h"
#include "app/day_facts.h"
#include "app/form2.h"
#include "app/messages.h"
#include "app/note_search.h"
#include "app/preferences.h"
#include "app/tray_channel.h"
#include "io/folder_changes.h"
#include "ui/controls.h"
#include "ui/services.h"
#include "ui/window.h"

#include <functional>
#include <memory>
#include <vector>

namespace app {

// The main window: every panel of the planner with its controls as they stand at load, the
// three state variables, and the compact window, loaded on first touch. Its Load event is the
// program's start and its Unload event the program's end.
class Form1 final : public ui::Window {
public:
    explicit Form1(ui::Services& services);
    ~Form1() override;

    ui::Services& services;

    // The compact window. Any access loads it (hidden, its events wired, its Load event run)
    // when it is not.
    Form2& form2();
    bool form2Loaded() const { return form2_ != nullptr; }
    void unloadForm2();
    // Wires the events of a freshly made compact window (set by the program's wiring).
    std::function<void(Form2&)> attachForm2;

    // The day cells Label1 to Label38 (n from 1) and the week labels v1 to v6 (k from 1).
    ui::Label& dayCell(int n) { return *cells_.at(n - 1); }
    ui::Label& weekLabel(int k) { return *weeks_.at(k - 1); }

    // What each day cell stands for, and the colours the cells are painted in from it.
    DayFacts dayFacts;
    DayColours dayColours;

    // A file of the data folder by name.
    QString dataFile(const QString& name) const;

    // Procedures of the window that one part of the program owns and others call; the program's
    // wiring sets each to its owner's procedure (SelectToday: the start-up shell's, with the
    // guard of unsaved edits around the renewal). Run them with ui::raise.
    ui::Handler SelectToday;
    ui::Handler ResetCellBackgrounds;
    ui::Handler MarkNoteDays;
    // Told by the desktop which files of the data folder another program changed, added,
    // removed or renamed, with the folder's names as listed once for them; and the files whose
    // text the editors show, which the desktop watches besides the folder (both the guard's of
    // unsaved edits).
    std::function<void(const io::FolderChanges&)> DataFolderChanged;
    std::function<QStringList()> ShownFiles;
    // These files of the data folder changed, by whatever wrote them (another program, as the
    // desktop tells it; a sync): what the program keeps of their text follows (the search's
    // index). The watcher's batches reach it through DataFolderChanged.
    std::function<void(const QStringList& names)> DataFilesChanged;
    // File > Find in Notes... and the desktop's window of the search.
    FindChannel findChannel;
    // Raised by the desktop once the window's first frame is on the screen: work of the start
    // that the first paint need not wait for. Where nothing raises it, the first tick of Timer1
    // stands in (the guard's of unsaved edits).
    ui::Handler AfterFirstPaint;
    // Returns once every copy of unsaved text asked for while it was typed is written or removed
    // (the guard's, whose writes run on a thread of their own): what a test waits for.
    ui::Handler SettleCopies;

    // Options and places kept in the preferences file, beside the settings file.
    Preferences preferences;
    // The failures of the writes made without the user's asking, each told once.
    FailureNotices failureNotices;
    // Cleared when a damaged data.dat could be neither read nor kept aside: it is then never
    // written over in this run.
    bool settingsMayBeReplaced = true;

    // The alerts at the activities' times and the desktop's notifications that show them.
    AlertChannel alertChannel;
    // The tray icon with the countdown (Alerts > Show Countdown in Tray).
    TrayChannel trayChannel;

    // State besides the controls.
    QString MonthStartDate;
    QString TodayActivitiesSnapshot;
    QString TodayTimesSnapshot;
    // The reminder snapshot becomes today's schedule as the panel holds it.
    void takeReminderSnapshot();

    // Set before the window is unloaded when the program is ended by the desktop (log-out) or
    // a signal rather than by the user at the window: shut-down then reports a failure on
    // standard error instead of in a box that no one may be there to answer.
    bool closedBySystem = false;

    // Frames
    ui::Frame Frame1{this, this, QStringLiteral("Frame1")};
    ui::Frame Frame2{this, this, QStringLiteral("Frame2")};
    // On the window itself. The year spin button lies above the calendar panels and below the
    // panels that move up into their place when they are hidden.
    ui::ScrollBar VScroll1{this, this, QStringLiteral("VScroll1")};
    ui::FileList File1{this, this, QStringLiteral("File1")};
    ui::Frame Frame3{this, this, QStringLiteral("Frame3")};
    ui::Frame Frame4{this, this, QStringLiteral("Frame4")};
    ui::Frame Frame5{this, this, QStringLiteral("Frame5")};
    ui::Frame Frame6{this, &Frame5, QStringLiteral("Frame6")};
    ui::Frame Frame7{this, &Frame6, QStringLiteral("Frame7")};

    // Calendar panel
    ui::ComboBox Combo1{this, &Frame1, QStringLiteral("Combo1")};
    ui::TextBox Text1{this, &Frame1, QStringLiteral("Text1")};
    ui::Label mo{this, &Frame1, QStringLiteral("mo")};
    ui::Label ti{this, &Frame1, QStringLiteral("ti")};
    ui::Label on{this, &Frame1, QStringLiteral("on")};
    ui::Label to{this, &Frame1, QStringLiteral("to")};
    ui::Label fr{this, &Frame1, QStringLiteral("fr")};
    ui::Label lo{this, &Frame1, QStringLiteral("lo")};
    ui::Label so{this, &Frame1, QStringLiteral("so")};

    // Notes panel
    ui::TextBox Text2{this, &Frame2, QStringLiteral("Text2")};
    ui::Button Command2{this, &Frame2, QStringLiteral("Command2")};
    ui::Button Command1{this, &Frame2, QStringLiteral("Command1")};

    // Today's schedule panel
    ui::Label Label44{this, &Frame3, QStringLiteral("Label44")};
    ui::Label Label39{this, &Frame3, QStringLiteral("Label39")};
    ui::Label Label40{this, &Frame3, QStringLiteral("Label40")};
    ui::TextBox Text3{this, &Frame3, QStringLiteral("Text3")};
    ui::TextBox Text4{this, &Frame3, QStringLiteral("Text4")};
    ui::Button Command3{this, &Frame3, QStringLiteral("Command3")};
    ui::Button Command4{this, &Frame3, QStringLiteral("Command4")};

    // Repeating schedule panel
    ui::Label Label43{this, &Frame4, QStringLiteral("Label43")};
    ui::ComboBox Combo2{this, &Frame4, QStringLiteral("Combo2")};
    ui::Label Label41{this, &Frame4, QStringLiteral("Label41")};
    ui::Label Label42{this, &Frame4, QStringLiteral("Label42")};
    ui::TextBox Text5{this, &Frame4, QStringLiteral("Text5")};
    ui::TextBox Text6{this, &Frame4, QStringLiteral("Text6")};
    ui::Button Command6{this, &Frame4, QStringLiteral("Command6")};
    ui::Button Command5{this, &Frame4, QStringLiteral("Command5")};

    // Reminder panel
    ui::Button Command7{this, &Frame5, QStringLiteral("Command7")};
    ui::Button Command9{this, &Frame5, QStringLiteral("Command9")};
    ui::Button Command8{this, &Frame5, QStringLiteral("Command8")};

    // Settings frame
    ui::Label Label48{this, &Frame6, QStringLiteral("Label48")};
    ui::Label Label49{this, &Frame6, QStringLiteral("Label49")};
    ui::Label Label50{this, &Frame6, QStringLiteral("Label50")};
    ui::Label Label46{this, &Frame6, QStringLiteral("Label46")};
    ui::TextBox Text8{this, &Frame6, QStringLiteral("Text8")};
    ui::TextBox Text9{this, &Frame6, QStringLiteral("Text9")};
    ui::TextBox Text10{this, &Frame6, QStringLiteral("Text10")};
    ui::Label Label47{this, &Frame6, QStringLiteral("Label47")};
    ui::TextBox Text11{this, &Frame6, QStringLiteral("Text11")};
    ui::TextBox Text12{this, &Frame6, QStringLiteral("Text12")};
    ui::TextBox Text13{this, &Frame6, QStringLiteral("Text13")};
    ui::Label Label51{this, &Frame6, QStringLiteral("Label51")};
    ui::Timer Timer1{this, &Frame6, QStringLiteral("Timer1")};

    // Maximized-mode frame
    ui::Label Label52{this, &Frame7, QStringLiteral("Label52")};
    ui::ComboBox Combo3{this, &Frame7, QStringLiteral("Combo3")};
    ui::Label Label45{this, &Frame7, QStringLiteral("Label45")};
    ui::TextBox Text7{this, &Frame7, QStringLiteral("Text7")};

    // Menu bar
    ui::MenuItem file{this, this, QStringLiteral("file")};
    ui::MenuItem findNotes{this, &file, QStringLiteral("findNotes")};
    ui::MenuItem importCalendar{this, &file, QStringLiteral("importCalendar")};
    ui::MenuItem exportCalendar{this, &file, QStringLiteral("exportCalendar")};
    ui::MenuItem publishCalendar{this, &file, QStringLiteral("publishCalendar")};
    ui::MenuItem calendarSync{this, &file, QStringLiteral("calendarSync")};
    ui::MenuItem earlierVersions{this, &file, QStringLiteral("earlierVersions")};
    ui::MenuItem exit{this, &file, QStringLiteral("exit")};
    ui::MenuItem view{this, this, QStringLiteral("view")};
    ui::MenuItem calendar{this, &view, QStringLiteral("calendar")};
    ui::MenuItem schedule{this, &view, QStringLiteral("schedule")};
    ui::MenuItem activity{this, &view, QStringLiteral("activity")};
    ui::MenuItem alerts{this, this, QStringLiteral("alerts")};
    ui::MenuItem notify{this, &alerts, QStringLiteral("notify")};
    ui::MenuItem sound{this, &alerts, QStringLiteral("sound")};
    ui::MenuItem warn{this, &alerts, QStringLiteral("warn")};
    ui::MenuItem warnNone{this, &warn, QStringLiteral("warnNone")};
    ui::MenuItem warn5{this, &warn, QStringLiteral("warn5")};
    ui::MenuItem warn10{this, &warn, QStringLiteral("warn10")};
    ui::MenuItem warn15{this, &warn, QStringLiteral("warn15")};
    ui::MenuItem warn30{this, &warn, QStringLiteral("warn30")};
    // Enabled where the desktop has a tray.
    ui::MenuItem trayCountdown{this, &alerts, QStringLiteral("trayCountdown")};
    // Shown where the desktop can tell a presentation (alertChannel.canHold).
    ui::MenuItem holdAlerts{this, &alerts, QStringLiteral("holdAlerts")};
    ui::MenuItem help{this, this, QStringLiteral("help")};
    ui::MenuItem about{this, &help, QStringLiteral("about")};

private:
    void buildWindow();
    void buildCalendarPanel();
    void buildNotesPanel();
    void buildTodaysSchedulePanel();
    void buildRepeatingSchedulePanel();
    void buildReminderPanel();
    void buildSettingsFrame();
    void buildMaximizedModeFrame();
    void buildMenus();

    std::vector<std::unique_ptr<ui::Label>> weeks_;
    std::vector<std::unique_ptr<ui::Label>> cells_;
    std::unique_ptr<Form2> form2_;
};

} // namespace app
