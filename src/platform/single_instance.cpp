#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cstdio>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");

// How long a later start tries to reach the program that holds the lock, or to take it.
constexpr int kWaitMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder) : folder_(dataFolder) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::socketName(const QString& dataFolder) {
    const QFileInfo info(dataFolder);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QStringLiteral("dayloom-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

bool SingleInstance::claim() {
    // The folder holds the lock. It is there whenever another program runs on it, so making it
    // makes nothing a running program could lose.
    if (!QFileInfo(folder_).isDir() && !QDir().mkpath(folder_))
        return true;
    const QString where = QDir::toNativeSeparators(folder_);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/dayloom.lock"));
        // The program runs for days: its lock is stale only when its process has ended.
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(0)) {
            listen();
            return true;
        }
        const bool held = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        if (!held)
            return true;
        // The holder may be starting (it listens right after it has taken the lock) or ending
        // (then its lock is soon free): ask, and try the lock again, for a few seconds.
        if (askToShow()) {
            std::fprintf(stderr, "Dayloom already runs on %s: its window is shown.\n",
                         qUtf8Printable(where));
            return false;
        }
        if (waited.elapsed() > kWaitMs) {
            std::fprintf(stderr, "Dayloom already runs on %s but does not answer.\n",
                         qUtf8Printable(where));
            return false;
        }
        QThread::msleep(100);
    }
}

void SingleInstance::listen() {
    const QString name = socketName(folder_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that was killed stands in the way; the lock says it is dead.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        server_.reset();
        return;
    }
    QLocalServer* server = server_.get();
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

bool SingleInstance::askToShow() const {
    QLocalSocket socket;
    socket.connectToServer(socketName(folder_));
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kShow);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
    }
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

void SingleInstance::release() {
    server_.reset();
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

} // namespace platform
