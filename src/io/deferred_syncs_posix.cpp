// Deferred syncs on a POSIX system: the data of each file with fsync, then its folder.
#include "io/deferred_syncs.h"

#include <fcntl.h>
#include <unistd.h>

namespace io {
namespace {

bool syncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

DeferredSyncs::DeferredSyncs() : outer_(current_) {
    current_ = this;
}

bool DeferredSyncs::sync() {
    bool synced = true;
    // The data first, then the names that point at it.
    for (const QByteArray& file : files_)
        synced = syncPath(file, O_NOFOLLOW) && synced;
    for (const QByteArray& folder : folders_)
        synced = syncPath(folder, O_DIRECTORY) && synced;
    files_.clear();
    folders_.clear();
    return synced;
}

} // namespace io
