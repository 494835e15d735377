#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// What this computer knows of the calendar on the server since the last sync: for each UID the
// resource's address, its ETag and the hash of what it meant when last sent or received, and
// the collection's sync token. Kept in the data folder's state folder, never in the data folder.
namespace caldav {

struct Entry {
    QString href;
    QByteArray etag;
    QByteArray hash;
    // An event made elsewhere, taken into a note or a schedule here: no file of the folder
    // stands for it alone.
    bool foreign = false;
    bool operator==(const Entry&) const = default;
};

struct State {
    // The collection the entries are of; another address starts afresh.
    QString collection;
    QString token;
    QString ctag;
    QMap<QString, Entry> entries;
    // An event of the folder that stands for one the server already held (a note written here
    // from another folder's event): sent under that event's UID, so it is never doubled.
    QMap<QString, QString> links;
    // What the last sync said, for the dialog's state line.
    QString lastLine;
    bool operator==(const State&) const = default;

    QByteArray toBytes() const;
    // Nothing for bytes that are no state file.
    static std::optional<State> fromBytes(const QByteArray& bytes);
};

// The state file's name in the state folder.
inline const QString kStateFileName = QStringLiteral("calendar-sync.json");

} // namespace caldav
