// One instance per data folder on Windows: a lock file (QLockFile) in the user's temporary
// folder and a named pipe, private to the user by its access rights.
#include "app/program_name.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

struct SingleInstance::Native {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

void SingleInstance::NativeDeleter::operator()(Native* native) const {
    delete native;
}

std::unique_ptr<SingleInstance::Native, SingleInstance::NativeDeleter>
SingleInstance::makeNative() {
    return std::unique_ptr<Native, NativeDeleter>(new Native);
}

RuntimeFolder runtimeFolder() {
    // The user's own temporary folder is on this computer; a roaming profile never carries it.
    return {QDir::tempPath(), true};
}

QString SingleInstance::socketPath() const {
    // A named pipe, private to the user by its access rights.
    return baseName(folder_);
}

SingleInstance::Lock SingleInstance::tryLock() {
    // The lock file cannot tell a folder in its place from a lock held by another program.
    if (QFileInfo(lockPath()).isDir()) {
        problem_ = QStringLiteral("The lock %1 is a folder.").arg(native(lockPath()));
        return Lock::Failed;
    }
    native_->lock = std::make_unique<QLockFile>(lockPath());
    // The program runs for days: its lock is stale only when its process has ended.
    native_->lock->setStaleLockTime(0);
    if (native_->lock->tryLock(0))
        return Lock::Taken;
    const QLockFile::LockError error = native_->lock->error();
    native_->lock.reset();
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
    QString application;
    QLockFile lock(lockPath());
    if (lock.getLockInfo(&pid, &host, &application) && pid > 0)
        return QStringLiteral("Another %1 (process %2)").arg(app::kProgramName).arg(pid);
    return QStringLiteral("Another program");
}

void SingleInstance::release() {
    native_->server.reset();
    if (native_->lock)
        native_->lock->unlock();
    native_->lock.reset();
}

void SingleInstance::listen() {
    if (!native_->lock || native_->server)
        return;
    const QString name = socketPath();
    native_->server = std::make_unique<QLocalServer>();
    QLocalServer* server = native_->server.get();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        native_->server.reset();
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

} // namespace platform
