#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

namespace platform {

// Watches the data folder and the files whose text the editors show, and tells once a short
// quiet time after a burst of changes (a sync program writes a temporary file, then renames it
// over the old one). A file replaced by a rename is no longer watched by the system: every
// change arms the watch again on the files that are there.
class FolderWatcher final : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Starts watching a folder; `files` gives the files to watch besides it, asked anew at
    // every change.
    void watch(const QString& folder, std::function<QStringList()> files);
    // Runs on the event thread, at most once per quiet time.
    std::function<void()> onChange;
    // How long changes must stop before they are told, in ms.
    void setQuietTime(int ms) { quiet_.setInterval(ms); }
    // The folder and files the system watches now.
    QStringList watched() const;

private:
    void changed();
    void arm();

    QFileSystemWatcher* watcher_;
    QString folder_;
    std::function<QStringList()> files_;
    QTimer quiet_;
};

} // namespace platform
