// Deferred syncs on Windows: none. Its saves are written through to the disk as they are made
// (a flushed file, a write-through move), so one never becomes the active one and none is left.
#include "io/deferred_syncs.h"

namespace io {

DeferredSyncs::DeferredSyncs() : outer_(current_) {
    active_ = false;
}

bool DeferredSyncs::sync() {
    files_.clear();
    folders_.clear();
    return true;
}

} // namespace io
