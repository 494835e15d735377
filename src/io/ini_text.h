#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The preferences file's text: "[section]" lines and "key=value" lines, blank lines and lines
// that start with ';' or '#' ignored. A value is known by "section/key" (a key before any
// section by its name alone).
namespace io {

using IniValues = QMap<QString, QString>;

struct IniReading {
    IniValues values;
    // A line that is none of the above, or a section or key without a name: the file is not
    // one this program wrote, and what it says is not trusted.
    bool damaged = false;
};

IniReading parseIni(const QStringList& lines);
// The lines of the values, sections in the order of their names, keys likewise.
QStringList formatIni(const IniValues& values);

} // namespace io
