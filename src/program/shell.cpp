#include "program/shell.h"

#include "app/dates.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/panels.h"
#include "app/year_range.h"
#include "calendar/calendar.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/notes.h"
#include "program/settings.h"
#include "schedule/todays_schedule.h"

#include <QFileInfo>

#include <algorithm>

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
    io::removeFile(f.dataFile(kSettingsFileName));
    if (!settingsWritable(f)) {
        // Restarting would read the same broken file again: go on with what was applied.
        app::showError(f.services, e.numberedLine() +
                                       QStringLiteral("\nThe settings file cannot be written; the "
                                                      "program goes on with the settings it has"));
        if (!f.isUnloaded())
            finishWithoutSettings(f);
        return;
    }
    app::showError(f.services,
                   e.numberedLine() + QStringLiteral("\nCorecting error and restarting program"));
    // Ended by the desktop while the message waited: no new instance.
    if (f.isUnloaded())
        return;
    f.unload();
    f.services.startProgram(f.services.executablePath());
}

} // namespace

void attachShell(Form1& f) {
    f.onLoad = [&f] { Form1_Load(f); };
    f.onUnload = [&f] { Form1_Unload(f); };
    f.exit.onClick = [&f] { f.unload(); };
    f.about.onClick = [&f] {
        f.services.messageBox(aboutText(), QStringLiteral("Dayloom"), ui::MessageButtons::Ok);
    };
}

QString aboutText() {
    return QStringLiteral("Visit " DAYLOOM_WEB_ADDRESS
                          " for info.\nReport bugs to " DAYLOOM_BUG_ADDRESS);
}

void Form1_Load(Form1& f) {
    const QString data = f.services.dataFolder();
    if (!QFileInfo(data).isDir())
        io::makeFolder(data);
    ui::raise(f.Timer1.onTimer);
    f.setHeight(app::kMainWindowHeight);
    f.show();

    enum class Step { Settings, FileList, Today, Done };
    Step step = Step::Settings;
    int recoveries = 0;
    while (step != Step::Done) {
        try {
            switch (step) {
            case Step::Settings: {
                io::LineReader reader(f.dataFile(kSettingsFileName));
                applySettings(f, reader);
                step = Step::FileList;
                break;
            }
            case Step::FileList:
                f.File1.setPath(data + QLatin1Char('/'));
                step = Step::Today;
                break;
            case Step::Today:
                SelectToday(f);
                step = Step::Done;
                break;
            case Step::Done: break;
            }
        } catch (const io::FileError& e) {
            bool recovered = false;
            if (++recoveries <= kMaxRecoveries) {
                if (e.number() == io::FileError::PathNotFound) {
                    recovered = io::makeFolder(data);
                } else if (e.number() == io::FileError::FileNotFound) {
                    try {
                        io::writeFile(f.dataFile(kSettingsFileName), defaultSettingsText());
                        recovered = true;
                    } catch (const io::FileError&) {
                    }
                }
            }
            if (!recovered) {
                fatalReadPath(f, e);
                return;
            }
        }
    }
}

void Form1_Unload(Form1& f) {
    f.Timer1.setEnabled(false);
    f.unloadForm2();
    try {
        const QString data = f.services.dataFolder();
        if (!QFileInfo(data).isDir())
            io::makeFolder(data);
        io::writeFile(f.dataFile(kSettingsFileName), settingsText(f));
    } catch (const io::FileError&) {
        // Closing cannot be refused and asks nothing: the settings of this run are not kept.
    }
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
