#include "app/form1.h"
#include "app/shell.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "schedule/schedule.h"
#include "schedule/schedule_block.h"
#include "schedule/today_file.h"

namespace schedule {

void LoadTodaysSchedule(Form1& f) {
    const QString path = f.dataFile(kTodayFileName);
    std::optional<Columns> saved;
    try {
        io::LineReader reader(path);
        saved = todaysColumns(reader.readRemaining(), shell::todayText(f));
    } catch (const FileError&) {
        // A missing or unreadable file becomes the placeholder, which leads to the repeating
        // schedule; when even that cannot be written the columns come out the same.
        saved.reset();
        try {
            io::writeFile(path, placeholderTodayFile());
        } catch (const FileError&) {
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

void Command4_Click(Form1& f) {
    const Columns typed{f.Text3.text(), f.Text4.text()};
    if (const std::optional<QString> uneven = unevenColumnsMessage(typed)) {
        f.services.messageBox(*uneven, QStringLiteral("Error"), ui::MessageButtons::Ok);
        return;
    }
    const Columns saved = typed.activities.isEmpty()
                              ? typed
                              : Columns{terminated(typed.activities), terminated(typed.times)};
    try {
        io::writeFile(f.dataFile(kTodayFileName), todayFileText(shell::todayText(f), saved));
    } catch (const FileError& e) {
        f.services.messageBox(errorMessage(e), QStringLiteral("Error"), ui::MessageButtons::Ok);
        return;
    }
    f.Text3.setText(saved.activities);
    f.Text4.setText(saved.times);
    f.TodayActivitiesSnapshot = f.Text3.text();
    f.TodayTimesSnapshot = f.Text4.text();
}

} // namespace schedule
