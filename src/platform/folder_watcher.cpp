#include "platform/folder_watcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace platform {

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(300);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    connect(&quiet_, &QTimer::timeout, this, [this] {
        arm();
        if (onChange)
            onChange();
        // What the handler shows may name other files to watch.
        arm();
    });
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::watch(const QString& folder, std::function<QStringList()> files) {
    folder_ = folder;
    files_ = std::move(files);
    arm();
}

void FolderWatcher::changed() {
    arm();
    quiet_.start();
}

void FolderWatcher::arm() {
    if (folder_.isEmpty())
        return;
    QStringList wanted{folder_};
    // A link among the files is not followed: what it leads to lies outside the data folder,
    // whose files alone are watched (the folder itself may be a link, and is watched through
    // it).
    if (files_)
        for (const QString& file : files_())
            if (const QFileInfo info(file); info.isFile() && !info.isSymLink())
                wanted.append(file);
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
