#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");

// The data folder's path with every link resolved, so that two starts that name one folder
// differently share one lock. A folder that is not there yet is named by the canonical path of
// its nearest existing parent and the rest.
QString canonicalFolder(const QString& folder) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path = absolute;
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical
                                  : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return absolute;
        rest = rest.isEmpty() ? path.mid(slash + 1) : path.mid(slash + 1) + QLatin1Char('/') + rest;
        path = path.left(slash);
    }
}

// "dayloom-" (and what kind follows), then a short hash of what names the folder: a name of
// the runtime folder.
QString hashedName(const QString& kind, const QByteArray& what) {
    return QStringLiteral("dayloom-") + kind +
           QString::fromLatin1(
               QCryptographicHash::hash(what, QCryptographicHash::Sha1).toHex().left(20));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#ifndef Q_OS_WIN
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
#endif

} // namespace

#ifdef Q_OS_WIN
struct SingleInstance::Server {
    QLocalServer server;
};
#else
// The listening socket and the starts connected to it, each read as its bytes arrive: a start
// that connects and says nothing never holds up the window.
struct SingleInstance::Server {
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

#endif

RuntimeFolder runtimeFolder() {
#ifdef Q_OS_WIN
    // The user's own temporary folder is on this computer; a roaming profile never carries it.
    return {QDir::tempPath(), true};
#else
    // Qt hands out the runtime folder only when it is this user's and private (0700); without
    // one, the shared temporary folder serves and the program that answers there is checked.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return {runtime, true};
    return {QDir::tempPath(), false};
#endif
}

SingleInstance::SingleInstance(const QString& dataFolder, RuntimeFolder runtime)
    : folder_(dataFolder), runtime_(std::move(runtime)) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::baseName(const QString& dataFolder) {
    QString path = canonicalFolder(dataFolder);
#ifdef Q_OS_WIN
    path = path.toLower();
#endif
    return hashedName(QString(), path.toUtf8());
}

QString SingleInstance::lockPath() const {
    return runtime_.path + QLatin1Char('/') + baseName(folder_) + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const {
#ifdef Q_OS_WIN
    // A named pipe, private to the user by its access rights.
    return baseName(folder_);
#else
    return runtime_.path + QLatin1Char('/') + baseName(folder_) + QStringLiteral(".socket");
#endif
}

SingleInstance::Claim SingleInstance::claim() {
    problem_.clear();
    QString found;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::Failed)
            break;
        Ask ask = Ask::NoAnswer;
        if (lock == Lock::Taken) {
#ifdef Q_OS_WIN
            return Claim::Held;
#else
            // The same folder may be held through another path: its own lock says by whom.
            const std::optional<QString> other = takeFolderLock();
            if (!other)
                return Claim::Held;
            release();
            ask = askToShow(*other);
#endif
        } else {
            ask = askToShow();
        }
        if (ask == Ask::Shown)
            return Claim::Shown;
        if (ask == Ask::Stranger)
            break;
        if (waited.elapsed() >= answerWaitMs) {
            problem_ = QStringLiteral("%1 holds the lock %2 but does not answer.")
                           .arg(holder(), native(lockPath()));
            break;
        }
        QThread::msleep(100);
    }
    problem_ = QStringLiteral("Dayloom cannot make sure that it runs only once on the data folder\n"
                              "%1\n\n%2\n\nStart it anyway only when no other Dayloom uses this "
                              "folder: two programs on one folder overwrite each other's changes.")
                   .arg(native(folder_), problem_);
    return Claim::Refused;
}

#ifdef Q_OS_WIN

SingleInstance::Lock SingleInstance::tryLock() {
    // The lock file cannot tell a folder in its place from a lock held by another program.
    if (QFileInfo(lockPath()).isDir()) {
        problem_ = QStringLiteral("The lock %1 is a folder.").arg(native(lockPath()));
        return Lock::Failed;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // The program runs for days: its lock is stale only when its process has ended.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return Lock::Taken;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error == QLockFile::LockFailedError)
        return Lock::Busy;
    problem_ = error == QLockFile::PermissionError
                   ? QStringLiteral("The lock %1 cannot be written.").arg(native(lockPath()))
                   : QStringLiteral("The lock %1 cannot be taken.").arg(native(lockPath()));
    return Lock::Failed;
}

QString SingleInstance::holder() const {
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile lock(lockPath());
    if (lock.getLockInfo(&pid, &host, &app) && pid > 0)
        return QStringLiteral("Another Dayloom (process %1)").arg(pid);
    return QStringLiteral("Another program");
}

void SingleInstance::release() {
    server_.reset();
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

#else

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
    lockFd_ = fd;
    return Lock::Taken;
}

QString SingleInstance::holder() const {
    QFile file(lockPath());
    bool number = false;
    qint64 pid = 0;
    if (file.open(QIODevice::ReadOnly))
        pid = file.readLine(32).trimmed().toLongLong(&number);
    if (number && pid > 0)
        return QStringLiteral("Another Dayloom (process %1)").arg(pid);
    return QStringLiteral("Another program");
}

void SingleInstance::release() {
    server_.reset();
    // The files stay: removing one would let a start that opened it just before lock a file
    // that no longer has a name while a third one locks a new one.
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    if (folderLockFd_ >= 0)
        ::close(folderLockFd_);
    folderLockFd_ = -1;
}

std::optional<QString> SingleInstance::takeFolderLock() {
    struct stat folder = {};
    if (::stat(QFile::encodeName(folder_).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::nullopt;
    const QString path =
        runtime_.path + QLatin1Char('/') +
        hashedName(QStringLiteral("folder-"), QByteArray::number(quint64(folder.st_dev)) + ' ' +
                                                  QByteArray::number(quint64(folder.st_ino))) +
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
        const QByteArray socket = QFile::encodeName(socketPath()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const auto written =
                ::pwrite(fd, socket.constData(), socket.size(), 0);
        }
        folderLockFd_ = fd;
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
    return named.path() == runtime_.path && ours.match(named.fileName()).hasMatch() ? socket
                                                                                    : QString();
}

#endif

#ifdef Q_OS_WIN

void SingleInstance::listen() {
    if (!lock_ || server_)
        return;
    const QString name = socketPath();
    server_ = std::make_unique<Server>();
    QLocalServer* server = &server_->server;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        server_.reset();
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            const auto read = [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == kShow && onShowRequest)
                        onShowRequest();
                }
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, read] {
                read();
                socket->deleteLater();
            });
            read();
        }
    });
}

SingleInstance::Ask SingleInstance::askToShow() {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(500))
        return Ask::NoAnswer;
    socket.write(kShow);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
    }
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent ? Ask::Shown : Ask::NoAnswer;
}

#else

namespace {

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

} // namespace

void SingleInstance::listen() {
    if (lockFd_ < 0 || server_)
        return;
    // A folder made by this start after its claim is held by its own lock from now on.
    if (folderLockFd_ < 0)
        takeFolderLock();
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
                             client.notifier.get(),
                             [this, s, clientFd] { readRequest(*s, clientFd); });
        }
    });
    server_ = std::move(server);
}

void SingleInstance::readRequest(Server& server, int fd) {
    auto found = server.clients.find(fd);
    if (found == server.clients.end())
        return;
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
        server.clients.erase(found);
    }
    // Last, as the main window may be shown from here and a later start may connect meanwhile.
    if (asked && onShowRequest)
        onShowRequest();
}

SingleInstance::Ask SingleInstance::askToShow() {
    return askToShow(socketPath());
}

SingleInstance::Ask SingleInstance::askToShow(const QString& socket) {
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

#endif

bool askToStartAnyway(const QString& problem) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Dayloom"));
    box.setIcon(QMessageBox::Warning);
    box.setText(problem);
    QPushButton* start = box.addButton(QStringLiteral("&Start anyway"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("&Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == start;
}

} // namespace platform
