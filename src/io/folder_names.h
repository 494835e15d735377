#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace io {

// The names of the entries of a folder that are neither folders nor links (regular and special
// files alike), hidden ones too, in no particular order, in UTF-8 and each
// followed by a NUL (which no name holds). Empty for a folder that cannot be read. Only the
// names are read: no sorting, no file information and no string per entry, so a folder of many
// thousand notes lists in a few milliseconds.
QByteArray fileNames(const QString& folder);

// Hands each name of a fileNames listing to each, in the listing's order.
template <typename Each> void forEachName(const QByteArray& listing, Each each) {
    for (qsizetype at = 0; at < listing.size();) {
        qsizetype end = listing.indexOf('\0', at);
        if (end < 0)
            end = listing.size();
        each(QByteArrayView(listing.constData() + at, end - at));
        at = end + 1;
    }
}

// A listed name as text to show: bytes that are not UTF-8 (a name made under another encoding)
// are written as \xHH, so the name stays readable and tells what it holds.
QString shownName(QByteArrayView name);
// Whether a listed name is one that text gives back byte for byte.
bool nameIsText(QByteArrayView name);

// Removes the file a listing names by its bytes, even one whose name is not UTF-8; never a
// folder. Returns whether it is gone.
bool removeListedFile(const QString& folder, QByteArrayView name);

// Whether a name may be the name of one entry of a folder: not empty, no '/', neither "." nor
// "..".
bool isEntryName(const QString& name);

// Whether fileNames(folder) would hold name: one look at a single entry. The listing and this
// look are written per system (folder_names_posix.cpp, folder_names_windows.cpp).
bool hasFileEntry(const QString& folder, const QString& name);

} // namespace io
