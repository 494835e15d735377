#pragma once

#include <QString>
#include <QStringList>

namespace io {

// The names of the entries of a folder that are not folders (files, links to files, special
// files and broken links alike), hidden ones too, in no particular order. Empty for a folder
// that cannot be read. Only the names are read: no sorting and no file information per entry,
// so a folder of many thousand notes lists in a few milliseconds.
QStringList fileNames(const QString& folder);
// The same names in UTF-8, each followed by a NUL (which no name holds): the listing without a
// string made per name, for a folder of many notes.
QByteArray fileNamesRaw(const QString& folder);

} // namespace io
