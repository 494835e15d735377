#include "program/shell.h"

#include "app/dates.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/panels.h"
#include "app/program_name.h"
#include "app/year_range.h"
#include "calendar/calendar.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/notes.h"
#include "program/preferences_file.h"
#include "program/settings.h"
#include "schedule/todays_schedule.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace program {
namespace {

using app::Form1;

constexpr int kMaxRecoveries = 3;

// Whether the settings that shut-down would write can be written and read back.
bool settingsWritable(Form1& f) {
    try {
        const QString path = f.dataFile(kSettingsFileName);
        io::writeFile(path, settingsText(f));
        io::LineReader reader(path);
        checkSettings(reader);
        return true;
    } catch (const io::FileError&) {
        return false;
    }
}

// The steps after the settings when start-up goes on without them.
void finishWithoutSettings(Form1& f) {
    try {
        f.File1.setPath(f.services.dataFolder() + QLatin1Char('/'));
        SelectToday(f);
    } catch (const io::FileError&) {
    }
}

void fatalReadPath(Form1& f, const io::FileError& e) {
    // The file that cannot be used is kept beside the new one, never just deleted.
    const QString path = f.dataFile(kSettingsFileName);
    const QString kept = io::keepAside(path);
    const QString keptLine =
        kept.isEmpty() ? QString() : QStringLiteral("\nThe old file was kept as %1.").arg(kept);
    const QFileInfo left(path);
    if (kept.isEmpty() && left.exists() && !left.isDir()) {
        // Neither read nor moved aside (a folder that cannot be written, a file system that
        // cannot move it without copying): it stays as it is and is not written over this run.
        f.settingsMayBeReplaced = false;
        app::showError(f.services,
                       e.numberedLine() +
                           QStringLiteral("\nThe settings file %1 cannot be kept aside here, so it "
                                          "is left as it is; the program goes on with the "
                                          "settings it has, and they are not kept.")
                               .arg(kSettingsFileName));
        if (!f.isUnloaded())
            finishWithoutSettings(f);
        return;
    }
    if ((left.exists() && !left.isDir()) || !settingsWritable(f)) {
        // Restarting would read the same broken file again: go on with what was applied.
        app::showError(f.services, e.numberedLine() +
                                       QStringLiteral("\nThe settings file cannot be written; the "
                                                      "program goes on with the settings it has") +
                                       keptLine);
        if (!f.isUnloaded())
            finishWithoutSettings(f);
        return;
    }
    app::showError(f.services, e.numberedLine() +
                                   QStringLiteral("\nCorecting error and restarting program") +
                                   keptLine);
    // Ended by the desktop while the message waited: no new instance.
    if (f.isUnloaded())
        return;
    f.unload();
    if (!f.services.startProgram(f.services.executablePath()))
        app::showError(f.services,
                       QStringLiteral("The program could not be started again. Start it yourself; "
                                      "its settings were written anew."));
}

} // namespace

void exit_Click(Form1& f) {
    if (f.mayUnload())
        f.unload();
}

void about_Click(Form1& f) {
    f.services.messageBox(aboutText(), app::kProgramName, ui::MessageButtons::Ok);
}

QString aboutText() {
    return QStringLiteral("Visit " DAYLOOM_WEB_ADDRESS
                          " for info.\nReport bugs to " DAYLOOM_BUG_ADDRESS);
}

namespace {

enum class Step { Settings, FileList, Today, Done };

// Runs one step of the start after the first tick and gives the next.
Step runStep(Form1& f, Step step, const QString& data) {
    switch (step) {
    case Step::Settings: {
        io::LineReader reader(f.dataFile(kSettingsFileName));
        applySettings(f, reader);
        return Step::FileList;
    }
    case Step::FileList: f.File1.setPath(data + QLatin1Char('/')); return Step::Today;
    case Step::Today: SelectToday(f); return Step::Done;
    case Step::Done: break;
    }
    return Step::Done;
}

// The recovery of a failed step: a missing data folder is made, a missing settings file
// written with its defaults; whether the step may run again.
bool recover(Form1& f, const io::FileError& e, const QString& data) {
    if (e.number() == io::FileError::PathNotFound)
        return io::makeFolder(data);
    if (e.number() != io::FileError::FileNotFound)
        return false;
    try {
        io::writeFile(f.dataFile(kSettingsFileName), defaultSettingsText());
        return true;
    } catch (const io::FileError&) {
        return false;
    }
}

} // namespace

void armSettingsKeeper(Form1& f, SettingsKeeper& k) {
    if (f.isUnloaded())
        return;
    k.written = settingsText(f);
    k.armed = true;
}

void keepSettings(Form1& f, SettingsKeeper& k) {
    if (!k.armed || f.isUnloaded() || !f.settingsMayBeReplaced)
        return;
    const QString text = settingsText(f);
    if (text == k.written) {
        k.waited = 0;
        return;
    }
    if (++k.waited < kSettingsKeptAfterTicks)
        return;
    k.waited = 0;
    // A failure is tried again after the same wait, and told once; shut-down reports one that
    // lasts.
    const QString path = f.dataFile(kSettingsFileName);
    try {
        io::writeFile(path, text);
        k.written = text;
        f.failureNotices.succeeded(path);
    } catch (const io::FileError& e) {
        if (!QFileInfo(path).isDir())
            f.failureNotices.failed(f.services, path, e.number(),
                                    e.numberedLine() +
                                        QStringLiteral("\nThe settings could not be saved to %1.")
                                            .arg(QDir::toNativeSeparators(path)));
    }
}

void Form1_Load(Form1& f) {
    const QString data = f.services.dataFolder();
    if (!QFileInfo(data).isDir())
        io::makeFolder(data);
    loadPreferences(f);
    ui::raise(f.Timer1.onTimer);
    f.setHeight(app::kMainWindowHeight);
    f.show();

    Step step = Step::Settings;
    int recoveries = 0;
    while (step != Step::Done) {
        try {
            step = runStep(f, step, data);
        } catch (const io::FileError& e) {
            if (++recoveries > kMaxRecoveries || !recover(f, e, data)) {
                fatalReadPath(f, e);
                return;
            }
        }
    }
}

void Form1_Unload(Form1& f) {
    f.Timer1.setEnabled(false);
    f.unloadForm2();
    const QString path = f.dataFile(kSettingsFileName);
    if (!f.settingsMayBeReplaced)
        return;
    try {
        const QString data = f.services.dataFolder();
        if (!QFileInfo(data).isDir())
            io::makeFolder(data);
        io::writeFile(path, settingsText(f));
    } catch (const io::FileError& e) {
        // Closing cannot be refused, but the user is told that this run's settings are lost:
        // in a box when they closed the window, on standard error when the desktop or a signal
        // ended the program and no one may be there to answer a box.
        const QString text =
            e.numberedLine() + QStringLiteral("\nThe settings could not be saved to %1.")
                                   .arg(QDir::toNativeSeparators(path));
        if (f.closedBySystem)
            std::fprintf(
                stderr, "%s: %s\n", qUtf8Printable(app::kProgramName),
                qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        else
            app::showError(f.services, text);
    }
}

void removeLeftTemporaries(Form1& f) {
    io::removeLeftTemporaries(f.services.dataFolder());
}

void SelectToday(Form1& f) {
    const QDate today = f.services.now().date();
    f.Combo1.setListIndex(today.month() - 1);
    // The calendar covers 2003 to 2099; outside them it shows the nearest year.
    const int year = std::clamp(today.year(), app::kFirstYear, app::kLastYear);
    f.VScroll1.setValue(app::scrollValueForYear(year));
    calendar::ResetCellBackgrounds(f);
    notes::MarkNoteDays(f);
    f.Combo2.setListIndex(today.dayOfWeek() - 1);
    f.Label44.setCaption(f.Combo2.text() + QLatin1Char(' ') + app::dateText(today));
    schedule::LoadTodaysSchedule(f);
    f.takeReminderSnapshot();
}

} // namespace program
