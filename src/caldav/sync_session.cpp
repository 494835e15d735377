/*
 * Brings a folder's events and a calendar collection into line in one pass, from a listing, the
 * entries of the last sync and a hash of each body's meaning. It fetches the bodies whose ETag is
 * new, decides per UID, and has a guard count the planned deletions before anything is written to
 * the server. Updates and deletions go out with the ETag last known, so a resource that changed
 * meanwhile is refused with 412 and handled on its own. The state is edited inside the outcome, so
 * a sync cut short still returns what it got done.
 */
#include "caldav/sync_session.h"

#include <QCryptographicHash>
#include <QSet>

namespace caldav {
namespace {

// A server resource fetched in this sync. The hash is that of its meaning, not of its bytes; the
// body is kept for a take, a conflict copy or the merge.
struct ServerNow {
    QString href;
    QByteArray etag;
    QByteArray hash;
    QByteArray body;
};

enum class Write { New, Update, Delete };
// Writes are planned first and sent later, so that the guard can count the deletions among them.
// An empty ifMatch goes with a new resource.
struct PlannedWrite {
    Write kind;
    QString uid;
    QString href;
    QByteArray ifMatch;
};

} // namespace

QString newHref(const QString& collection, const QString& uid) {
    QString base = collection;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The name depends on the UID alone, so two computers that share a folder pick the same
    // address for the same event, and the second PUT meets a 412 instead of making a duplicate.
    // SHA-256 gives 64 hex digits, of which 32 are kept.
    const QByteArray hash = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256);
    return base + QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".ics");
}

SyncOutcome synchronize(Client& client, const SyncInput& input, const MeaningOf& meaning,
                        const Merge& merge) {
    SyncOutcome out;
    out.state = input.state;
    State& state = out.state;
    if (state.collection != client.collection()) {
        // Another calendar: nothing known of this one.
        state = State{};
        // With no entries, an event missing on one side cannot be mistaken for a deleted one, and
        // the empty token makes the server list everything.
        state.collection = client.collection();
    }

    // 1. What changed on the server.
    Failure failure;
    std::optional<Listing> listing = client.changes(state.token, failure);
    // Both fallbacks can run in turn: a refused token leads to a full sync-collection, and if that
    // proves unsupported, to the plain PROPFIND listing.
    if (!listing && failure.tokenRefused)
        listing = client.changes(QString(), failure);
    if (!listing && failure.unsupported)
        listing = client.everything(failure);
    if (!listing) {
        out.failure = failure;
        return out;
    }
    // Whether the server's copy already says what the local one does: the same meaning, or one
    // the local copy merged into it leaves as it is (what others added stays in both).
    const auto same = [&](const QByteArray& serverBody, const QByteArray& serverHash,
                          const LocalItem& local) {
        if (serverHash == local.hash)
            return true;
        if (!merge)
            return false;
        // If merging the local fields into the server's body leaves its meaning hash unchanged,
        // the local copy has nothing to add, even though the two hashes differ.
        const auto m = meaning(merge(serverBody, local.body));
        return m && m->hash == serverHash;
    };
    QMap<QString, QString> uidOfHref;
    for (auto it = state.entries.cbegin(); it != state.entries.cend(); ++it)
        uidOfHref.insert(it->href, it.key());

    QStringList toFetch;
    for (auto it = listing->etags.cbegin(); it != listing->etags.cend(); ++it) {
        const QString uid = uidOfHref.value(it.key());
        // An address not seen before yields an empty UID and is fetched. A known one is fetched
        // only when its ETag differs, so what this program wrote last time is skipped if the
        // server gave its ETag then.
        if (uid.isEmpty() || state.entries.value(uid).etag != it.value())
            toFetch.append(it.key());
    }
    QSet<QString> goneThere;
    if (listing->complete) {
        // A full listing names no removals, so an entry whose address is absent from it is taken
        // as deleted.
        for (auto it = state.entries.cbegin(); it != state.entries.cend(); ++it)
            if (!listing->etags.contains(it->href))
                goneThere.insert(it.key());
    } else {
        for (const QString& href : listing->removed)
            if (uidOfHref.contains(href))
                goneThere.insert(uidOfHref.value(href));
    }
    QMap<QString, ServerNow> changedThere;
    if (!toFetch.isEmpty()) {
        auto fetched = client.fetch(toFetch, failure);
        if (!fetched) {
            out.failure = failure;
            return out;
        }
        for (auto it = fetched->cbegin(); it != fetched->cend(); ++it) {
            const auto m = meaning(it->body);
            if (!m || m.value().uid.isEmpty())
                continue; // no event of ours to take: left as it stands on the server
            const QString known = uidOfHref.value(it.key());
            // Compares by address: the same resource now carries a different UID.
            if (!known.isEmpty() && known != m->uid) {
                // The resource now holds another event: the one it held is gone.
                goneThere.insert(known);
            }
            // An event moved from a.ics to b.ics passes this test when a.ics is already marked as
            // gone; if a.ics still stands, b.ics is ignored.
            if (state.entries.contains(m->uid) && state.entries.value(m->uid).href != it.key() &&
                !goneThere.contains(m->uid))
                continue; // a second resource of a UID already known: the known one stands
            changedThere.insert(m->uid, {it.key(), it->etag, m->hash, it->body});
        }
        // A listed resource that vanished before it could be fetched counts as gone.
        for (const QString& href : toFetch)
            if (!fetched->contains(href) && uidOfHref.contains(href))
                goneThere.insert(uidOfHref.value(href));
    }
    // A UID found at a new address was moved, not deleted. Without this step the decisions would
    // see it as changed and gone at once.
    for (const QString& uid : changedThere.keys())
        goneThere.remove(uid);

    // 2. The decisions, per UID.
    QList<PlannedWrite> writes;
    QList<Taken> removeHere;
    QSet<QString> uids;
    for (const QString& uid : input.local.keys())
        uids.insert(uid);
    for (const QString& uid : state.entries.keys())
        uids.insert(uid);
    for (const QString& uid : changedThere.keys())
        uids.insert(uid);
    // The order of a QSet is not fixed, so sorting gives decisions and writes the same order in
    // each run.
    QList<QString> ordered(uids.begin(), uids.end());
    std::sort(ordered.begin(), ordered.end());
    for (const QString& uid : ordered) {
        const bool known = state.entries.contains(uid);
        const Entry entry = state.entries.value(uid);
        const bool here = input.local.contains(uid);
        const LocalItem local = input.local.value(uid);
        // Once an event is known, its entry decides, because an ended series turns foreign
        // although its UID keeps this folder's suffix.
        const bool foreign = known ? entry.foreign : !uid.endsWith(input.ownSuffix);
        const bool serverChanged = changedThere.contains(uid);
        const ServerNow there = changedThere.value(uid);
        const bool serverGone = goneThere.contains(uid);
        if (!known) {
            if (here && serverChanged) {
                if (same(there.body, there.hash, local)) {
                    state.entries.insert(uid, {there.href, there.etag, local.hash, false});
                } else {
                    // Found on both sides at the first sync: both are kept, the folder's file
                    // stays, and its next save goes to the server.
                    out.conflicts.append({uid, there.body, false, true});
                    // Storing the local hash beside the server's ETag makes the folder's file look
                    // unchanged, so nothing is sent now. A later edit gives another hash and goes
                    // out as an update over that ETag.
                    state.entries.insert(uid, {there.href, there.etag, local.hash, false});
                }
            } else if (here) {
                writes.append({Write::New, uid, newHref(client.collection(), uid), {}});
            } else if (serverChanged) {
                out.take.append({uid, there.body, foreign, false});
                state.entries.insert(uid, {there.href, there.etag, there.hash, foreign});
                ++out.received;
            }
            continue;
        }
        // Absence from the folder counts as a local change, namely a deletion. Foreign entries are
        // exempt, so they are never updated or deleted on the server from here.
        const bool localChanged = !entry.foreign && (!here || local.hash != entry.hash);
        if (serverChanged && there.hash == entry.hash) {
            // A new ETag of the same meaning: taken silently.
            state.entries[uid].etag = there.etag;
            // The address is taken too, since the event may have moved without a change of
            // meaning.
            state.entries[uid].href = there.href;
        }
        const bool changedThereInMeaning = serverChanged && there.hash != entry.hash;
        if (!localChanged && !changedThereInMeaning && !serverGone)
            continue;
        if (localChanged && here && changedThereInMeaning) {
            if (same(there.body, there.hash, local)) {
                state.entries[uid] = {there.href, there.etag, local.hash, false};
            } else {
                out.conflicts.append({uid, there.body, false, false});
                state.entries[uid] = {there.href, there.etag, local.hash, false};
            }
        } else if (localChanged && here && serverGone) {
            // Deleted there, changed here: the change is kept, as a new event.
            state.entries.remove(uid);
            // With its entry removed, the event counts as unknown. Should this PUT fail, the next
            // sync finds it only here and plans it as new again.
            writes.append({Write::New, uid, newHref(client.collection(), uid), {}});
        } else if (localChanged && here) {
            // Reads the state rather than the copy in entry, which still holds the old ETag and
            // address if a silent change was taken above.
            writes.append(
                {Write::Update, uid, state.entries.value(uid).href, state.entries.value(uid).etag});
        } else if (localChanged && !here && changedThereInMeaning) {
            // Deleted here, changed there: the change comes back.
            out.take.append({uid, there.body, entry.foreign, false});
            state.entries[uid] = {there.href, there.etag, there.hash, entry.foreign};
            ++out.received;
        } else if (localChanged && !here && serverGone) {
            // Gone on both sides: only the entry is left to forget.
            state.entries.remove(uid);
        } else if (localChanged && !here) {
            writes.append({Write::Delete, uid, entry.href, entry.etag});
        } else if (changedThereInMeaning) {
            out.take.append({uid, there.body, entry.foreign, false});
            state.entries[uid] = {there.href, there.etag, there.hash, entry.foreign};
            ++out.received;
        } else if (serverGone) {
            // The entry stays for now, because the guard may still hold this removal.
            removeHere.append({uid, {}, entry.foreign, false});
        }
    }

    // 3. The guard: no sync deletes in bulk, nor everything, on either side, unasked.
    const qsizetype known =
        input.state.collection == client.collection() ? input.state.entries.size() : 0;
    // Counts against the entries known before this sync. With 50 known, 20 deletions pass and 21
    // are held; with 3 known, 2 pass and 3 are held, as that would empty the calendar.
    const auto bulk = [&](qsizetype n) { return n > kMaxDeletions || (n > 0 && n >= known); };
    qsizetype deletionsThere = 0;
    for (const PlannedWrite& w : writes)
        deletionsThere += w.kind == Write::Delete;
    if (!input.deletionsConfirmed && bulk(deletionsThere)) {
        out.held = QStringLiteral("%1 events deleted here were not deleted on the server")
                       .arg(deletionsThere);
        // The entries stay in the state, so the same deletions are planned again at the next sync,
        // until the user confirms or the events are back.
        writes.erase(std::remove_if(writes.begin(), writes.end(),
                                    [](const PlannedWrite& w) { return w.kind == Write::Delete; }),
                     writes.end());
    }
    if (!input.deletionsConfirmed && bulk(removeHere.size())) {
        const QString words =
            QStringLiteral("%1 events deleted on the server were not deleted here")
                .arg(removeHere.size());
        out.held = out.held.isEmpty() ? words : out.held + QStringLiteral("; ") + words;
        removeHere.clear();
    } else {
        for (const Taken& t : removeHere) {
            state.entries.remove(t.uid);
            out.remove.append(t);
            ++out.received;
        }
    }

    // 4. The server's current copies of what is updated, for the merge.
    QMap<QString, QByteArray> current;
    if (merge) {
        QStringList hrefs;
        for (const PlannedWrite& w : writes)
            if (w.kind == Write::Update)
                hrefs.append(w.href);
        // A body already fetched in step 1 is used again, which saves a request. This happens when
        // the server's copy got a new ETag but kept its meaning.
        for (const QString& href : hrefs)
            if (changedThere.contains(uidOfHref.value(href)))
                current.insert(href, changedThere.value(uidOfHref.value(href)).body);
        hrefs.erase(std::remove_if(hrefs.begin(), hrefs.end(),
                                   [&](const QString& h) { return current.contains(h); }),
                    hrefs.end());
        if (!hrefs.isEmpty()) {
            auto fetched = client.fetch(hrefs, failure);
            // Nothing has been written to the server yet. The events taken so far are returned
            // with the entries that match them, and the token stays the old one.
            if (!fetched) {
                out.failure = failure;
                return out;
            }
            for (auto it = fetched->cbegin(); it != fetched->cend(); ++it)
                current.insert(it.key(), it->body);
        }
    }

    // 5. The writes, one by one; each done is in the state at once.
    for (const PlannedWrite& w : writes) {
        const LocalItem local = input.local.value(w.uid);
        // Cleared for each write, since the status is read below and a 412 left from an earlier
        // write would mislead it.
        failure = Failure{};
        if (w.kind == Write::Delete) {
            std::optional<QByteArray> ended;
            if (input.endSeries) {
                auto fetched = client.fetch({w.href}, failure);
                if (!fetched) {
                    out.failure = failure;
                    break;
                }
                // If the resource is already gone, ended stays empty and the plain DELETE below
                // runs, which counts a missing resource as deleted.
                if (fetched->contains(w.href))
                    ended = input.endSeries(w.uid, fetched->value(w.href).body);
            }
            if (ended) {
                // A failed PUT falls through to the status check below; it does not turn into a
                // DELETE.
                if (const auto tag = client.put(w.href, *ended, w.ifMatch, failure)) {
                    // Kept on the server, no longer the folder's: never deleted for missing here.
                    const auto m = meaning(*ended);
                    state.entries[w.uid] = {w.href, *tag, m ? m->hash : QByteArray(), true};
                    ++out.sent;
                    continue;
                }
            } else if (client.remove(w.href, w.ifMatch, failure)) {
                state.entries.remove(w.uid);
                ++out.deletedThere;
                ++out.sent;
                continue;
            }
        } else {
            QByteArray body = local.body;
            // The PUT still carries the ETag from the plan, so a copy that changed after that is
            // refused, not overwritten. Without a current copy the local body goes out unmerged.
            if (w.kind == Write::Update && merge && current.contains(w.href))
                body = merge(current.value(w.href), local.body);
            if (const auto tag = client.put(w.href, body, w.ifMatch, failure)) {
                // Keeps the hash of the folder's version, not of the merged body, because the next
                // sync compares the folder against it. An empty tag only means the resource is
                // fetched again.
                state.entries[w.uid] = {w.href, *tag, local.hash, false};
                ++out.sent;
                continue;
            }
        }
        // Any other failure ends the loop. Writes already done are recorded, and the rest are
        // planned again next time because their entries were not touched.
        if (failure.status != 412) {
            out.failure = failure;
            break;
        }
        // Changed there meanwhile, or made there by another computer of this folder.
        auto fetched = client.fetch({w.href}, failure);
        if (!fetched) {
            out.failure = failure;
            break;
        }
        if (!fetched->contains(w.href))
            continue; // gone meanwhile: the next sync sees it again
        const Fetched f = fetched->value(w.href);
        const auto m = meaning(f.body);
        // Typical for an event that another computer created at the same address: the meaning
        // agrees, so its ETag is adopted and nothing is sent.
        if (w.kind != Write::Delete && m && same(f.body, m->hash, local)) {
            state.entries[w.uid] = {w.href, f.etag, local.hash, false};
        } else if (w.kind == Write::Delete) {
            // The deletion rested on an older version, so the newer one comes back into the folder
            // instead of being lost.
            out.take.append({w.uid, f.body, false, false});
            state.entries[w.uid] = {w.href, f.etag, m ? m->hash : QByteArray(), false};
            ++out.received;
        } else {
            out.conflicts.append({w.uid, f.body, false, false});
            // The server's ETag is recorded with the local hash, so the conflict is reported once
            // and the next local edit can be sent over this version.
            state.entries[w.uid] = {w.href, f.etag, local.hash, false};
        }
    }
    if (!out.failure) {
        // Moves on only after a sync without failure. Otherwise the next one asks from the old
        // token and sees the same changes again; those already recorded match by ETag and are not
        // fetched twice.
        state.token = listing->token;
    }
    return out;
}

} // namespace caldav
