#include "schedule/todays_schedule.h"

#include "app/dates.h"
#include "app/earlier_versions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "schedule/schedule_block.h"
#include "schedule/today_file.h"

#include <QFileInfo>

namespace schedule {

using app::Form1;

void LoadTodaysSchedule(Form1& f) {
    const QString path = f.dataFile(kTodayFileName);
    std::optional<Columns> saved;
    try {
        io::LineReader reader(path);
        saved = todaysColumns(reader.readRemaining(), app::todayText(f.services));
    } catch (const io::FileError& e) {
        // A missing or unreadable file becomes the placeholder, which leads to the repeating
        // schedule; when even that cannot be written the columns come out the same. A file that
        // is there but cannot be read is moved aside first, and stays when it cannot be.
        saved.reset();
        const bool missing =
            e.number() == io::FileError::FileNotFound || e.number() == io::FileError::PathNotFound;
        if (missing || !io::keepAside(path).isEmpty()) {
            try {
                io::writeFile(path, placeholderTodayFile());
            } catch (const io::FileError&) {
            }
        } else if (!QFileInfo(path).isDir()) {
            // Neither read nor moved aside (a folder that cannot be written, a file system that
            // cannot move it without copying): it stays, nothing is written over it, and the
            // user is told once.
            f.failureNotices.failed(
                f.services, path, e.number(),
                e.compactNumberedLine() +
                    QStringLiteral("\nThe file %1 cannot be kept aside here, so it is left as it "
                                   "is and not replaced.")
                        .arg(kTodayFileName));
        }
    }
    if (saved) {
        f.Text3.setText(saved->activities);
        f.Text4.setText(saved->times);
    } else {
        f.Text3.setText(f.Text5.text());
        f.Text4.setText(f.Text6.text());
    }
}

void Command3_Click(Form1& f) {
    f.Text3.setText(QString());
    f.Text4.setText(QString());
}

bool SaveTodaysSchedule(Form1& f) {
    const Columns typed{f.Text3.text(), f.Text4.text()};
    if (const std::optional<QString> uneven = unevenColumnsMessage(typed)) {
        app::showError(f.services, *uneven);
        return false;
    }
    const Columns saved = typed.activities.isEmpty()
                              ? typed
                              : Columns{terminated(typed.activities), terminated(typed.times)};
    try {
        const QString text = todayFileText(app::todayText(f.services), saved);
        app::EarlierVersion version(f, kTodayFileName, io::encode(text));
        io::writeFile(f.dataFile(kTodayFileName), text);
        version.done();
    } catch (const io::FileError& e) {
        app::showError(f.services, e.compactNumberedLine());
        return false;
    }
    f.Text3.setText(saved.activities);
    f.Text4.setText(saved.times);
    f.takeReminderSnapshot();
    return true;
}

} // namespace schedule
