#include "program/unsaved_guard.h"

#include "app/dates.h"
#include "app/day_facts.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/year_range.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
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
#include <QSet>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace program {
namespace {

using app::Form1;

const QString kTitle = QStringLiteral("Dayloom");

// What an editor showed when it was last loaded or saved, and what its file held then.
struct Baseline {
    bool active = false;
    QString key;      // the note name, today's date text or the weekday
    QString caption;  // the notes panel's caption then
    int index = -1;   // the weekday's place in Combo2
    QString a, b;     // the editor's texts
    QByteArray disk;  // the file's bytes; null for no file
    QByteArray told;  // a state of the file the user was already told of
    QString fromCopy; // the recovery copy the text was opened from, removed once it is saved
};

// An editor's text as the midnight renewal found it, kept if the renewal replaces it.
struct Held {
    Editor e;
    std::pair<QString, QString> t;
    Baseline b;
};

} // namespace

struct Guard {
    Baseline note, today, repeat;
    // While the program itself renews the editors (midnight) nobody is asked.
    bool unattended = false;
    // While a weekday is chosen back quietly, the weekday's load does not run.
    bool quiet = false;
    bool offerPending = true;
    bool busy = false;
    bool changedWhileBusy = false;
    // While one of the questions (or a Save's own boxes) is open, a folder change waits for
    // the next tick rather than asking on top of it.
    int asking = 0;
    bool changedWhileAsking = false;
    QSet<QString> offered;
    QStringList conflicts; // conflict copies of notes in the data folder
    // The start's look for kept and conflict copies waits for the first paint: due once Load
    // has run, and run at once if the window was painted while Load still ran (under a box).
    bool startLookDue = false;
    bool painted = false;
    std::vector<Held> renewal; // what the renewal under way may replace
};

namespace {

// Counts a box of the guard's as open while it runs.
template <class Run> auto whileAsking(Guard& g, Run run) {
    struct Open {
        Guard& g;
        explicit Open(Guard& guard) : g(guard) { ++g.asking; }
        ~Open() { --g.asking; }
    } open(g);
    return run();
}

ui::MessageResult ask(Form1& f, Guard& g, const QString& text, ui::MessageButtons buttons) {
    return whileAsking(g, [&] { return f.services.messageBox(text, kTitle, buttons); });
}

// What a file of the data folder holds, read as every file is (no link followed, no more than
// io's limit): null for no file, and for a folder in its place, which holds no text either; one
// mark for anything else that is there but cannot be read, as the editors cannot read it.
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
        return QByteArray("\0unreadable", 11);
    }
}

Baseline& of(Guard& g, Editor e) {
    return e == Editor::Note ? g.note : e == Editor::Today ? g.today : g.repeat;
}

QString fileOf(Editor e, const Baseline& b) {
    return e == Editor::Note    ? b.key
           : e == Editor::Today ? schedule::kTodayFileName
                                : schedule::kRepeatFileName;
}

std::pair<QString, QString> texts(const Form1& f, Editor e) {
    switch (e) {
    case Editor::Note: return {f.Text2.text(), {}};
    case Editor::Today: return {f.Text3.text(), f.Text4.text()};
    case Editor::Repeat: return {f.Text5.text(), f.Text6.text()};
    }
    return {};
}

bool dirty(const Form1& f, const Guard& g, Editor e) {
    const Baseline& b = e == Editor::Note ? g.note : e == Editor::Today ? g.today : g.repeat;
    if (!b.active)
        return false;
    if (e == Editor::Note && f.Frame2.caption() != b.caption)
        return false;
    return texts(f, e) != std::pair{b.a, b.b};
}

// The shown weekday's section as a file's bytes hold it; nothing when it cannot be read.
std::optional<schedule::Columns> sectionIn(const Form1& f, const QByteArray& bytes,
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

QByteArray diskOf(const Form1& f, Editor e, const Baseline& b) {
    return fileBytes(f.dataFile(fileOf(e, b)));
}

bool changedOnDisk(const Form1& f, Editor e, const Baseline& b, const QByteArray& now) {
    if (!b.active)
        return false;
    if (e == Editor::Repeat)
        return sectionIn(f, now, b.key) != sectionIn(f, b.disk, b.key);
    return now != b.disk;
}

void record(Form1& f, Guard& g, Editor e) {
    Baseline& b = of(g, e);
    const QString fromCopy = b.fromCopy;
    const QString oldKey = b.key;
    b = Baseline{};
    switch (e) {
    case Editor::Note:
        if (!notes::daySelected(f.Frame2.caption()))
            return;
        b.key = notes::selectedDayName(f.Text1.text(), f.Frame2.caption());
        b.caption = f.Frame2.caption();
        break;
    case Editor::Today: b.key = app::todayText(f.services); break;
    case Editor::Repeat:
        b.key = f.Combo2.text();
        b.index = f.Combo2.listIndex();
        break;
    }
    b.active = true;
    std::tie(b.a, b.b) = texts(f, e);
    b.disk = diskOf(f, e, b);
    if (b.key == oldKey)
        b.fromCopy = fromCopy;
}

QString noteWords(const QString& name) {
    const QDate day = noteDate(name);
    return day.isValid() ? dayWords(day) : name;
}

// How the questions name an editor's text: "The note for 16 August 2004".
QString editorWords(Editor e, const Baseline& b) {
    switch (e) {
    case Editor::Note: return QStringLiteral("The note for ") + noteWords(b.key);
    case Editor::Today: return QStringLiteral("Today's schedule");
    case Editor::Repeat: return QStringLiteral("The repeating schedule for ") + b.key;
    }
    return {};
}

// Keeps text beside its file: the first free recovery copy's name, or one that holds the same.
// Returns the copy's name, empty when it could not be written.
QString keepCopy(Form1& f, const QString& file, const QString& text) {
    for (int n = 1; n < 100; ++n) {
        const QString name = recoveryCopyName(file, n);
        const QString path = f.dataFile(name);
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            if (info.isFile() && fileBytes(path) == io::encode(text))
                return name;
            continue;
        }
        try {
            io::writeFile(path, text);
            return name;
        } catch (const io::FileError& e) {
            std::fprintf(stderr, "Dayloom: %s could not be kept: %s\n", qUtf8Printable(name),
                         qUtf8Printable(e.description()));
            return {};
        }
    }
    return {};
}

QString copyText(const Form1& f, Editor e, const Baseline& b,
                 const std::pair<QString, QString>& t) {
    if (e == Editor::Note)
        return notes::noteFileText(t.first);
    Q_UNUSED(f);
    const QString what = e == Editor::Today ? b.key : schedule::sectionHeader(b.key);
    return scheduleCopyText({what, t.first, t.second});
}

QString keepEditor(Form1& f, Guard& g, Editor e, const std::pair<QString, QString>& t) {
    const Baseline& b = of(g, e);
    if (t.first.isEmpty() && t.second.isEmpty())
        return {};
    return keepCopy(f, fileOf(e, b), copyText(f, e, b, t));
}

// Today's weekday's repeating schedule as its file holds it, which a start without today.sch
// shows; the empty schedule when the file cannot be read. Nothing is written.
schedule::Columns todaysWeekday(const Form1& f) {
    const QString weekday = f.Combo2.items().value(f.services.now().date().dayOfWeek() - 1);
    return sectionIn(f, diskOf(f, Editor::Repeat, {}), weekday).value_or(schedule::Columns{});
}

void reloadNote(Form1& f, Guard& g) {
    f.Text2.setText(QString());
    try {
        notes::LoadNote(f, g.note.key);
    } catch (const io::FileError&) {
    }
    record(f, g, Editor::Note);
}

// Loads what the file now holds into an editor.
void reload(Form1& f, Guard& g, Editor e) {
    switch (e) {
    case Editor::Note: reloadNote(f, g); return;
    case Editor::Today: {
        std::optional<schedule::Columns> saved;
        try {
            io::LineReader reader(f.dataFile(schedule::kTodayFileName));
            const QStringList lines = reader.readRemaining();
            // An emptied file is shown as a missing one.
            saved = lines.isEmpty() ? todaysWeekday(f)
                                    : schedule::todaysColumns(lines, app::todayText(f.services));
        } catch (const io::FileError& e) {
            if (e.number() == io::FileError::FileNotFound ||
                e.number() == io::FileError::PathNotFound)
                saved = todaysWeekday(f);
        }
        // A file of another day, or one that cannot be read, leaves the columns as they are. A
        // removed one shows what a start without it shows, and is not written again here.
        if (saved) {
            f.Text3.setText(saved->activities);
            f.Text4.setText(saved->times);
            f.takeReminderSnapshot();
        }
        record(f, g, Editor::Today);
        return;
    }
    case Editor::Repeat:
        schedule::ReloadWeekday(f);
        record(f, g, Editor::Repeat);
        return;
    }
}

// Before an editor's Save: when another program changed its file since it was loaded, the user
// chooses, and keeping both versions ends the Save. Whether the Save may write.
bool maySave(Form1& f, Guard& g, Editor e) {
    Baseline& b = of(g, e);
    if (!changedOnDisk(f, e, b, diskOf(f, e, b)))
        return true;
    const auto answer = ask(f, g,
                            editorWords(e, b) + QStringLiteral(" was changed by another program "
                                                               "since you opened it."),
                            ui::MessageButtons::ReplaceKeepBoth);
    if (answer == ui::MessageResult::Replace)
        return true;
    // Both versions stay: the typed text beside the file, the other one in the editor.
    if (keepEditor(f, g, e, texts(f, e)).isEmpty() &&
        !(texts(f, e).first.isEmpty() && texts(f, e).second.isEmpty())) {
        app::showError(f.services, QStringLiteral("Your text could not be kept beside "
                                                  "the file; nothing was changed."));
        return false;
    }
    reload(f, g, e);
    return false;
}

// The part's own Save of an editor, with its boxes; whether it wrote the file.
bool ownSave(Form1& f, const Guard& g, Editor e) {
    switch (e) {
    case Editor::Note: return notes::SaveNote(f, g.note.key);
    case Editor::Today: return schedule::SaveTodaysSchedule(f);
    case Editor::Repeat: return schedule::SaveWeekday(f);
    }
    return false;
}

} // namespace

bool saveEditor(Form1& f, Guard& g, Editor e) {
    if (!maySave(f, g, e))
        return false;
    const QString fromCopy = of(g, e).fromCopy;
    if (!whileAsking(g, [&] { return ownSave(f, g, e); }))
        return false;
    // What was saved is what the editor holds unchanged from now on; the copy it was opened
    // from has served.
    record(f, g, e);
    if (!fromCopy.isEmpty())
        io::removeFile(f.dataFile(fromCopy));
    return true;
}

namespace {

// Asks before a step replaces an editor's unsaved text; whether the step may go on.
bool askBefore(Form1& f, Guard& g, Editor e, bool cancelable) {
    if (g.unattended || !dirty(f, g, e))
        return true;
    const auto answer =
        ask(f, g, editorWords(e, of(g, e)) + QStringLiteral(" has changes that are not saved."),
            cancelable ? ui::MessageButtons::SaveDiscardCancel : ui::MessageButtons::SaveDiscard);
    if (answer == ui::MessageResult::Save && saveEditor(f, g, e))
        return true;
    if (cancelable)
        return answer == ui::MessageResult::Discard;
    // The step goes on whatever was answered; the text is asked about once. Text the user
    // wanted saved and that could not be is kept beside its file, and offered later.
    if (answer == ui::MessageResult::Save && dirty(f, g, e) &&
        !keepEditor(f, g, e, texts(f, e)).isEmpty())
        g.offerPending = true;
    of(g, e).active = false;
    return true;
}

// A weekday chosen back without loading it.
void chooseWeekdayQuietly(Form1& f, Guard& g, int index) {
    if (index < 0 || index >= f.Combo2.items().size())
        return;
    g.quiet = true;
    f.Combo2.setListIndex(index);
    g.quiet = false;
}

bool askBeforeWeekday(Form1& f, Guard& g) {
    if (g.unattended || !dirty(f, g, Editor::Repeat))
        return true;
    const int chosen = f.Combo2.listIndex();
    const auto answer = ask(f, g,
                            editorWords(Editor::Repeat, g.repeat) +
                                QStringLiteral(" has changes that are not saved."),
                            ui::MessageButtons::SaveDiscardCancel);
    if (answer == ui::MessageResult::Discard)
        return true;
    // Save stores the weekday shown so far, as its own Save would; Cancel shows it again.
    chooseWeekdayQuietly(f, g, g.repeat.index);
    if (answer != ui::MessageResult::Save || !saveEditor(f, g, Editor::Repeat))
        return false;
    chooseWeekdayQuietly(f, g, chosen);
    return true;
}

bool askBeforeClosing(Form1& f, Guard& g) {
    for (const Editor e : {Editor::Note, Editor::Today, Editor::Repeat})
        if (!askBefore(f, g, e, true))
            return false;
    return true;
}

// Every editor with unsaved text is kept beside its file.
void keepAllUnsaved(Form1& f, Guard& g) {
    for (const Editor e : {Editor::Note, Editor::Today, Editor::Repeat})
        if (dirty(f, g, e))
            keepEditor(f, g, e, texts(f, e));
}

// The data folder's files that may be kept or conflict copies, by name, matching filters when
// there are any. A name of digits and dashes alone (a note's) is neither, so a folder of many
// notes is read by name only, without a look at each file and without a string per note.
// The listing may be handed in, so that one start reads the folder once.
QStringList folderNames(const Form1& f, const QStringList& filters = {},
                        const QByteArray* listing = nullptr) {
    const QByteArray raw = listing ? *listing : io::fileNames(f.services.dataFolder());
    QStringList names;
    for (qsizetype at = 0; at < raw.size();) {
        qsizetype end = raw.indexOf('\0', at);
        if (end < 0)
            end = raw.size();
        const QByteArrayView name(raw.constData() + at, end - at);
        at = end + 1;
        if (std::all_of(name.begin(), name.end(),
                        [](char c) { return c == '-' || (c >= '0' && c <= '9'); }))
            continue;
        const QString text = QString::fromUtf8(name.data(), name.size());
        if (filters.isEmpty() || std::any_of(filters.begin(), filters.end(), [&](const QString& p) {
                return QDir::match(p, text);
            }))
            names.append(text);
    }
    names.sort();
    return names;
}

void markConflicts(Form1& f, Guard& g) {
    QSet<QString> originals;
    for (const QString& name : g.conflicts)
        if (const auto original = conflictOriginal(name))
            originals.insert(*original);
    for (int n = 1; n <= app::kDayCells; ++n) {
        ui::Label& cell = f.dayCell(n);
        const bool has = !cell.caption().isEmpty() &&
                         originals.contains(
                             notes::noteName(f.Text1.text(), f.Combo1.listIndex(), cell.caption()));
        cell.setCornerMark(has);
        cell.setToolTip(has ? QStringLiteral("A sync program kept another version of this note")
                            : QString());
    }
}

void scanConflicts(Form1& f, Guard& g, const QByteArray* listing = nullptr) {
    g.conflicts.clear();
    for (const QString& name : folderNames(f, {QStringLiteral("*conflict*")}, listing))
        if (const auto original = conflictOriginal(name); original && looksLikeNoteName(*original))
            g.conflicts.append(name);
    markConflicts(f, g);
}

// The text of a file as the note box takes it.
QString noteText(const QString& path) {
    QString text;
    try {
        io::LineReader reader(path);
        notes::readNoteLines(reader, [&text](const QString& line) { text += line; });
    } catch (const io::FileError&) {
    }
    return text;
}

QStringList fileLines(const QString& path) {
    try {
        io::LineReader reader(path);
        return reader.readRemaining();
    } catch (const io::FileError&) {
        return {};
    }
}

// Shows a day's note in the notes panel as a click on its cell does; whether it is shown.
bool showNoteDay(Form1& f, const QString& name) {
    const QDate day = noteDate(name);
    if (!day.isValid() || day.year() < app::kFirstYear || day.year() > app::kLastYear)
        return false;
    f.VScroll1.setValue(app::scrollValueForYear(day.year()));
    f.Combo1.setListIndex(day.month() - 1);
    for (int n = 1; n <= app::kDayCells; ++n)
        if (f.dayCell(n).caption() == QString::number(day.day())) {
            f.dayCell(n).click();
            return f.Frame2.caption() == QStringLiteral("Notes: ") + name;
        }
    return false;
}

void setColumns(ui::TextBox& a, ui::TextBox& b, const QString& ta, const QString& tb) {
    a.setText(ta);
    b.setText(tb);
}

enum class Opened { Yes, Refused, Failed };

// Opens a kept copy in its editor, where it stands unsaved. The editor's own unsaved text is
// asked about first, as before any step that replaces it.
Opened openCopy(Form1& f, Guard& g, const QString& name, const QString& file, bool recovery) {
    const QString path = f.dataFile(name);
    if (file == schedule::kTodayFileName || file == schedule::kRepeatFileName) {
        const Editor e = file == schedule::kTodayFileName ? Editor::Today : Editor::Repeat;
        const QStringList lines = fileLines(path);
        schedule::Columns c;
        if (recovery) {
            const auto copy = readScheduleCopy(lines);
            if (!copy)
                return Opened::Failed;
            if (e == Editor::Repeat) {
                const int index = f.Combo2.items().indexOf(copy->what.mid(1).chopped(1));
                if (index < 0 || !copy->what.startsWith(u'[') || !copy->what.endsWith(u']'))
                    return Opened::Failed;
                // Choosing another weekday asks about the shown one's text.
                f.Combo2.setListIndex(index);
                if (f.Combo2.listIndex() != index)
                    return Opened::Refused;
            }
            c = {copy->activities, copy->times};
        } else if (e == Editor::Today) {
            try {
                const auto read = schedule::todaysColumns(lines, lines.value(0));
                if (!read)
                    return Opened::Failed;
                c = *read;
            } catch (const io::FileError&) {
                return Opened::Failed;
            }
        } else {
            const auto read = sectionIn(f, io::encode(lines.join(io::kCrLf)), f.Combo2.text());
            if (!read)
                return Opened::Failed;
            c = *read;
        }
        if (!askBefore(f, g, e, true))
            return Opened::Refused;
        if (e == Editor::Today)
            setColumns(f.Text3, f.Text4, c.activities, c.times);
        else
            setColumns(f.Text5, f.Text6, c.activities, c.times);
        if (recovery)
            of(g, e).fromCopy = name;
        return Opened::Yes;
    }
    const QString text = noteText(path);
    // Choosing another day asks about the shown note's text; the day already shown is asked
    // about here.
    const bool shown = notes::daySelected(f.Frame2.caption()) &&
                       notes::selectedDayName(f.Text1.text(), f.Frame2.caption()) == file;
    if (shown ? !askBefore(f, g, Editor::Note, true) : !showNoteDay(f, file))
        return shown || dirty(f, g, Editor::Note) ? Opened::Refused : Opened::Failed;
    f.Text2.setText(text);
    if (recovery)
        g.note.fromCopy = name;
    return Opened::Yes;
}

QString fileWords(const QString& file) {
    if (file == schedule::kTodayFileName)
        return QStringLiteral("today's schedule");
    if (file == schedule::kRepeatFileName)
        return QStringLiteral("the repeating schedule");
    return QStringLiteral("the note for ") + noteWords(file);
}

// Offers one kept copy: open it in its editor, delete it, or keep it for later.
void offer(Form1& f, Guard& g, const QString& name, const QString& file, bool recovery) {
    g.offered.insert(name);
    const QString text =
        recovery ? QStringLiteral("Text of %1 that was not saved was kept as %2.\nOpen it in "
                                  "its editor, delete it, or keep it for later?")
                       .arg(fileWords(file), name)
                 : QStringLiteral("A sync program kept another version of %1 as %2.\nOpen it "
                                  "in its editor, delete it, or keep it for later?")
                       .arg(fileWords(file), name);
    const auto answer = ask(f, g, text, ui::MessageButtons::OpenDeleteKeep);
    if (answer == ui::MessageResult::Delete) {
        io::removeFile(f.dataFile(name));
        if (!recovery)
            scanConflicts(f, g);
    } else if (answer == ui::MessageResult::Open &&
               openCopy(f, g, name, file, recovery) == Opened::Failed) {
        app::showError(f.services,
                       QStringLiteral("%1 cannot be opened; it was kept as it is.").arg(name));
    }
}

// Offers every recovery copy and every conflict copy of a schedule not offered yet in this run.
void offerKeptCopies(Form1& f, Guard& g, const QByteArray* listing = nullptr) {
    g.offerPending = false;
    for (const QString& name : folderNames(f, {}, listing)) {
        if (g.offered.contains(name) || f.isUnloaded())
            continue;
        if (const auto file = recoveredFile(name))
            offer(f, g, name, *file, true);
        else if (const auto original = conflictOriginal(name);
                 original &&
                 (*original == schedule::kTodayFileName || *original == schedule::kRepeatFileName))
            offer(f, g, name, *original, false);
    }
}

// The conflict copies of the note just chosen are offered.
void offerNoteConflicts(Form1& f, Guard& g) {
    if (!notes::daySelected(f.Frame2.caption()))
        return;
    const QString name = g.note.key;
    for (const QString& copy : QStringList(g.conflicts))
        if (conflictOriginal(copy) == name && QFileInfo(f.dataFile(copy)).isFile())
            offer(f, g, copy, name, false);
}

void outsideChange(Form1& f, Guard& g, Editor e) {
    Baseline& b = of(g, e);
    if (!b.active || (e == Editor::Note && f.Frame2.caption() != b.caption))
        return;
    const QByteArray now = diskOf(f, e, b);
    if (!changedOnDisk(f, e, b, now) || (!b.told.isNull() && now == b.told))
        return;
    if (!dirty(f, g, e)) {
        reload(f, g, e);
        return;
    }
    // Told once for this state of the file; a Save still asks before it replaces it.
    b.told = now.isNull() ? QByteArray("") : now;
    const QString kept = recoveryCopyName(fileOf(e, b), 1);
    const auto answer =
        ask(f, g,
            editorWords(e, b) +
                QStringLiteral(" was changed by another program, and your changes are not saved.\n"
                               "Load the other version? Your text is then kept beside it, as %1.")
                    .arg(kept),
            ui::MessageButtons::YesNo);
    if (answer != ui::MessageResult::Yes)
        return;
    if (keepEditor(f, g, e, texts(f, e)).isEmpty() &&
        !(texts(f, e).first.isEmpty() && texts(f, e).second.isEmpty()))
        return;
    reload(f, g, e);
}

void folderChanged(Form1& f, Guard& g) {
    if (f.isUnloaded())
        return;
    if (g.busy) {
        g.changedWhileBusy = true;
        return;
    }
    if (g.asking > 0) {
        g.changedWhileAsking = true;
        return;
    }
    g.changedWhileAsking = false;
    g.busy = true;
    do {
        g.changedWhileBusy = false;
        // The red marks follow notes that came or went.
        f.File1.refresh();
        notes::MarkNoteDays(f);
        scanConflicts(f, g);
        for (const Editor e : {Editor::Note, Editor::Today, Editor::Repeat})
            outsideChange(f, g, e);
        for (const QString& name : folderNames(f, {QStringLiteral("*conflict*")}))
            if (!g.offered.contains(name))
                if (const auto original = conflictOriginal(name);
                    original && (*original == schedule::kTodayFileName ||
                                 *original == schedule::kRepeatFileName))
                    g.offerPending = true;
    } while (g.changedWhileBusy && !f.isUnloaded());
    g.busy = false;
}

// The start's look for kept and conflict copies: the conflicts' marks, and the copies offered
// when the main window is shown. It reads the whole folder, so it runs after the first paint,
// and before any step that needs it (a tick, a day chosen).
void lookAtStart(Form1& f, Guard& g) {
    if (!g.startLookDue || g.asking > 0 || f.isUnloaded())
        return;
    g.startLookDue = false;
    const QByteArray listing = io::fileNames(f.services.dataFolder());
    scanConflicts(f, g, &listing);
    if (f.visible())
        offerKeptCopies(f, g, &listing);
}

} // namespace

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

std::shared_ptr<Guard> makeGuard() {
    return std::make_shared<Guard>();
}

bool mayChooseDay(Form1& f, Guard& g, int n) {
    lookAtStart(f, g);
    return !f.dayCell(n).caption().isEmpty() && askBefore(f, g, Editor::Note, true);
}

void dayChosen(Form1& f, Guard& g) {
    record(f, g, Editor::Note);
    offerNoteConflicts(f, g);
}

void beforeMonthChange(Form1& f, Guard& g) {
    askBefore(f, g, Editor::Note, false);
}

bool mayChooseWeekday(Form1& f, Guard& g) {
    return !g.quiet && askBeforeWeekday(f, g);
}

void weekdayChosen(Form1& f, Guard& g) {
    record(f, g, Editor::Repeat);
}

void saveNote(Form1& f, Guard& g) {
    if (!notes::daySelected(f.Frame2.caption()))
        return notes::Command1_Click(f);
    const QString name = notes::selectedDayName(f.Text1.text(), f.Frame2.caption());
    if (!g.note.active || g.note.key != name)
        record(f, g, Editor::Note);
    saveEditor(f, g, Editor::Note);
}

void noteCleared(Form1& f, Guard& g) {
    record(f, g, Editor::Note);
}

bool mayClose(Form1& f, Guard& g) {
    return askBeforeClosing(f, g);
}

void beforeUnload(Form1& f, Guard& g) {
    if (f.closedBySystem)
        keepAllUnsaved(f, g);
}

void beforeRenewal(Form1& f, Guard& g) {
    g.renewal.clear();
    for (const Editor e : {Editor::Note, Editor::Today, Editor::Repeat})
        if (dirty(f, g, e))
            g.renewal.push_back({e, texts(f, e), of(g, e)});
    g.unattended = true;
}

void afterRenewal(Form1& f, Guard& g) {
    g.unattended = false;
    const std::vector<Held> held = std::exchange(g.renewal, {});
    bool kept = false;
    for (const Held& h : held) {
        const bool replaced =
            texts(f, h.e) != h.t || (h.e == Editor::Note && f.Frame2.caption() != h.b.caption);
        if (!replaced)
            continue;
        const Baseline now = of(g, h.e);
        of(g, h.e) = h.b;
        kept = !keepEditor(f, g, h.e, h.t).isEmpty() || kept;
        of(g, h.e) = now;
    }
    for (const Editor e : {Editor::Today, Editor::Repeat}) {
        const bool stillHeld =
            std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.e == e; }) &&
            dirty(f, g, e);
        if (!stillHeld)
            record(f, g, e);
    }
    if (kept)
        g.offerPending = true;
}

void afterLoad(Form1& f, Guard& g) {
    if (f.isUnloaded())
        return;
    record(f, g, Editor::Today);
    record(f, g, Editor::Repeat);
    g.startLookDue = true;
    if (g.painted)
        lookAtStart(f, g);
}

void afterFirstPaint(Form1& f, Guard& g) {
    g.painted = true;
    lookAtStart(f, g);
}

void afterTick(Form1& f, Guard& g) {
    if (g.asking > 0)
        return;
    if (g.changedWhileAsking)
        folderChanged(f, g);
    lookAtStart(f, g);
    if (g.offerPending && f.isLoaded() && !f.isUnloaded() && f.visible())
        offerKeptCopies(f, g);
}

void dataFolderChanged(Form1& f, Guard& g) {
    folderChanged(f, g);
}

QStringList shownFiles(const Form1& f, const Guard& g) {
    QStringList files{f.dataFile(schedule::kTodayFileName), f.dataFile(schedule::kRepeatFileName),
                      f.dataFile(QStringLiteral("data.dat"))};
    if (g.note.active)
        files.append(f.dataFile(g.note.key));
    return files;
}

void conflictMarks(Form1& f, Guard& g) {
    markConflicts(f, g);
}

} // namespace program
