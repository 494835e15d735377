#include "platform/folder_watcher.h"

#include "io/file_stamp.h"
#include "io/own_writes.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

using io::FolderChange;
using Kind = io::FolderChange::Kind;
using Snapshot = FolderWatcher::Snapshot;

// Changes that go on are told this often all the same.
constexpr qint64 kLongestWait = 2000;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 29);
}

std::uint64_t printOf(const io::FileStamp& s) {
    std::uint64_t h = mix(0, s.device);
    h = mix(h, s.file);
    h = mix(h, std::uint64_t(s.size));
    return mix(h, std::uint64_t(s.modified));
}

Snapshot snapshotFrom(io::StampedNames listed) {
    Snapshot s;
    s.listing = std::move(listed.names);
    s.entries.reserve(listed.stamps.size());
    std::size_t i = 0;
    for (qsizetype at = 0; at < s.listing.size() && i < listed.stamps.size(); ++i) {
        const qsizetype end = s.listing.indexOf('\0', at);
        const io::FileStamp& stamp = listed.stamps[i];
        s.entries.push_back(
            {std::uint32_t(at), std::uint32_t(end - at), printOf(stamp), stamp.identified});
        at = end + 1;
    }
    return s;
}

Snapshot snapshotOf(const QString& folder) {
    return snapshotFrom(io::stampedNames(folder));
}

QByteArrayView nameAt(const Snapshot& s, const Snapshot::Entry& e) {
    return QByteArrayView(s.listing.constData() + e.at, e.length);
}

QString text(QByteArrayView name) {
    return QString::fromUtf8(name.data(), name.size());
}

// A snapshot's entries by name, sorted once and kept with it for the next comparison.
const std::vector<std::uint32_t>& byName(const Snapshot& s) {
    if (s.byName.size() == s.entries.size())
        return s.byName;
    s.byName.resize(s.entries.size());
    for (std::uint32_t k = 0; k < s.byName.size(); ++k)
        s.byName[k] = k;
    std::sort(s.byName.begin(), s.byName.end(), [&s](std::uint32_t a, std::uint32_t b) {
        return nameAt(s, s.entries[a]) < nameAt(s, s.entries[b]);
    });
    return s.byName;
}

// What differs from one listing to the next. A name whose new entry is the very file a name
// that went had (the same stamp) was renamed.
std::vector<FolderChange> differences(const Snapshot& was, const Snapshot& now) {
    std::vector<FolderChange> changes;
    // The same names in the same order, as a folder lists again when only what its files hold
    // changed: compared entry by entry, without sorting.
    if (was.listing == now.listing && was.entries.size() == now.entries.size()) {
        for (std::size_t k = 0; k < now.entries.size(); ++k)
            if (was.entries[k].print != now.entries[k].print)
                changes.push_back({Kind::Changed, text(nameAt(now, now.entries[k])), {}});
        return changes;
    }
    std::vector<const Snapshot::Entry*> before, after;
    for (const std::uint32_t k : byName(was))
        before.push_back(&was.entries[k]);
    for (const std::uint32_t k : byName(now))
        after.push_back(&now.entries[k]);
    std::vector<const Snapshot::Entry*> gone;
    struct Came {
        const Snapshot::Entry* e;
        bool replaced;
    };
    std::vector<Came> came;
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() ||
            (i < before.size() && nameAt(was, *before[i]) < nameAt(now, *after[j]))) {
            gone.push_back(before[i++]);
        } else if (i == before.size() || nameAt(now, *after[j]) < nameAt(was, *before[i])) {
            came.push_back({after[j++], false});
        } else {
            if (before[i]->print != after[j]->print)
                came.push_back({after[j], true});
            ++i;
            ++j;
        }
    }
    std::unordered_multimap<std::uint64_t, std::size_t> goneByPrint;
    for (std::size_t k = 0; k < gone.size(); ++k)
        if (gone[k]->identified)
            goneByPrint.emplace(gone[k]->print, k);
    std::vector<bool> renamed(gone.size(), false);
    for (const Came& c : came) {
        const QString name = text(nameAt(now, *c.e));
        const auto from = c.e->identified ? goneByPrint.find(c.e->print) : goneByPrint.end();
        if (from != goneByPrint.end()) {
            renamed[from->second] = true;
            changes.push_back({Kind::Renamed, name, text(nameAt(was, *gone[from->second]))});
            goneByPrint.erase(from);
        } else {
            changes.push_back({c.replaced ? Kind::Changed : Kind::Added, name, {}});
        }
    }
    for (std::size_t k = 0; k < gone.size(); ++k)
        if (!renamed[k])
            changes.push_back({Kind::Removed, text(nameAt(was, *gone[k])), {}});
    return changes;
}

} // namespace

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
    quiet_.setSingleShot(true);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    connect(&quiet_, &QTimer::timeout, this, [this] {
        since_.invalidate();
        arm();
        tell();
    });
    taken_.setInterval(5);
    connect(&taken_, &QTimer::timeout, this, [this] { takeListing(); });
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::watch(const QString& folder, std::function<QStringList()> files) {
    folder_ = folder;
    files_ = std::move(files);
    // Armed first: a change while the folder is listed is told, from the next listing.
    arm();
    last_ = std::make_shared<Snapshot>(snapshotOf(folder));
}

void FolderWatcher::watch(const QString& folder, std::function<QStringList()> files,
                          io::StampedNames shown) {
    folder_ = folder;
    files_ = std::move(files);
    last_ = std::make_shared<Snapshot>(snapshotFrom(std::move(shown)));
    // Armed, then compared once with a listing taken after it: what changed since the shown
    // listing was taken, before any watch was on, is told as any later change is.
    arm();
    changed();
}

void FolderWatcher::changed() {
    arm();
    if (!since_.isValid())
        since_.start();
    quiet_.start(int(std::clamp<qint64>(kLongestWait - since_.elapsed(), 0, quietTime_)));
}

// The folder listed and compared with the listing before, on a worker: a folder of many names
// costs the window nothing while it is read.
FolderWatcher::Listed FolderWatcher::listAndCompare(const QString& folder, const Snapshot& last) {
    Listed out;
    out.now = snapshotOf(folder);
    out.found = differences(last, out.now);
    // The same names in the same order keep the order by name found before.
    if (out.now.listing == last.listing)
        out.now.byName = last.byName;
    return out;
}

void FolderWatcher::tell() {
    // One listing at a time; changes told meanwhile are listed once it is in.
    if (listing_.valid()) {
        again_ = true;
        return;
    }
    // The listing before is shared with the worker, not copied: nothing else reads or replaces
    // it until the worker is done.
    listing_ = std::async(std::launch::async, [folder = folder_, last = last_] {
        return listAndCompare(folder, *last);
    });
    taken_.start();
}

void FolderWatcher::takeListing() {
    if (!listing_.valid() ||
        listing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    taken_.stop();
    Listed listed = listing_.get();
    listing_ = {};
    // The handler runs first: what it shows may name other files to watch.
    tellListed(std::move(listed));
    arm();
    if (std::exchange(again_, false))
        tell();
}

void FolderWatcher::tellListed(Listed listed) {
    std::vector<FolderChange> found = std::move(listed.found);
    last_ = std::make_shared<Snapshot>(std::move(listed.now));
    // The watched files are looked at one by one too: the listing does not tell a file written
    // in place from the one before.
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        const io::FileStamp stamp = io::fileStamp(it.key());
        const QString name = QFileInfo(it.key()).fileName();
        if (stamp != it.value() && stamp.exists &&
            std::none_of(found.begin(), found.end(),
                         [&name](const FolderChange& c) { return c.name == name; }))
            found.push_back({Kind::Changed, name, {}});
        it.value() = stamp;
    }
    const QDir folder(folder_);
    const auto own = [&folder](const QString& name) {
        return io::ownWriteStands(folder.filePath(name));
    };
    io::FolderChanges told;
    for (FolderChange& c : found) {
        if (c.kind == Kind::Renamed) {
            const bool ownTo = own(c.name), ownFrom = own(c.from);
            if (ownTo && ownFrom)
                continue;
            if (ownTo || ownFrom) {
                // Half of it the program's own: the other half is told alone.
                if (ownTo)
                    told.changes.push_back({Kind::Removed, c.from, {}});
                else
                    told.changes.push_back({Kind::Changed, c.name, {}});
                continue;
            }
        } else if (own(c.name)) {
            continue;
        }
        told.changes.push_back(std::move(c));
    }
    if (told.changes.empty())
        return;
    std::sort(told.changes.begin(), told.changes.end(),
              [](const FolderChange& a, const FolderChange& b) { return a.name < b.name; });
    told.folder = folder_;
    told.listing = last_->listing;
    if (onChange)
        onChange(told);
}

void FolderWatcher::arm() {
    if (folder_.isEmpty())
        return;
    QStringList wanted{folder_};
    // A link among the files is not followed: what it leads to lies outside the data folder,
    // whose files alone are watched (the folder itself may be a link, and is watched through
    // it). Each is watched from the state it has when its watch begins.
    QHash<QString, io::FileStamp> shown;
    if (files_)
        for (const QString& file : files_())
            if (const QFileInfo info(file); info.isFile() && !info.isSymLink()) {
                wanted.append(file);
                shown.insert(file, shown_.value(file, io::fileStamp(file)));
            }
    shown_ = std::move(shown);
    // A folder that is not there is watched for through its parent.
    if (!QFileInfo(folder_).isDir())
        wanted.append(QFileInfo(folder_).absolutePath());
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone.append(path);
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList add;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            add.append(path);
    // A path the system cannot watch (gone meanwhile) is tried again at the next change.
    if (!add.isEmpty())
        watcher_->addPaths(add);
}

QStringList FolderWatcher::watched() const {
    return watcher_->directories() + watcher_->files();
}

} // namespace platform
