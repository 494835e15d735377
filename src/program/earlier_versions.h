#pragma once

#include "program/editor_document.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

// Lists the versions of the editor's file, and restores the one the user chooses.
void showEarlierVersions(app::Form1& f, EditorDocument& doc, GuardShared& shared);

} // namespace program
