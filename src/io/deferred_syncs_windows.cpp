// Deferred syncs on Windows: none. Its saves are written through to the disk as they are made
// (a flushed file, a write-through move), so none is left to sync; while one is active, the
// start's files that are new are made under their own names (text_file_windows.cpp).
#include "io/deferred_syncs.h"

namespace io {

DeferredSyncs::DeferredSyncs() : outer_(current_) {
    current_ = this;
}

bool DeferredSyncs::sync() {
    files_.clear();
    folders_.clear();
    return true;
}

} // namespace io
