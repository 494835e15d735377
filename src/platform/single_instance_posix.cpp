// One instance per data folder on a POSIX system: advisory locks (flock) on files of the runtime
// folder, one named after the folder's path and one after the folder itself, and a plain local
// socket watched by the event loop.
#include "app/program_name.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The user id of the program at the other end of a connected local socket, or -1.
long long peerUser(int fd) {
#ifdef SO_PEERCRED
    struct ucred cred = {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return -1;
    return cred.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0)
        return -1;
    return uid;
#endif
}

bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits up to ms for fd to become readable (or writable); false on a timeout or an error.
bool waitFor(int fd, short events, int ms) {
    pollfd p = {fd, events, 0};
    int n = 0;
    do
        n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    return n == 1 && (p.revents & events);
}

// The listening socket and the starts connected to it, each read as its bytes arrive: a start
// that connects and says nothing never holds up the window.
struct Server {
    struct Client {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
    };
    QByteArray path;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::map<int, Client> clients;

    ~Server() {
        for (auto& [clientFd, client] : clients) {
            client.notifier.reset();
            ::close(clientFd);
        }
        notifier.reset();
        if (fd >= 0) {
            // Gone with the program that listened, as long as the lock is still held.
            if (!path.isEmpty())
                ::unlink(path.constData());
            ::close(fd);
        }
    }
};

} // namespace

struct SingleInstance::Native {
    int lockFd = -1;
    int folderLockFd = -1;
    std::unique_ptr<Server> server;
    // The socket of the program that holds the folder through another path, found by the last
    // try of the lock: the one to ask next.
    std::optional<QString> heldElsewhere;

    // Takes the folder's own lock: nothing when it is taken (or the folder is not there yet, or
    // that lock cannot be used); the socket of the program that holds it otherwise, empty when
    // it names none this program would reach.
    std::optional<QString> takeFolderLock(const QString& folder, const QString& runtime,
                                          const QString& ownSocket);
    // Reads what a connected start sends; true when it asked to be shown.
    bool readRequest(int fd);
};

void SingleInstance::NativeDeleter::operator()(Native* native) const {
    delete native;
}

std::unique_ptr<SingleInstance::Native, SingleInstance::NativeDeleter>
SingleInstance::makeNative() {
    return std::unique_ptr<Native, NativeDeleter>(new Native);
}

RuntimeFolder runtimeFolder() {
    // Qt hands out the runtime folder only when it is this user's and private (0700); without
    // one, the shared temporary folder serves and the program that answers there is checked.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return {runtime, true};
    return {QDir::tempPath(), false};
}

QString SingleInstance::socketPath() const {
    return runtime_.path + QLatin1Char('/') + baseName(folder_) + QStringLiteral(".socket");
}

SingleInstance::Lock SingleInstance::tryLock() {
    const QString path = lockPath();
    // An advisory lock on a file of the runtime folder: taking it writes nothing that must reach
    // a disk, and the system lets go of it when the holder ends, however it ends.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int error = errno;
        problem_ = error == EISDIR  ? QStringLiteral("The lock %1 is a folder.").arg(native(path))
                   : error == ELOOP ? QStringLiteral("The lock %1 is a link.").arg(native(path))
                                    : QStringLiteral("The lock %1 cannot be opened: %2.")
                                          .arg(native(path), systemError(error));
        return Lock::Failed;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem_ = QStringLiteral("The lock %1 is not a regular file.").arg(native(path));
        return Lock::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return Lock::Busy;
        problem_ = QStringLiteral("The lock %1 cannot be taken: %2.")
                       .arg(native(path), systemError(error));
        return Lock::Failed;
    }
    // The holder's process id, for a later start that finds it not answering.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto written = ::pwrite(fd, pid.constData(), pid.size(), 0);
    }
    native_->lockFd = fd;
    // The same folder may be held through another path: its own lock says by whom.
    std::optional<QString> other = native_->takeFolderLock(folder_, runtime_.path, socketPath());
    if (!other)
        return Lock::Taken;
    release();
    native_->heldElsewhere = std::move(other);
    return Lock::Busy;
}

QString SingleInstance::holder() const {
    QFile file(lockPath());
    bool number = false;
    qint64 pid = 0;
    if (file.open(QIODevice::ReadOnly))
        pid = file.readLine(32).trimmed().toLongLong(&number);
    if (number && pid > 0)
        return QStringLiteral("Another %1 (process %2)").arg(app::kProgramName).arg(pid);
    return QStringLiteral("Another program");
}

void SingleInstance::release() {
    native_->server.reset();
    // The files stay: removing one would let a start that opened it just before lock a file
    // that no longer has a name while a third one locks a new one.
    if (native_->lockFd >= 0)
        ::close(native_->lockFd);
    native_->lockFd = -1;
    if (native_->folderLockFd >= 0)
        ::close(native_->folderLockFd);
    native_->folderLockFd = -1;
}

std::optional<QString> SingleInstance::Native::takeFolderLock(const QString& folder,
                                                              const QString& runtime,
                                                              const QString& ownSocket) {
    struct stat entry = {};
    if (::stat(QFile::encodeName(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        return std::nullopt;
    const QString path =
        runtime + QLatin1Char('/') +
        hashedName(QStringLiteral("folder-"), QByteArray::number(quint64(entry.st_dev)) + ' ' +
                                                  QByteArray::number(quint64(entry.st_ino))) +
        QStringLiteral(".owner");
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The holder's socket, for a start that comes by another path (the file is named apart
        // from the locks of folder paths, "dayloom-*.lock").
        const QByteArray socket = QFile::encodeName(ownSocket) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const auto written =
                ::pwrite(fd, socket.constData(), socket.size(), 0);
        }
        folderLockFd = fd;
        return std::nullopt;
    }
    if (errno != EWOULDBLOCK) {
        ::close(fd);
        return std::nullopt;
    }
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    ::close(fd);
    // Only a socket of the program's own naming in this runtime folder is asked.
    const QString socket =
        n > 0 ? QFile::decodeName(QByteArray(text, int(n)).trimmed()) : QString();
    static const QRegularExpression ours(QStringLiteral("^dayloom-[0-9a-f]{20}\\.socket$"));
    const QFileInfo named(socket);
    return named.path() == runtime && ours.match(named.fileName()).hasMatch() ? socket : QString();
}

void SingleInstance::listen() {
    if (native_->lockFd < 0 || native_->server)
        return;
    // A folder made by this start after its claim is held by its own lock from now on.
    if (native_->folderLockFd < 0)
        native_->takeFolderLock(folder_, runtime_.path, socketPath());
    const QString path = socketPath();
    sockaddr_un address;
    if (!socketAddress(path, address))
        return;
    auto server = std::make_unique<Server>();
    server->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server->fd < 0)
        return;
    // A socket left by a program that was killed stands in the way; the lock says it is dead.
    ::unlink(address.sun_path);
    if (::bind(server->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    server->path = address.sun_path;
    ::chmod(address.sun_path, 0600);
    if (::listen(server->fd, 8) != 0)
        return;
    Server* s = server.get();
    s->notifier = std::make_unique<QSocketNotifier>(s->fd, QSocketNotifier::Read);
    QObject::connect(s->notifier.get(), &QSocketNotifier::activated, s->notifier.get(), [this, s] {
        for (;;) {
            const int clientFd = ::accept4(s->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (clientFd < 0)
                return;
            auto& client = s->clients[clientFd];
            client.notifier = std::make_unique<QSocketNotifier>(clientFd, QSocketNotifier::Read);
            QObject::connect(client.notifier.get(), &QSocketNotifier::activated,
                             client.notifier.get(), [this, clientFd] {
                                 // Last, as the main window may be shown from here and a later
                                 // start may connect meanwhile.
                                 if (native_->readRequest(clientFd) && onShowRequest)
                                     onShowRequest();
                             });
        }
    });
    native_->server = std::move(server);
}

bool SingleInstance::Native::readRequest(int fd) {
    auto found = server->clients.find(fd);
    if (found == server->clients.end())
        return false;
    Server::Client& client = found->second;
    char buffer[64];
    bool ended = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            client.received.append(buffer, n);
            if (client.received.size() > 1024)
                ended = true;
            else
                continue;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ended = true;
        }
        break;
    }
    const bool asked = client.received.startsWith(kShow);
    if (asked || ended) {
        client.notifier.reset();
        ::close(fd);
        server->clients.erase(found);
    }
    return asked;
}

SingleInstance::Ask SingleInstance::askToShow() {
    QString socket = socketPath();
    if (native_->heldElsewhere) {
        socket = *native_->heldElsewhere;
        native_->heldElsewhere.reset();
    }
    sockaddr_un address;
    if (socket.isEmpty() || !socketAddress(socket, address))
        return Ask::NoAnswer;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Ask::NoAnswer;
    const auto answer = [&]() -> Ask {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (errno != EAGAIN && errno != EINPROGRESS)
                return Ask::NoAnswer;
            int error = 0;
            socklen_t size = sizeof error;
            if (!waitFor(fd, POLLOUT, 500) ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return Ask::NoAnswer;
        }
        // In a folder that other users can write, anyone may listen under this name first.
        if (!runtime_.privateToUser && peerUser(fd) != (long long)::geteuid()) {
            problem_ = QStringLiteral("The program that answers on %1 belongs to another user.")
                           .arg(native(socket));
            return Ask::Stranger;
        }
        qsizetype sent = 0;
        while (sent < kShow.size()) {
            const ssize_t n =
                ::send(fd, kShow.constData() + sent, size_t(kShow.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                     waitFor(fd, POLLOUT, 2000))
                continue;
            else
                return Ask::NoAnswer;
        }
        return Ask::Shown;
    };
    const Ask result = answer();
    ::close(fd);
    return result;
}

} // namespace platform
