#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running program per data folder. The first start holds a lock file in the folder and
// listens on a local socket named after the folder; a later start finds the lock held, asks the
// holder to show its main window, and ends without touching any file.
class SingleInstance final {
public:
    explicit SingleInstance(const QString& dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock (one left by a process that no longer runs is taken over) and listens for
    // later starts. Returns false when another running program holds it; that one has then
    // been asked to show itself. A folder that cannot hold a lock file cannot be written
    // either: the program then runs without one.
    bool claim();
    // Lets go of the lock and the socket, so that a program started now can claim them.
    void release();

    // Runs when a later start asks this program to show itself.
    std::function<void()> onShowRequest;

    // The socket's name for a data folder.
    static QString socketName(const QString& dataFolder);

private:
    void listen();
    bool askToShow() const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace platform
