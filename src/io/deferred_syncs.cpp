#include "io/deferred_syncs.h"

#include <algorithm>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace io {
namespace {

thread_local DeferredSyncs* current = nullptr;

#ifndef Q_OS_WIN
bool syncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}
#endif

} // namespace

DeferredSyncs::DeferredSyncs() : outer_(current) {
#ifndef Q_OS_WIN
    current = this;
#else
    active_ = false;
#endif
}

DeferredSyncs::~DeferredSyncs() {
    finish();
    sync();
}

DeferredSyncs* DeferredSyncs::active() {
    return current;
}

void DeferredSyncs::finish() {
    if (!active_)
        return;
    active_ = false;
    if (current == this)
        current = outer_;
}

void DeferredSyncs::add(const QByteArray& file, const QByteArray& folder) {
    files_.push_back(file);
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
}

bool DeferredSyncs::sync() {
    bool synced = true;
#ifndef Q_OS_WIN
    // The data first, then the names that point at it.
    for (const QByteArray& file : files_)
        synced = syncPath(file, O_NOFOLLOW) && synced;
    for (const QByteArray& folder : folders_)
        synced = syncPath(folder, O_DIRECTORY) && synced;
#endif
    files_.clear();
    folders_.clear();
    return synced;
}

} // namespace io
