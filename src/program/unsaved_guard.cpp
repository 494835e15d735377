#include "program/unsaved_guard.h"

#include "app/form1.h"
#include "io/folder_names.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "program/copy_offers.h"
#include "program/earlier_versions.h"
#include "program/editor_document.h"
#include "program/typing_copies.h"
#include "schedule/repeat_file.h"
#include "schedule/today_file.h"

#include <QDir>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace program {
namespace {

using app::Form1;

// An editor's text as the midnight renewal found it, kept if the renewal replaces it.
struct Held {
    Editor e;
    std::pair<QString, QString> t;
    EditorDocument::Loaded b;
};

} // namespace

struct Guard {
    explicit Guard(Form1& f)
        : note(f, Editor::Note, shared), today(f, Editor::Today, shared),
          repeat(f, Editor::Repeat, shared), offers(f, shared, note, today, repeat), typing(f) {
        offers.beforeLook = [this] { typing.adoptLeftovers(); };
    }

    EditorDocument& of(Editor e) {
        return e == Editor::Note ? note : e == Editor::Today ? today : repeat;
    }

    GuardShared shared;
    EditorDocument note, today, repeat;
    CopyOffers offers;
    TypingCopies typing;
    // While a weekday is chosen back quietly, the weekday's load does not run.
    bool quiet = false;
    bool busy = false;
    // The folder's changes not followed yet: told while others were followed, or while a box
    // was open (then followed at the next tick).
    std::optional<io::FolderChanges> waiting;
    std::vector<Held> renewal; // what the renewal under way may replace
    Editor inUse = Editor::Note;
};

namespace {

constexpr Editor kEditors[] = {Editor::Note, Editor::Today, Editor::Repeat};

// Each editor's copy while typing follows what it holds now.
void followEditors(Guard& g) {
    for (const Editor e : kEditors)
        g.typing.follow(g.of(e));
}

// A weekday chosen back without loading it.
void chooseWeekdayQuietly(Form1& f, Guard& g, int index) {
    if (index < 0 || index >= f.Combo2.items().size())
        return;
    g.quiet = true;
    f.Combo2.setListIndex(index);
    g.quiet = false;
}

// Choosing another weekday when the shown one's text is not saved: Save stores the weekday shown
// so far, as its own Save would; Cancel shows it again.
bool askBeforeWeekday(Form1& f, Guard& g) {
    if (g.shared.unattended || !g.repeat.modified())
        return true;
    const int chosen = f.Combo2.listIndex();
    const auto answer =
        ask(f, g.shared, g.repeat.words() + QStringLiteral(" has changes that are not saved."),
            ui::MessageButtons::SaveDiscardCancel);
    if (answer == ui::MessageResult::Discard)
        return true;
    chooseWeekdayQuietly(f, g, g.repeat.loadedState().index);
    if (answer != ui::MessageResult::Save || !g.repeat.save())
        return false;
    chooseWeekdayQuietly(f, g, chosen);
    return true;
}

// Another batch of changes joins those not followed yet; its listing is the newer.
void join(std::optional<io::FolderChanges>& waiting, const io::FolderChanges& c) {
    if (!waiting) {
        waiting = c;
        return;
    }
    waiting->changes.insert(waiting->changes.end(), c.changes.begin(), c.changes.end());
    waiting->folder = c.folder;
    waiting->listing = c.listing;
}

// One batch of another program's changes, from the one listing it carries: the list's names,
// the red marks and the conflict copies follow names that came or went; an editor is looked at
// only when its own file is named, so no other file is opened.
void follow(Form1& f, Guard& g, const io::FolderChanges& c) {
    const bool names = c.namesChanged();
    if (names) {
        if (QDir::cleanPath(c.folder) == QDir::cleanPath(f.File1.path()))
            f.File1.refresh(c.listing);
        else
            f.File1.refresh();
        notes::MarkNoteDays(f);
        g.offers.scanConflicts(&c.listing);
    }
    for (const Editor e : kEditors)
        if (g.of(e).loadedState().active && c.touches(g.of(e).fileName()))
            g.of(e).fileChanged();
    if (names && g.offers.scheduleConflictWaiting(&c.listing)) {
        g.shared.offerPending = true;
        g.offers.keepListing(c.listing);
    }
}

void followWaiting(Form1& f, Guard& g) {
    if (f.isUnloaded() || g.busy || g.shared.asking > 0)
        return;
    g.busy = true;
    while (g.waiting && !f.isUnloaded()) {
        const io::FolderChanges c = std::move(*g.waiting);
        g.waiting.reset();
        follow(f, g, c);
    }
    g.busy = false;
    followEditors(g);
}

} // namespace

std::shared_ptr<Guard> makeGuard(Form1& f) {
    return std::make_shared<Guard>(f);
}

bool mayChooseDay(Form1& f, Guard& g, int n) {
    g.offers.lookAtStart();
    return !f.dayCell(n).caption().isEmpty() && g.note.mayReplace(true);
}

bool mayShowDay(Form1&, Guard& g) {
    g.offers.lookAtStart();
    if (!g.note.mayReplace(true))
        return false;
    // Discarded: the month's change and the click that follow take the text as answered for.
    if (g.note.modified())
        g.note.forget();
    followEditors(g);
    return true;
}

void dayChosen(Form1&, Guard& g) {
    // A day chosen is the note's editor in use.
    g.inUse = Editor::Note;
    g.note.loaded();
    followEditors(g);
    g.offers.offerNoteConflicts();
}

void beforeMonthChange(Form1&, Guard& g) {
    g.note.mayReplace(false);
    followEditors(g);
}

bool mayChooseWeekday(Form1& f, Guard& g) {
    return !g.quiet && askBeforeWeekday(f, g);
}

void weekdayChosen(Form1&, Guard& g) {
    g.repeat.loaded();
    followEditors(g);
}

bool saveEditor(Form1&, Guard& g, Editor e) {
    const bool saved = g.of(e).save();
    followEditors(g);
    return saved;
}

void saveNote(Form1& f, Guard& g) {
    const QString name = notes::selectedNoteName(f);
    if (name.isEmpty())
        return notes::Command1_Click(f);
    if (!g.note.loadedState().active || g.note.loadedState().key != name)
        g.note.loaded();
    g.note.save();
    followEditors(g);
}

void noteCleared(Form1&, Guard& g) {
    g.note.loaded();
    followEditors(g);
}

bool mayClose(Form1&, Guard& g) {
    return std::all_of(std::begin(kEditors), std::end(kEditors),
                       [&g](Editor e) { return g.of(e).mayReplace(true); });
}

bool mayImport(Form1& f, Guard& g) {
    return mayClose(f, g);
}

void afterImport(Form1& f, Guard& g) {
    for (const Editor e : kEditors)
        g.of(e).reload();
    followEditors(g);
    f.File1.refresh();
    ui::raise(f.MarkNoteDays);
}

void beforeUnload(Form1& f, Guard& g) {
    // Closed by the user, every editor's text was answered for, and its copy while typing goes.
    // Ended by the desktop or a signal, the text is kept beside its file; a copy while typing
    // stays only when that could not be done, and the next start keeps it there.
    for (const Editor e : kEditors) {
        EditorDocument& doc = g.of(e);
        const bool kept = !f.closedBySystem || !doc.modified() ||
                          doc.copyText(doc.texts()).isEmpty() || !doc.keep(doc.texts()).isEmpty();
        g.typing.end(doc, kept);
    }
}

void beforeRenewal(Form1&, Guard& g) {
    g.renewal.clear();
    for (const Editor e : kEditors)
        if (g.of(e).modified())
            g.renewal.push_back({e, g.of(e).texts(), g.of(e).loadedState()});
    g.shared.unattended = true;
}

void afterRenewal(Form1& f, Guard& g) {
    g.shared.unattended = false;
    const std::vector<Held> held = std::exchange(g.renewal, {});
    bool kept = false;
    for (const Held& h : held) {
        const bool replaced = g.of(h.e).texts() != h.t ||
                              (h.e == Editor::Note && notes::selectedNoteName(f) != h.b.key);
        if (replaced)
            kept = !g.of(h.e).keep(h.t, h.b).isEmpty() || kept;
    }
    for (const Editor e : {Editor::Today, Editor::Repeat}) {
        const bool stillHeld =
            std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.e == e; }) &&
            g.of(e).modified();
        if (!stillHeld)
            g.of(e).loaded();
    }
    if (kept)
        g.shared.offerPending = true;
    followEditors(g);
}

void afterLoad(Form1& f, Guard& g) {
    if (f.isUnloaded())
        return;
    g.today.loaded();
    g.repeat.loaded();
    g.offers.startLookDue();
}

void afterFirstPaint(Form1&, Guard& g) {
    g.offers.painted();
}

void afterTick(Form1& f, Guard& g) {
    // The copies while typing first, under an open box too: the text typed before it opened.
    followEditors(g);
    g.typing.tell(g.shared.asking == 0);
    if (g.shared.asking > 0)
        return;
    followWaiting(f, g);
    g.offers.lookAtStart();
    if (g.shared.offerPending && f.isLoaded() && !f.isUnloaded() && f.visible())
        g.offers.offerKeptCopies();
}

void dataFolderChanged(Form1& f, Guard& g, const io::FolderChanges& c) {
    if (f.isUnloaded())
        return;
    join(g.waiting, c);
    followWaiting(f, g);
}

void syncWroteFiles(Form1& f, Guard& g, const QStringList& names) {
    io::FolderChanges c;
    c.folder = f.services.dataFolder();
    c.listing = io::fileNames(c.folder);
    for (const QString& name : names) {
        const bool there = io::hasFileEntry(c.folder, name);
        c.changes.push_back(
            {there ? io::FolderChange::Kind::Added : io::FolderChange::Kind::Removed, name,
             QString()});
    }
    dataFolderChanged(f, g, c);
    // Whatever keeps the files' text (the search) hears of them as of any other writer's.
    if (f.DataFilesChanged)
        f.DataFilesChanged(names);
}

QStringList shownFiles(const Form1& f, const Guard& g) {
    QStringList files{f.dataFile(schedule::kTodayFileName), f.dataFile(schedule::kRepeatFileName),
                      f.dataFile(QStringLiteral("data.dat"))};
    if (g.note.loadedState().active)
        files.append(f.dataFile(g.note.loadedState().key));
    return files;
}

void conflictMarks(Form1&, Guard& g) {
    g.offers.markConflicts();
}

void editorInUse(Form1&, Guard& g, Editor e) {
    g.inUse = e;
}

void showEarlierVersions(Form1& f, Guard& g, std::optional<Editor> e) {
    if (f.isUnloaded())
        return;
    if (e)
        g.inUse = *e;
    showEarlierVersions(
        f, g.of(g.inUse), g.shared, [&f, &g] { return mayImport(f, g); },
        [&f, &g] { afterImport(f, g); });
    followEditors(g);
}

void settleCopies(Form1&, Guard& g) {
    g.typing.settle();
}

} // namespace program
