#pragma once

#include "io/file_stamp.h"
#include "io/folder_changes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace platform {

// Watches the data folder and the files whose text the editors show, and tells what changed, by
// name, once a short quiet time after a burst of changes (a sync program writes a temporary
// file, then renames it over the old one), or every two seconds while changes go on. The folder
// is listed once per burst, each entry's stamp taken from the listing itself without a look at
// the file (io::stampedNames), and the names are compared with those of the listing before:
// what came, went, was renamed or was replaced. The watched files are looked at one by one as
// well, for a write in place. A change that is the program's own write (the
// path as the write left it, io::ownWriteStands) is never told. A file replaced by a rename is
// no longer watched by the system, and a folder removed is not either: every change arms the
// watch again on what is there, and while the folder is missing its parent is watched, so the
// folder made again is found.
class FolderWatcher final : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Starts watching a folder; `files` gives the files to watch besides it, asked anew at
    // every change. The folder is listed once here, as the first state changes are told from.
    void watch(const QString& folder, std::function<QStringList()> files);
    // The same from a listing taken earlier, the one the window shows (the start's): the watch
    // is armed, then the folder listed once more after the quiet time, and what differs from
    // that listing is told, so no change made before the watch was on goes untold.
    void watch(const QString& folder, std::function<QStringList()> files, io::StampedNames shown);
    // Runs on the event thread with what changed since it last ran, never with nothing.
    std::function<void(const io::FolderChanges&)> onChange;
    // How long changes must stop before they are told, in ms.
    void setQuietTime(int ms) { quietTime_ = ms; }
    // The folder and files the system watches now.
    QStringList watched() const;

    // The folder's names as last listed (as io::fileNames gives them), with each one's stamp,
    // in the listing's order.
    struct Snapshot {
        QByteArray listing;
        struct Entry {
            std::uint32_t at; // where the name stands in the listing
            std::uint32_t length;
            std::uint64_t print; // of the stamp
            bool identified;
        };
        std::vector<Entry> entries;
        // The entries' places by name, once sorted.
        mutable std::vector<std::uint32_t> byName;
    };

private:
    struct Listed {
        Snapshot now;
        std::vector<io::FolderChange> found;
    };
    static Listed listAndCompare(const QString& folder, const Snapshot& last);
    void changed();
    void arm();
    void tell();
    void takeListing();
    void tellListed(Listed listed);

    QFileSystemWatcher* watcher_;
    QString folder_;
    std::function<QStringList()> files_;
    QTimer quiet_;
    int quietTime_ = 300;
    QElapsedTimer since_; // since the first change not told yet
    std::shared_ptr<Snapshot> last_ = std::make_shared<Snapshot>();
    // The listing under way on a worker, looked for every few ms; another one due after it.
    std::future<Listed> listing_;
    QTimer taken_;
    bool again_ = false;
    // The watched files' stamps (io::fileStamp), by path.
    QHash<QString, io::FileStamp> shown_;
};

} // namespace platform
