#pragma once

#include "caldav/protocol.h"
#include "caldav/sync_state.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// One sync of the folder's events with a calendar collection: what changed on either side
// since the last sync is found, sent or taken, and what changed on both is kept twice. It never
// loses a version: every one that existed is in the folder, in a conflict copy or on the server.
namespace caldav {

// An event of the folder as it now stands: the body to send, and its meaning's hash.
struct LocalItem {
    QByteArray body;
    QByteArray hash;
};

// What a body means: its UID and the hash of its mapped fields, which two bodies of one
// meaning share whatever their bytes. Nothing for a body that is no event.
struct Meaning {
    QString uid;
    QByteArray hash;
};
using MeaningOf = std::function<std::optional<Meaning>(const QByteArray& body)>;
// The body to send for an update: the local body's mapped fields merged into the server's
// current copy, which keeps everything else. Without one the local body is sent as it is.
using Merge = std::function<QByteArray(const QByteArray& server, const QByteArray& local)>;

struct SyncInput {
    QMap<QString, LocalItem> local;
    State state;
    // UIDs that end so are this folder's own events; any other is taken into a note or a
    // schedule.
    QString ownSuffix;
    // The user was asked and agreed to a deletion the guard held.
    bool deletionsConfirmed = false;
    // A series removed here is ended rather than deleted, so past weeks elsewhere keep what was
    // planned then: the server's copy ended (UNTIL its last past occurrence), or nothing to
    // delete it.
    std::function<std::optional<QByteArray>(const QString& uid, const QByteArray& server)>
        endSeries;
};

// A server's event the folder must take.
struct Taken {
    QString uid;
    QByteArray body;
    bool foreign = false;
    // The first sync found the event on both sides with two meanings: both are kept.
    bool keptBoth = false;
};

struct SyncOutcome {
    State state;
    // To write into the folder (the server changed, the folder did not).
    QList<Taken> take;
    // To remove from the folder (deleted on the server, unchanged here).
    QList<Taken> remove;
    // Changed on both sides: the server's version, kept beside the folder's file.
    QList<Taken> conflicts;
    int sent = 0;
    int received = 0;
    int deletedThere = 0;
    // Deletions the guard held, and why.
    QString held;
    std::optional<Failure> failure;
};

// More deletions than this on one side in one sync are held until the user agrees.
inline constexpr int kMaxDeletions = 20;

// The address a new event gets: the hash of its UID in the collection.
QString newHref(const QString& collection, const QString& uid);

SyncOutcome synchronize(Client& client, const SyncInput& input, const MeaningOf& meaning,
                        const Merge& merge = {});

} // namespace caldav
