#pragma once

#include "program/editor_document.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace app {
class Form1;
}

// Earlier Versions...: the versions the history keeps of the file an editor shows, listed with
// their times, computers and first lines, one of them previewed, and restored into the editor
// as an unsaved edit, which the editor's Save then stores (keeping the text it replaces as a
// version in turn).
namespace program {

// The editor's texts a version's bytes give (a note's text, or the activity and time columns of
// today's schedule or of the shown weekday); nothing when the bytes cannot be read as such.
std::optional<std::pair<QString, QString>> versionTexts(const app::Form1& f, Editor e,
                                                        const QByteArray& bytes);

// What one import did to one file of the data folder: replaced it (its text before kept as the
// version named), made it new, or replaced it without a version (none could be kept).
struct ImportChange {
    enum class Kind { Replaced, Made, NotKept };
    QString file;
    Kind kind = Kind::Replaced;
    QString version; // the version's name in the file's history folder
};
// The record of one import, kept in the history folder beside the files' folders as
// import-YYYYMMDD-HHMMSS-<computer>.txt: the calendar file's name, then a line per file.
struct ImportRecord {
    QString path;
    QString source;
    std::vector<ImportChange> changes;
};
// Writes the record of an import that changed files (nothing when it changed none); a failure
// leaves the import as it is, only without its undo.
void recordImport(app::Form1& f, const QString& source, const std::vector<ImportChange>& changes);
// The newest import that changed the file and was not undone since.
std::optional<ImportRecord> lastImportOf(const app::Form1& f, const QString& fileName);
// Puts every file the import changed back as it was before it: the replaced ones from their
// versions, the new ones removed; each file's text until now is kept as a version first. The
// record goes, and a box tells what was done.
void undoImport(app::Form1& f, const ImportRecord& record);

// Lists the versions of the editor's file, and restores the one the user chooses; offers the
// undo of the newest import that changed it, asking first (mayUndo, the guard's question about
// every editor) and bringing the editors up to date after (afterUndo).
void showEarlierVersions(app::Form1& f, EditorDocument& doc, GuardShared& shared,
                         const std::function<bool()>& mayUndo,
                         const std::function<void()>& afterUndo);

} // namespace program
