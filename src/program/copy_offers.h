#pragma once

#include "program/editor_document.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace app {
class Form1;
}

namespace program {

// The recovery copies of unsaved text and the conflict copies sync programs leave, found in the
// data folder and offered: each once a run, to be opened in its editor (asking first about the
// editor's own unsaved text), deleted or kept for later. The days whose note has a conflict copy
// carry a mark, over every cell that can hold a day. Their names are kept_copies.h's.
class CopyOffers final {
public:
    CopyOffers(app::Form1& f, GuardShared& shared, EditorDocument& note, EditorDocument& today,
               EditorDocument& repeat)
        : f_(f), shared_(shared), note_(note), today_(today), repeat_(repeat) {}

    // The notes' conflict copies read anew from the folder (or from a listing handed in, so
    // that one start reads it once), and their marks.
    void scanConflicts(const QByteArray* listing = nullptr);
    // The marks of the shown month's days from the conflict copies last read.
    void markConflicts();
    // Offers every recovery copy and every conflict copy of a schedule not offered yet.
    void offerKeptCopies(const QByteArray* listing = nullptr);
    // Offers the conflict copies of the note just chosen.
    void offerNoteConflicts();
    // Whether a conflict copy of a schedule waits to be offered (from a listing handed in).
    bool scheduleConflictWaiting(const QByteArray* listing = nullptr) const;
    // The listing of a change of the folder, which the next offer of kept copies takes in place
    // of a listing of its own unless the program wrote a file since.
    void keepListing(const QByteArray& listing);

    // The start's look for copies: the conflicts' marks, and the copies offered when the main
    // window is shown. It reads the whole folder, so it runs after the first paint, and before
    // any step that needs it (a tick, a day chosen): due once Load has run, run at once if the
    // window was painted while Load still ran (under a box), and only once.
    void startLookDue();
    void painted();
    void lookAtStart();
    // Runs at the start's look before the folder is read (the copies an earlier run left
    // elsewhere are kept in the data folder then).
    std::function<void()> beforeLook;

private:
    enum class Opened { Yes, Refused, Failed };
    void offer(const QString& name, const QString& file, bool recovery);
    Opened openCopy(const QString& name, const QString& file, bool recovery);
    bool showNoteDay(const QString& name);

    app::Form1& f_;
    GuardShared& shared_;
    EditorDocument& note_;
    EditorDocument& today_;
    EditorDocument& repeat_;
    QSet<QString> offered_;
    QStringList conflicts_; // conflict copies of notes in the data folder
    QByteArray keptListing_;
    std::uint64_t keptAt_ = 0; // io::ownWriteCount() when the listing was read
    // The bytes of the copies' names that are not UTF-8, by the name as shown.
    QHash<QString, QByteArray> rawNames_;
    bool startLookDue_ = false;
    bool painted_ = false;
};

} // namespace program
