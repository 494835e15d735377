#pragma once

#include <QByteArray>

#include <vector>

namespace io {

// While one is active on a thread, the whole-file writes of that thread are written and
// renamed at once but not waited for on the disk: their data and their folders are synced by
// sync(), or when this ends. The first start writes its files this way before its window is on
// the screen, where a sync would wait on every other program's disk work; they are read back at
// once, from memory, and reach the disk right after the first paint. On Windows, whose writes go
// through to the disk as they are made, nothing is deferred.
class DeferredSyncs final {
public:
    DeferredSyncs();
    ~DeferredSyncs();
    DeferredSyncs(const DeferredSyncs&) = delete;
    DeferredSyncs& operator=(const DeferredSyncs&) = delete;

    // The active one of the calling thread, or null.
    static DeferredSyncs* active();
    // Writes made from now on are synced as they are made again; the deferred ones wait for
    // sync().
    void finish();
    // Syncs every deferred file, then every folder they were renamed in. False when one could
    // not be synced (each is tried).
    bool sync();

    // Called by a write that left its syncs to this one.
    void add(const QByteArray& file, const QByteArray& folder);

private:
    static thread_local DeferredSyncs* current_;
    DeferredSyncs* outer_ = nullptr;
    bool active_ = true;
    std::vector<QByteArray> files_;
    std::vector<QByteArray> folders_;
};

} // namespace io
