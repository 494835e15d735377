#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Where the lock and the socket of a data folder live: the user's runtime folder, which stays on
// this computer, so a data folder kept in a sync program or on a shared drive never carries a
// lock to another one. privateToUser says whether only this user can make files there; where
// not, a later start checks that the program it reaches belongs to the same user.
struct RuntimeFolder {
    QString path;
    bool privateToUser = true;
};
RuntimeFolder runtimeFolder();

// One running program per data folder. The first start holds a lock in the runtime folder and
// listens on a local socket beside it, both named after the data folder's canonical path; a
// later start finds the lock held, asks the holder to show its main window, and ends without
// touching any file. Beside it (not on Windows) a second lock is named after the folder itself,
// its device and inode, and names the holder's socket: a start that reaches the same folder by
// a path no link explains (a bind mount) finds the program that holds it.
class SingleInstance final {
public:
    enum class Claim {
        Held,    // this program holds the lock
        Shown,   // another program holds it and has been asked to show itself
        Refused, // the lock cannot be used: problem() says what was found
    };

    explicit SingleInstance(const QString& dataFolder, RuntimeFolder runtime = runtimeFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or asks its holder to show itself. A holder that is starting (it listens
    // once its window is painted) or ending (its lock is soon free) is tried again for
    // answerWaitMs.
    Claim claim();
    // Why the last claim was refused, naming the data folder and what was found, for the box.
    const QString& problem() const { return problem_; }
    // Listens for later starts; once the lock is held, and after the first paint.
    void listen();
    // Lets go of the lock and the socket, so that a program started now can claim them.
    void release();

    // Runs when a later start asks this program to show itself.
    std::function<void()> onShowRequest;
    // How long a later start waits for a holder that does not answer.
    int answerWaitMs = 5000;

    QString lockPath() const;
    QString socketPath() const;
    // "dayloom-" and a hash of the data folder's canonical path: the lock's and socket's names.
    static QString baseName(const QString& dataFolder);
    // A name of the runtime folder: "dayloom-", then kind, then a short hash of what names the
    // folder it stands for.
    static QString hashedName(const QString& kind, const QByteArray& what);

private:
    enum class Lock { Taken, Busy, Failed };
    enum class Ask { Shown, NoAnswer, Stranger };
    // The system's part (single_instance_posix.cpp, single_instance_windows.cpp): the lock, the
    // socket that later starts reach, and the request to show.
    Lock tryLock();
    Ask askToShow();
    QString holder() const;
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };
    static std::unique_ptr<Native, NativeDeleter> makeNative();

    QString folder_;
    RuntimeFolder runtime_;
    QString problem_;
    std::unique_ptr<Native, NativeDeleter> native_;
};

// The box for a lock that cannot be used: the problem, "Start anyway" and "Quit". True when the
// user chose to start anyway.
bool askToStartAnyway(const QString& problem);

} // namespace platform
