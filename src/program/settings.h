#pragma once

#include <QString>

namespace app {
class Form1;
}
namespace io {
class LineReader;
}

// The settings file data.dat: twelve lines written from the controls at shut-down, read and
// applied to the same controls at start-up.
namespace program {

inline const QString kSettingsFileName = QStringLiteral("data.dat");

// The file's text as shut-down writes it from the window's state.
QString settingsText(const app::Form1& f);
// The file written when there is none.
QString defaultSettingsText();

// Reads the twelve lines one by one and applies each before the next is read. Throws
// io::FileError: 62 for a missing line, 13 for a line 1 to 3 or 10 that is no number, 380 for
// a line 10 outside the font list.
void applySettings(app::Form1& f, io::LineReader& reader);
// Reads and checks the lines as applySettings does without applying anything: whether a file
// can be read back.
void checkSettings(io::LineReader& reader);

} // namespace program
