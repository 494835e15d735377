#pragma once

#include "schedule/schedule_block.h"
#include "ui/services.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace app {
class Form1;
}

namespace program {

// The three editors: the day's note, today's schedule, the shown weekday's schedule.
enum class Editor { Note, Today, Repeat };

// What the documents share with the guard around them.
struct GuardShared {
    // While one of the guard's questions (or a Save's own boxes) is open; a change of the folder
    // then waits for the next tick rather than asking on top of it.
    int asking = 0;
    // While the program itself renews the editors (midnight) nobody is asked.
    bool unattended = false;
    // Copies were kept since they were last offered: they are offered at the next tick.
    bool offerPending = true;
};

// A box of the guard's, counted as open while it is.
ui::MessageResult ask(app::Form1& f, GuardShared& shared, const QString& text,
                      ui::MessageButtons buttons);

// The day a note name stands for (the century of the calendar's years); invalid for a name
// that is no note name.
QDate noteDate(const QString& name);
// The words the questions use for a day: "16 August 2004".
QString dayWords(const QDate& day);
// A note's day in those words, or its name when it stands for no day.
QString noteWords(const QString& name);

// A weekday's section as the bytes of a repeat.sch hold it; nothing when it cannot be read.
std::optional<schedule::Columns> weekdaySection(const app::Form1& f, const QByteArray& bytes,
                                                const QString& weekday);

// Keeps text beside its file: the first free recovery copy's name, or one that holds the same.
// Returns the copy's name, empty when it could not be written.
QString keepCopy(app::Form1& f, const QString& file, const QString& text);

// One editor of the main window as a document: what it was loaded with (the day or weekday it
// shows, its texts and its file's bytes then), whether it is modified since, the question before
// a step replaces it, its reload from the file, and its Save.
class EditorDocument final {
public:
    // What the editor showed when it was last loaded or saved, and what its file held then.
    struct Loaded {
        bool active = false;
        QString key;      // the note name, today's date text or the weekday
        int index = -1;   // the weekday's place in Combo2
        QString a, b;     // the editor's texts
        QByteArray disk;  // the file's bytes; null for no file
        QByteArray told;  // a state of the file the user was already told of
        QString fromCopy; // the recovery copy the text was opened from, removed once it is saved
    };

    EditorDocument(app::Form1& f, Editor e, GuardShared& shared) : f_(f), e_(e), shared_(shared) {}

    Editor editor() const { return e_; }
    const Loaded& loadedState() const { return loaded_; }
    // The editor's texts as they stand (a note's in the first).
    std::pair<QString, QString> texts() const;
    // The file the editor shows, by name.
    QString fileName() const;
    // How the questions name the editor's text: "The note for 16 August 2004".
    QString words() const;

    // What the editor shows now is what it was loaded with: after a load or a Save. A Save that
    // knows the bytes it wrote gives them, and the file is not read again.
    void loaded(std::optional<QByteArray> written = std::nullopt);
    // No longer followed (the text was asked about and the step went on).
    void forget() { loaded_.active = false; }
    // The recovery copy the text now shown was opened from.
    void openedFrom(const QString& copy) { loaded_.fromCopy = copy; }

    // Whether the editor holds text that differs from what it was loaded with.
    bool modified() const;
    // What the file holds now, read as the editors read it: null for no file.
    QByteArray disk() const;
    // Whether another program changed the file since the editor was loaded.
    bool changedOnDisk(const QByteArray& now) const;

    // Asks before a step replaces the editor's unsaved text: Save, Discard and (cancellable)
    // Cancel; whether the step may go on. A step that cannot be called off goes on whatever was
    // answered: text the user wanted saved and that could not be is kept beside its file.
    bool mayReplace(bool cancellable);
    // Loads what the file now holds, as a start would show it, and never writes: a removed
    // file shows what a missing one gives.
    void reload();
    // The part's own Save, asking first when another program changed the file since it was
    // loaded (keeping both versions ends it); whether the text is now in its file.
    bool save();
    // Another program changed the file: reloaded when nothing is unsaved, otherwise the user is
    // asked, once for each state of the file.
    void fileChanged();
    // Keeps texts beside the file the editor showed when it was loaded as `as`; the copy's name,
    // empty when there was nothing to keep or it could not be written.
    QString keep(const std::pair<QString, QString>& t, const Loaded& as) const;
    QString keep(const std::pair<QString, QString>& t) const { return keep(t, loaded_); }
    // The text a copy of texts holds, as the editor was loaded as `as` (a note's lines, or a
    // schedule's with what it was for); empty when there is nothing to keep.
    QString copyText(const std::pair<QString, QString>& t, const Loaded& as) const;
    QString copyText(const std::pair<QString, QString>& t) const { return copyText(t, loaded_); }

private:
    bool ownSave(bool read, QByteArray* written);

    app::Form1& f_;
    const Editor e_;
    GuardShared& shared_;
    Loaded loaded_;
};

} // namespace program
