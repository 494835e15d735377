/*
 * Keeps each thread's chain of nested deferrals, and the paths the active one has still to sync.
 */
#include "io/deferred_syncs.h"

#include <algorithm>

namespace io {

thread_local DeferredSyncs* DeferredSyncs::current_ = nullptr;

DeferredSyncs::~DeferredSyncs() {
    finish();
    sync();
}

DeferredSyncs* DeferredSyncs::active() {
    return current_;
}

void DeferredSyncs::finish() {
    if (!active_)
        return;
    active_ = false;
    if (current_ == this)
        current_ = outer_;
}

void DeferredSyncs::add(const QByteArray& file, const QByteArray& folder) {
    files_.push_back(file);
    // A folder is kept once, so ten files renamed in it cost one folder sync.
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
}

} // namespace io
