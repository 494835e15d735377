#pragma once

#include "ui/control.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {

class Window;

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size in twips that a caption takes in a font.
    virtual QSize measureText(const QString& text, const Font& font) const = 0;
};

// The answers a box offers. Besides OK and Yes/No: the questions about text that is not
// saved (Save, Discard and, where the step can be called off, Cancel), about a file another
// program changed (Replace it, Keep both) and about a kept copy (Open, Delete, Keep).
enum class MessageButtons {
    Ok,
    YesNo,
    SaveDiscardCancel,
    SaveDiscard,
    ReplaceKeepBoth,
    OpenDeleteKeep
};
enum class MessageResult {
    Ok,
    Yes,
    No,
    Save,
    Discard,
    Cancel,
    Replace,
    KeepBoth,
    Open,
    Delete,
    Keep
};

// File > Calendar Sync...'s dialog: the calendar's address, the user name and the password as
// the user leaves them, the state line of the last sync, and "Sync now".
struct SyncDialog {
    QString url;
    QString user;
    QString password;
    // Said under the password: where it is kept, or that it cannot be kept.
    QString passwordNote;
    // The state line now; the dialog asks again while it is open.
    std::function<QString()> line;
    // "Sync now" with what the fields hold.
    std::function<void(const SyncDialog&)> syncNow;
};

// One earlier version of a file as the Earlier Versions box lists it.
struct VersionRow {
    QString when;
    QString computer;
    QString firstLine;
    QString preview;
};
// What the user chose in that box: a version to restore, the undo of an import, or nothing.
struct VersionChoice {
    enum class Action { Close, Restore, UndoImport };
    Action action = Action::Close;
    int row = -1;
};

// Everything the program asks of the system besides its files.
class Services : public TextMeasurer {
public:
    virtual QDateTime now() const = 0;
    virtual QSize screenSize() const = 0; // twips
    virtual MessageResult messageBox(const QString& text, const QString& title,
                                     MessageButtons buttons) = 0;
    // The executable's folder, without a trailing separator.
    virtual QString applicationFolder() const = 0;
    // Where the program keeps its files: the application folder followed by "data", or the
    // per-user application data folder when that one cannot be written.
    virtual QString dataFolder() const = 0;
    // The data folder's state folder on this computer, made where missing: what belongs to this
    // computer alone (the copies of text while it is typed), never carried by a sync program.
    // Empty when there is none.
    virtual QString stateFolder() { return {}; }
    // The executable's file name without its extension, and its full path.
    virtual QString executableName() const = 0;
    virtual QString executablePath() const = 0;
    // Starts a program in a normal window; returns whether it started.
    virtual bool startProgram(const QString& path) = 0;
    // Keeps a window above all other windows without moving, sizing or showing it.
    virtual void makeTopmost(Window& window) = 0;
    // The user's Startup folder, empty when the system reports none.
    virtual QString startupFolder() = 0;
    // The arguments a start of the program must be given to use the same data folder (a
    // restart, the start at logon): none for the usual folder.
    virtual QStringList startArguments() const { return {}; }
    // The desktop's dialog for the name of a file to write, starting at `suggested` and showing
    // the files `filter` names ("iCalendar files (*.ics)"); empty when the user cancelled.
    virtual QString saveFileName(const QString& title, const QString& suggested,
                                 const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(suggested);
        Q_UNUSED(filter);
        return {};
    }
    // The calendar sync's dialog; whether the user left it with OK (the fields then hold what
    // was entered).
    virtual bool syncDialog(SyncDialog& dialog) {
        Q_UNUSED(dialog);
        return false;
    }
    // The box of a file's earlier versions, newest first, with a preview and "Restore", and, when
    // undoCaption is not empty, a button of that caption that undoes an import.
    virtual VersionChoice chooseVersion(const QString& title, const std::vector<VersionRow>& rows,
                                        const QString& undoCaption) {
        Q_UNUSED(title);
        Q_UNUSED(rows);
        Q_UNUSED(undoCaption);
        return {};
    }
    // The desktop's dialog for the name of a file to read, as saveFileName.
    virtual QString openFileName(const QString& title, const QString& folder,
                                 const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        return {};
    }
};

} // namespace ui
