#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

namespace io {

// One change of a folder's files, by name inside the folder.
struct FolderChange {
    enum class Kind { Added, Changed, Removed, Renamed };
    Kind kind = Kind::Changed;
    QString name;
    QString from; // the old name of a rename; the entry at name, if any, was replaced
    friend bool operator==(const FolderChange&, const FolderChange&) = default;
};

// What another program changed in a folder over one short while, and the folder's names as they
// were read once for it (in io::fileNames' form), which whatever follows the change shares.
struct FolderChanges {
    QString folder;
    std::vector<FolderChange> changes;
    QByteArray listing;

    // Whether a name came, went or was replaced (a rename names both of its names).
    bool touches(const QString& name) const {
        return std::any_of(changes.begin(), changes.end(), [&name](const FolderChange& c) {
            return c.name == name || (c.kind == FolderChange::Kind::Renamed && c.from == name);
        });
    }
    // Whether the folder's names changed, rather than only what some of its files hold.
    bool namesChanged() const {
        return std::any_of(changes.begin(), changes.end(), [](const FolderChange& c) {
            return c.kind != FolderChange::Kind::Changed;
        });
    }
};

} // namespace io
