/*
 * Moves weekday schedules between the panel (Combo2, Text5 and Text6) and repeat.sch. Choosing or
 * reloading a weekday clears both boxes, reads the file and shows that weekday's section, even a
 * partly read one. Saving checks the boxes first, then builds the whole file text from a fresh
 * read with one section replaced, and writes it. When the shown weekday is today, the user may
 * have the same columns copied to Text3 and Text4 and saved through Command4.
 */
#include "schedule/repeating_schedule.h"

#include "app/earlier_versions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "schedule/repeat_file.h"
#include "schedule/schedule_block.h"
#include "schedule/todays_schedule.h"

namespace schedule {
namespace {

using app::Form1;

enum class Missing { WriteDefault, ReadDefault };

// The lines of repeat.sch; when it is missing, those of its default content, written first or
// only read.
QStringList readRepeatFile(const Form1& f, Missing missing = Missing::WriteDefault) {
    const QString path = f.dataFile(kRepeatFileName);
    try {
        io::LineReader reader(path);
        return reader.readRemaining();
    } catch (const io::FileError& e) {
        // Only a file that is not there leads to the default content; other failures go to the
        // caller.
        if (e.number() != io::FileError::FileNotFound)
            throw;
    }
    const QString text = defaultRepeatFile(f.Combo2.items());
    if (missing == Missing::ReadDefault)
        return io::splitLines(text);
    io::writeFile(path, text);
    io::LineReader reader(path);
    return reader.readRemaining();
}

void showError(Form1& f, const QString& text) {
    app::showError(f.services, text);
}

void loadWeekday(Form1& f, Missing missing) {
    Command6_Click(f);
    Columns read;
    std::optional<io::FileError> failure;
    try {
        // readSection fills `read` as it goes, so lines taken in before a throw are still shown
        // below.
        readSection(readRepeatFile(f, missing), f.Combo2.text(), f.Combo2.items(), read);
    } catch (const io::FileError& e) {
        // Kept until both boxes are set, so the message comes up over the columns it speaks of.
        failure = e;
    }
    f.Text5.setText(read.activities);
    f.Text6.setText(read.times);
    if (failure)
        showError(f, failure->compactNumberedLine());
}

} // namespace

void Combo2_Click(Form1& f) {
    loadWeekday(f, Missing::WriteDefault);
}

void ReloadWeekday(Form1& f) {
    loadWeekday(f, Missing::ReadDefault);
}

bool SaveWeekday(Form1& f) {
    const Columns typed{f.Text5.text(), f.Text6.text()};
    if (const std::optional<QString> uneven = unevenColumnsMessage(typed)) {
        showError(f, *uneven);
        return false;
    }
    for (const QString& column : {typed.activities, typed.times}) {
        if (const auto header = headerLineIn(column, f.Combo2.items())) {
            showError(f, QStringLiteral("A schedule line cannot read %1: it would start that "
                                        "weekday's section. Nothing was saved.")
                             .arg(*header));
            return false;
        }
    }
    const QString weekday = f.Combo2.text();
    // Kept apart because Text6 takes this ended text after the write, while Text5 stays as typed.
    const QString times = terminated(typed.times);
    try {
        // A missing repeat.sch is written with its defaults by this read, so the first save also
        // finds sections to look through. With Text5 empty the new block is a bare count of 0.
        const std::optional<QString> text =
            replaceSection(readRepeatFile(f), weekday,
                           blockText({terminated(typed.activities), times}), f.Combo2.items());
        if (!text) {
            showError(f, QStringLiteral("%1 has no section for %2. Nothing was saved.")
                             .arg(kRepeatFileName, weekday));
            return false;
        }
        // Made before the write and told done() only after it: when writeFile throws, done() is
        // not reached.
        app::EarlierVersion version(f, kRepeatFileName, io::encode(*text));
        io::writeFile(f.dataFile(kRepeatFileName), *text);
        version.done();
    } catch (const io::FileError& e) {
        showError(f, e.compactNumberedLine());
        return false;
    }
    f.Text6.setText(times);

    // Qt counts Monday as 1 and Sunday as 7, so today is 0 to 6. The comparison holds only while
    // Combo2 lists the weekdays from Monday on.
    const int today = f.services.now().date().dayOfWeek() - 1;
    if (f.Combo2.listIndex() != today)
        return true;
    // "todays" and "aswell" are the question's stored wording; the tests expect it as it is.
    if (f.services.messageBox(QStringLiteral("Add changes to todays schedule aswell?"),
                              QStringLiteral("?"),
                              ui::MessageButtons::YesNo) != ui::MessageResult::Yes)
        return true;
    // Command4's handler saves what Text3 and Text4 hold, so they are filled before it is raised.
    f.Text3.setText(f.Text5.text());
    f.Text4.setText(f.Text6.text());
    // Through the button's handler, so today's schedule is saved as its own Save saves it.
    ui::raise(f.Command4.onClick);
    // True whatever became of today's schedule, as repeat.sch is already written.
    return true;
}

void Command6_Click(Form1& f) {
    f.Text5.setText(QString());
    f.Text6.setText(QString());
}

} // namespace schedule
