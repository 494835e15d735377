#pragma once

#include <QString>

class Form1;
namespace io {
class LineReader;
}

// The settings file data.dat: twelve lines written from the controls at shut-down, read and
// applied to the same controls at start-up.
namespace settings {

inline const QString kFileName = QStringLiteral("data.dat");

// The file's text as shut-down writes it from the window's state.
QString fileText(const Form1& f);
// The file written when there is none.
QString defaultFileText();

// Reads the twelve lines one by one and applies each before the next is read. Throws
// FileError: 62 for a missing line, 13 for a line 1 to 3 or 10 that is no number, 380 for a
// line 10 outside -1 to 6.
void apply(Form1& f, io::LineReader& reader);
// Reads the lines as apply does without applying anything: whether a file can be read back.
void check(io::LineReader& reader);

} // namespace settings
