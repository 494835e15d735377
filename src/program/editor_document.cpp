#include "program/editor_document.h"

#include "app/dates.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/program_name.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "program/kept_copies.h"
#include "schedule/repeat_file.h"
#include "schedule/repeating_schedule.h"
#include "schedule/today_file.h"
#include "schedule/todays_schedule.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <optional>
#include <tuple>

namespace program {
namespace {

using app::Form1;

// Counts a box of the guard's as open while it runs.
template <class Run> auto whileAsking(GuardShared& shared, Run run) {
    struct Open {
        GuardShared& s;
        explicit Open(GuardShared& shared) : s(shared) { ++s.asking; }
        ~Open() { --s.asking; }
    } open(shared);
    return run();
}

// What a file of the data folder holds, read as every file is (no link followed, no more than
// io's limit): null for no file, and for a folder in its place, which holds no text either; one
// mark for anything else that is there but cannot be read, as the editors cannot read it.
QByteArray unreadableMark() {
    return QByteArray("\0unreadable", 11);
}

QByteArray fileBytes(const QString& path) {
    try {
        const QByteArray bytes = io::readFileBytes(path);
        return bytes.isNull() ? QByteArray("") : bytes;
    } catch (const io::FileError& e) {
        if (e.number() == io::FileError::FileNotFound || e.number() == io::FileError::PathNotFound)
            return {};
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            return {};
        return unreadableMark();
    }
}

QString fileOf(Editor e, const QString& key) {
    return e == Editor::Note    ? key
           : e == Editor::Today ? schedule::kTodayFileName
                                : schedule::kRepeatFileName;
}

// Today's weekday's repeating schedule as its file holds it, which a start without today.sch
// shows; the empty schedule when the file cannot be read. Nothing is written.
schedule::Columns todaysWeekday(const Form1& f) {
    const QString weekday = f.Combo2.items().value(f.services.now().date().dayOfWeek() - 1);
    return weekdaySection(f, fileBytes(f.dataFile(schedule::kRepeatFileName)), weekday)
        .value_or(schedule::Columns{});
}

bool empty(const std::pair<QString, QString>& t) {
    return t.first.isEmpty() && t.second.isEmpty();
}

} // namespace

std::optional<schedule::Columns> weekdaySection(const Form1& f, const QByteArray& bytes,
                                                const QString& weekday) {
    if (bytes.isNull())
        return std::nullopt;
    schedule::Columns c;
    try {
        schedule::readSection(io::LineReader::fromBytes(bytes).readRemaining(), weekday,
                              f.Combo2.items(), c);
    } catch (const io::FileError&) {
        return std::nullopt;
    }
    return c;
}

ui::MessageResult ask(Form1& f, GuardShared& shared, const QString& text,
                      ui::MessageButtons buttons) {
    return whileAsking(shared,
                       [&] { return f.services.messageBox(text, app::kProgramName, buttons); });
}

QDate noteDate(const QString& name) {
    if (!looksLikeNoteName(name))
        return {};
    const QStringList parts = name.split(QLatin1Char('-'));
    return QDate(2000 + parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString dayWords(const QDate& day) {
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(day, QStringLiteral("d MMMM yyyy"));
}

QString noteWords(const QString& name) {
    const QDate day = noteDate(name);
    return day.isValid() ? dayWords(day) : name;
}

QString keepCopy(Form1& f, const QString& file, const QString& text) {
    // A data folder removed while the text was typed is made again for it.
    const QString data = f.services.dataFolder();
    if (!QFileInfo(data).isDir())
        io::makeFolder(data);
    for (int n = 1; n < 100; ++n) {
        const QString name = recoveryCopyName(file, n);
        const QString path = f.dataFile(name);
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            if (info.isFile() && fileBytes(path) == io::encode(text))
                return name;
            continue;
        }
        // Each file's copies share one notice: a failure is told once, and again after a copy
        // of it has been kept in between.
        const QString notice = f.dataFile(recoveryCopyName(file, 1));
        try {
            io::writeFile(path, text);
            f.failureNotices.succeeded(notice);
            return name;
        } catch (const io::FileError& e) {
            std::fprintf(stderr, "%s: %s could not be kept: %s\n",
                         qUtf8Printable(app::kProgramName), qUtf8Printable(name),
                         qUtf8Printable(e.description()));
            // When the program is ending no one may be there to answer a box.
            if (!f.closedBySystem)
                f.failureNotices.failed(
                    f.services, notice, e.number(),
                    e.numberedLine() +
                        QStringLiteral("\nThe text of %1 that was not saved could not be kept "
                                       "as %2.")
                            .arg(file, QDir::toNativeSeparators(path)));
            return {};
        }
    }
    return {};
}

std::pair<QString, QString> EditorDocument::texts() const {
    switch (e_) {
    case Editor::Note: return {f_.Text2.text(), {}};
    case Editor::Today: return {f_.Text3.text(), f_.Text4.text()};
    case Editor::Repeat: return {f_.Text5.text(), f_.Text6.text()};
    }
    return {};
}

QString EditorDocument::fileName() const {
    return fileOf(e_, loaded_.key);
}

QString EditorDocument::words() const {
    switch (e_) {
    case Editor::Note: return QStringLiteral("The note for ") + noteWords(loaded_.key);
    case Editor::Today: return QStringLiteral("Today's schedule");
    case Editor::Repeat: return QStringLiteral("The repeating schedule for ") + loaded_.key;
    }
    return {};
}

void EditorDocument::loaded(std::optional<QByteArray> written) {
    Loaded& b = loaded_;
    const QString fromCopy = b.fromCopy;
    const QString oldKey = b.key;
    b = Loaded{};
    switch (e_) {
    case Editor::Note:
        b.key = notes::selectedNoteName(f_);
        if (b.key.isEmpty())
            return;
        break;
    case Editor::Today: b.key = app::todayText(f_.services); break;
    case Editor::Repeat:
        b.key = f_.Combo2.text();
        b.index = f_.Combo2.listIndex();
        break;
    }
    b.active = true;
    std::tie(b.a, b.b) = texts();
    b.disk = written ? *written : disk();
    if (b.key == oldKey)
        b.fromCopy = fromCopy;
}

bool EditorDocument::modified() const {
    if (!loaded_.active)
        return false;
    if (e_ == Editor::Note && notes::selectedNoteName(f_) != loaded_.key)
        return false;
    return texts() != std::pair{loaded_.a, loaded_.b};
}

QByteArray EditorDocument::disk() const {
    return fileBytes(f_.dataFile(fileName()));
}

bool EditorDocument::changedOnDisk(const QByteArray& now) const {
    if (!loaded_.active)
        return false;
    if (e_ == Editor::Repeat)
        return weekdaySection(f_, now, loaded_.key) !=
               weekdaySection(f_, loaded_.disk, loaded_.key);
    return now != loaded_.disk;
}

QString EditorDocument::copyText(const std::pair<QString, QString>& t, const Loaded& as) const {
    if (empty(t))
        return {};
    if (e_ == Editor::Note)
        return notes::noteFileText(t.first);
    return scheduleCopyText(
        {e_ == Editor::Today ? as.key : schedule::sectionHeader(as.key), t.first, t.second});
}

QString EditorDocument::keep(const std::pair<QString, QString>& t, const Loaded& as) const {
    const QString text = copyText(t, as);
    if (text.isEmpty())
        return {};
    return keepCopy(f_, fileOf(e_, as.key), text);
}

bool EditorDocument::mayReplace(bool cancellable) {
    if (shared_.unattended || !modified())
        return true;
    const auto answer =
        ask(f_, shared_, words() + QStringLiteral(" has changes that are not saved."),
            cancellable ? ui::MessageButtons::SaveDiscardCancel : ui::MessageButtons::SaveDiscard);
    if (answer == ui::MessageResult::Save && save())
        return true;
    if (cancellable)
        return answer == ui::MessageResult::Discard;
    // The step goes on whatever was answered; the text is asked about once. Text the user
    // wanted saved and that could not be is kept beside its file, and offered later.
    if (answer == ui::MessageResult::Save && modified() && !keep(texts()).isEmpty())
        shared_.offerPending = true;
    forget();
    return true;
}

void EditorDocument::reload() {
    switch (e_) {
    case Editor::Note:
        f_.Text2.setText(QString());
        try {
            notes::LoadNote(f_, loaded_.key);
        } catch (const io::FileError&) {
        }
        break;
    case Editor::Today: {
        std::optional<schedule::Columns> saved;
        try {
            io::LineReader reader(f_.dataFile(schedule::kTodayFileName));
            const QStringList lines = reader.readRemaining();
            // An emptied file is shown as a missing one.
            saved = lines.isEmpty() ? todaysWeekday(f_)
                                    : schedule::todaysColumns(lines, app::todayText(f_.services));
        } catch (const io::FileError& e) {
            if (e.number() == io::FileError::FileNotFound ||
                e.number() == io::FileError::PathNotFound)
                saved = todaysWeekday(f_);
        }
        // A file of another day, or one that cannot be read, leaves the columns as they are. A
        // removed one shows what a start without it shows, and is not written again here.
        if (saved) {
            f_.Text3.setText(saved->activities);
            f_.Text4.setText(saved->times);
            f_.takeReminderSnapshot();
        }
        break;
    }
    case Editor::Repeat: schedule::ReloadWeekday(f_); break;
    }
    loaded();
}

bool EditorDocument::ownSave(bool read, QByteArray* written) {
    switch (e_) {
    case Editor::Note: return notes::SaveNote(f_, loaded_.key, read, written);
    case Editor::Today: return schedule::SaveTodaysSchedule(f_);
    case Editor::Repeat: return schedule::SaveWeekday(f_);
    }
    return false;
}

bool EditorDocument::save() {
    const QByteArray now = disk();
    if (changedOnDisk(now)) {
        const auto answer = ask(f_, shared_,
                                words() + QStringLiteral(" was changed by another program since "
                                                         "you opened it."),
                                ui::MessageButtons::ReplaceKeepBoth);
        if (answer != ui::MessageResult::Replace) {
            // Both versions stay: the typed text beside the file, the other one in the editor.
            if (keep(texts()).isEmpty() && !empty(texts())) {
                app::showError(f_.services, QStringLiteral("Your text could not be kept beside "
                                                           "the file; nothing was changed."));
                return false;
            }
            reload();
            return false;
        }
    }
    const QString fromCopy = loaded_.fromCopy;
    // The file was just read whole, or is not there at all: the Save need not open it again.
    const QFileInfo entry(f_.dataFile(fileName()));
    const bool read =
        now.isNull() ? !entry.exists() && !entry.isSymLink() : now != unreadableMark();
    QByteArray written;
    if (!whileAsking(shared_, [this, read, &written] { return ownSave(read, &written); }))
        return false;
    // What was saved is what the editor holds unchanged from now on (a note's bytes are those
    // just written, never read back); the copy it was opened from has served.
    if (e_ == Editor::Note) {
        // An empty note is a file still, of no bytes: never the null of no file.
        loaded(written.isNull() ? QByteArray("") : written);
    } else {
        loaded();
    }
    if (!fromCopy.isEmpty())
        io::removeFile(f_.dataFile(fromCopy));
    return true;
}

void EditorDocument::fileChanged() {
    Loaded& b = loaded_;
    if (!b.active || (e_ == Editor::Note && notes::selectedNoteName(f_) != b.key))
        return;
    const QByteArray now = disk();
    if (!changedOnDisk(now) || (!b.told.isNull() && now == b.told))
        return;
    if (!modified()) {
        reload();
        return;
    }
    // Told once for this state of the file; a Save still asks before it replaces it.
    b.told = now.isNull() ? QByteArray("") : now;
    const QString kept = recoveryCopyName(fileName(), 1);
    const auto answer =
        ask(f_, shared_,
            words() +
                QStringLiteral(" was changed by another program, and your changes are not saved.\n"
                               "Load the other version? Your text is then kept beside it, as %1.")
                    .arg(kept),
            ui::MessageButtons::YesNo);
    if (answer != ui::MessageResult::Yes)
        return;
    if (keep(texts()).isEmpty() && !empty(texts()))
        return;
    reload();
}

} // namespace program
