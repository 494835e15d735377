#include "program/wiring.h"

#include "alerts/alerts.h"
#include "app/day_facts.h"
#include "app/form1.h"
#include "app/form2.h"
#include "appearance/appearance.h"
#include "calendar/calendar.h"
#include "io/text_file.h"
#include "logon/logon.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "program/calendar_file.h"
#include "program/calendar_import.h"
#include "program/calendar_sync.h"
#include "program/find_in_notes.h"
#include "program/preferences_file.h"
#include "program/shell.h"
#include "program/unsaved_guard.h"
#include "reminder/reminder.h"
#include "schedule/repeating_schedule.h"
#include "schedule/schedule.h"
#include "schedule/todays_schedule.h"
#include "views/views.h"

#include <memory>
#include <utility>

namespace program {
namespace {

using app::Form1;
using app::Form2;

// What the chains keep between events, for as long as the window lives.
struct Kept {
    explicit Kept(Form1& f)
        : guard(makeGuard(f)), calendar(ical::moduleFolders(f.services.applicationFolder())),
          sync(ical::moduleFolders(f.services.applicationFolder())) {}
    notes::NoteIndexCache noteIndex;
    alerts::State alerts;
    SettingsKeeper settings;
    std::shared_ptr<Guard> guard;
    CalendarKeeper calendar;
    SyncKeeper sync;
    // Made at the first File > Find in Notes...; the other chains keep it current from then.
    std::unique_ptr<NoteFinder> finder;
};

void wireForm2(Form1& f, Form2& w) {
    w.onLoad = [&f, &w] { reminder::Form2_Load(f, w); };
    w.onClick = [&f] { reminder::Form2_Click(f); };
    w.Label1.onClick = [&f] { reminder::Form2_Click(f); };
}

void wireColourBox(Form1& f, ui::TextBox& box, void (*apply)(Form1&)) {
    box.onChange = [&f, &box, apply] { appearance::ColourBox_Change(f, box, apply); };
    box.onGotFocus = [&box] { appearance::SelectAll(box); };
    box.onKeyPress = [&box](int& charCode) { appearance::ColourBox_KeyPress(box, charCode); };
    box.acceptsEdit = appearance::ColourBox_Accepts;
}

} // namespace

void wire(Form1& f) {
    const auto k = std::make_shared<Kept>(f);
    Guard& g = *k->guard;

    // Start-up, shut-down and the menus of the shell.
    // Load: the start, then the settings keeper armed with what the start applied, then the
    // guard's record of the editors and its look for copies (each only while the window stays).
    f.onLoad = [&f, k, &g] {
        Form1_Load(f);
        armSettingsKeeper(f, k->settings);
        afterLoad(f, g);
    };
    f.onQueryUnload = [&f, &g] { return mayClose(f, g); };
    // Unload: unsaved text kept first when no one may answer, then shut-down, then the clock
    // of the last tick.
    f.onUnload = [&f, k, &g] {
        beforeUnload(f, g);
        Form1_Unload(f);
        alerts::KeepLastTick(f, k->alerts);
    };
    f.exit.onClick = [&f] { exit_Click(f); };
    f.about.onClick = [&f] { about_Click(f); };
    // The import may write any note: the search reads them all again.
    f.importCalendar.onClick = [&f, k, &g] {
        importCalendar_Click(f, k->calendar, g);
        if (k->finder)
            k->finder->readAgain();
    };
    f.exportCalendar.onClick = [&f, k] { exportCalendar_Click(f, k->calendar); };
    f.publishCalendar.onClick = [&f, k] { publishCalendar_Click(f, k->calendar); };
    f.calendarSync.onClick = [&f, k, &g] { calendarSync_Click(f, k->calendar, k->sync, g); };
    f.earlierVersions.onClick = [&f, &g] { showEarlierVersions(f, g); };
    f.preferences.changed = [&f] { savePreferences(f); };
    // The renewal of the day: nobody is asked while it runs, and what it replaces is kept.
    f.SelectToday = [&f, k, &g] {
        beforeRenewal(f, g);
        SelectToday(f);
        afterRenewal(f, g);
        calendarDayRenewed(f, k->calendar);
        calendarSyncSourceSaved(f, k->sync);
    };
    // Once the window is on the screen: the marks come from the note list from now on, what
    // killed saves left behind goes, then the alerts of what passed while the program did not
    // run, then the copies are looked for (their boxes may wait for an answer), then the
    // calendar sync starts where an address is set.
    f.AfterFirstPaint = [&f, k, &g] {
        k->noteIndex.dayByDay = false;
        // The list may mark a day its days' looks did not (a name that ends in a note's).
        if (!f.File1.listing())
            notes::MarkNoteDays(f);
        removeLeftTemporaries(f);
        alerts::CatchUp(f, k->alerts);
        afterFirstPaint(f, g);
        calendarSyncAfterFirstPaint(f, k->sync);
    };
    // Another program's changes: the guard's following of them, then whatever keeps the files'
    // text (the one way in for any writer of the folder but the editors).
    f.DataFolderChanged = [&f, &g](const io::FolderChanges& c) {
        dataFolderChanged(f, g, c);
        if (f.DataFilesChanged)
            f.DataFilesChanged(changedNames(c));
    };
    f.DataFilesChanged = [k](const QStringList& names) {
        dataFilesChanged(k->finder.get(), names);
    };
    f.findNotes.onClick = [&f, k, &g] { findNotes_Click(f, k->finder, g); };
    f.ShownFiles = [&f, &g] { return shownFiles(f, g); };
    f.SettleCopies = [&f, &g] { settleCopies(f, g); };

    // The ticker: the reminder line (and the day's renewal), then the alerts of this tick from
    // the snapshot the line used, then the settings kept, then the offers of copies, which may
    // open a box and so come last.
    f.Timer1.onTimer = [&f, k, &g] {
        reminder::Timer1_Timer(f);
        alerts::Tick(f, k->alerts);
        keepSettings(f, k->settings);
        keepCalendarPublished(f, k->calendar);
        keepCalendarSynced(f, k->calendar, k->sync, g);
        afterTick(f, g);
    };
    f.Command7.onClick = [&f] { reminder::Command7_Click(f); };
    f.Command9.onClick = [&f] { reminder::Command9_Click(f); };
    f.attachForm2 = [&f](Form2& w) { wireForm2(f, w); };
    // An alert's own action shows the main window as a click on the compact window does.
    f.alertChannel.open = [&f](int) {
        if (!f.isUnloaded())
            reminder::Form2_Click(f);
    };
    f.alertChannel.snooze = [&f, k](int id) { alerts::Snooze(f, k->alerts, id); };
    f.notify.onClick = [&f] { alerts::notify_Click(f); };
    f.sound.onClick = [&f] { alerts::sound_Click(f); };
    f.holdAlerts.onClick = [&f] { alerts::holdAlerts_Click(f); };
    f.trayCountdown.onClick = [&f, k] { alerts::trayCountdown_Click(f, k->alerts); };
    // The tray icon's menu: the windows' own Clicks, and File > Exit's.
    f.trayChannel.showMain = [&f] { reminder::TrayShowMain(f); };
    f.trayChannel.strip = [&f] { reminder::TrayStrip(f); };
    f.trayChannel.fullScreen = [&f] { reminder::TrayFullScreen(f); };
    f.trayChannel.exit = [&f] {
        if (!f.isUnloaded())
            f.exit.click();
    };
    for (int n = 0; n < alerts::kWarnChoiceCount; ++n)
        alerts::warnItem(f, n).onClick = [&f, n] { alerts::warn_Click(f, n); };

    // The View menu.
    f.calendar.onClick = [&f] { views::calendar_Click(f); };
    f.schedule.onClick = [&f] { views::schedule_Click(f); };
    f.activity.onClick = [&f] { views::activity_Click(f); };

    // The month view. A month or year change first asks about the note's unsaved text, which it
    // would leave stored nowhere.
    f.ResetCellBackgrounds = [&f] { calendar::ResetCellBackgrounds(f); };
    f.Combo1.onClick = [&f, &g] {
        beforeMonthChange(f, g);
        calendar::Combo1_Click(f);
    };
    f.Combo1.onKeyDown = [&f](int& keyCode, int) { calendar::Combo1_KeyDown(f, keyCode); };
    f.Combo1.onKeyPress = [](int& charCode) { calendar::Combo1_KeyPress(charCode); };
    f.Text1.onChange = [&f, &g] {
        beforeMonthChange(f, g);
        calendar::Text1_Change(f);
    };
    f.Text1.onKeyDown = [&f](int& keyCode, int) { calendar::Text1_KeyDown(f, keyCode); };
    f.VScroll1.onChange = [&f] { calendar::VScroll1_Change(f); };

    // The notes panel. A day's Click: the guard's question, then the part's click, then the
    // guard's record of what was loaded and the offer of its conflict copies.
    f.MarkNoteDays = [&f, k, &g] {
        notes::MarkNoteDaysWith(f, k->noteIndex);
        conflictMarks(f, g);
    };
    for (int n = 1; n <= app::kDayCells; ++n)
        f.dayCell(n).onClick = [&f, &g, n] {
            if (!mayChooseDay(f, g, n))
                return;
            notes::DayCell_Click(f, n);
            dayChosen(f, g);
        };
    f.Text2.onChange = [&f] { notes::Text2_Change(f); };
    // A note never grows past what the program reads back.
    f.Text2.fitsFile = [](const QString& text) { return notes::noteFits(text, io::kMaxFileSize); };
    // Each editor's Earlier Versions..., from its context menu or from the File menu once its
    // box was in use.
    for (const auto& [box, editor] : {std::pair{&f.Text2, Editor::Note},
                                      {&f.Text3, Editor::Today},
                                      {&f.Text4, Editor::Today},
                                      {&f.Text5, Editor::Repeat},
                                      {&f.Text6, Editor::Repeat}}) {
        const Editor e = editor;
        box->onGotFocus = [&f, &g, e] { editorInUse(f, g, e); };
        box->onContextItem = [&f, &g, e] { showEarlierVersions(f, g, e); };
    }
    // A Save of a note or a schedule: then the published calendar and the calendar sync, a few
    // seconds later. Each then tells the search what the note's file now holds.
    f.Command1.onClick = [&f, k, &g] {
        saveNote(f, g);
        calendarSourceSaved(f, k->calendar);
        calendarSyncSourceSaved(f, k->sync);
        dataFilesChanged(k->finder.get(), {notes::selectedNoteName(f)});
    };
    f.Command2.onClick = [&f, k, &g] {
        notes::Command2_Click(f);
        noteCleared(f, g);
        calendarSourceSaved(f, k->calendar);
        calendarSyncSourceSaved(f, k->sync);
        dataFilesChanged(k->finder.get(), {notes::selectedNoteName(f)});
    };

    // The schedules. Combo2's Click: the guard's question about the shown weekday, then the
    // weekday's load, then the guard's record of it.
    f.Text4.onKeyPress = [&f](int& charCode) { schedule::TimeColumn_KeyPress(f.Text4, charCode); };
    f.Text6.onKeyPress = [&f](int& charCode) { schedule::TimeColumn_KeyPress(f.Text6, charCode); };
    f.Command3.onClick = [&f] { schedule::Command3_Click(f); };
    f.Command4.onClick = [&f, k, &g] {
        saveEditor(f, g, Editor::Today);
        calendarSourceSaved(f, k->calendar);
        calendarSyncSourceSaved(f, k->sync);
    };
    f.Command5.onClick = [&f, k, &g] {
        saveEditor(f, g, Editor::Repeat);
        calendarSourceSaved(f, k->calendar);
        calendarSyncSourceSaved(f, k->sync);
    };
    f.Command6.onClick = [&f] { schedule::Command6_Click(f); };
    f.Combo2.onClick = [&f, &g] {
        if (!mayChooseWeekday(f, g))
            return;
        schedule::Combo2_Click(f);
        weekdayChosen(f, g);
    };

    // The compact window's appearance.
    for (ui::TextBox* box : {&f.Text8, &f.Text9, &f.Text10})
        wireColourBox(f, *box, appearance::ApplyBackColour);
    for (ui::TextBox* box : {&f.Text11, &f.Text12, &f.Text13})
        wireColourBox(f, *box, appearance::ApplyFontColour);
    f.Combo3.onClick = [&f] { appearance::Combo3_Click(f); };
    f.Combo3.onKeyDown = [](int& keyCode, int) { appearance::Combo3_KeyDown(keyCode); };
    f.Combo3.onKeyPress = [](int& charCode) { appearance::Combo3_KeyPress(charCode); };
    f.Text7.onGotFocus = [&f] { appearance::SelectAll(f.Text7); };
    f.Text7.onChange = [&f] { appearance::Text7_Change(f); };

    // Start at logon.
    f.Command8.onClick = [&f] { logon::Command8_Click(f); };
}

} // namespace program
