// One instance per data folder on Windows: a lock file (QLockFile) in the user's temporary
// folder and a plain named pipe, private to the user by its access rights, answered on the
// event loop through the pipe's own events (no network library is loaded for it).
// windows.h comes first: the security descriptor's header builds on it.
#include <windows.h>

#include <sddl.h>

#include "app/program_name.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QObject>
#include <QWinEventNotifier>

#include <list>
#include <string>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
// A request is one short line; a client that sends more than this is no start of the program.
constexpr qsizetype kMostBytes = 256;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::wstring pipeName(const QString& name) {
    return (QStringLiteral("\\\\.\\pipe\\") + name).toStdWString();
}

// The access rights of the pipe: the user alone, whoever the token names as default owner (an
// administrator's is the Administrators group).
class UserOnly {
public:
    UserOnly() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        wchar_t* sid = nullptr;
        if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(sid) + L")";
            LocalFree(sid);
            ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                 &descriptor_, nullptr);
        }
        CloseHandle(token);
    }
    ~UserOnly() {
        if (descriptor_)
            LocalFree(descriptor_);
    }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;
    bool valid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* attributes() {
        attributes_ = {sizeof attributes_, descriptor_, FALSE};
        return &attributes_;
    }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_ = {};
};

// One instance of the pipe: it waits for a later start to connect, then reads its request until
// that start closes its end. Its event tells the event loop when either is done.
class PipeEnd final {
public:
    explicit PipeEnd(HANDLE pipe) : pipe_(pipe) {
        event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        overlapped_.hEvent = event_;
        notifier_ = std::make_unique<QWinEventNotifier>(event_);
    }
    ~PipeEnd() {
        notifier_.reset();
        if (pending_) {
            // The system writes into the overlapped block until the call is done.
            CancelIoEx(pipe_, &overlapped_);
            DWORD n = 0;
            GetOverlappedResult(pipe_, &overlapped_, &n, TRUE);
        }
        CloseHandle(pipe_);
        if (event_)
            CloseHandle(event_);
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;

    QWinEventNotifier* notifier() const { return notifier_.get(); }

    // Starts the wait for a client; false when the pipe failed.
    bool connect() {
        ResetEvent(event_);
        overlapped_ = {};
        overlapped_.hEvent = event_;
        if (ConnectNamedPipe(pipe_, &overlapped_)) {
            SetEvent(event_);
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            // A client came between the pipe's making and this call.
            SetEvent(event_);
            return true;
        }
        pending_ = error == ERROR_IO_PENDING;
        return pending_;
    }
    // After the wait's event: whether a client is connected.
    bool connected() {
        DWORD n = 0;
        const bool ok = !pending_ || GetOverlappedResult(pipe_, &overlapped_, &n, FALSE);
        pending_ = false;
        return ok;
    }
    // Starts one read; false when the client is gone or the read failed.
    bool read() {
        ResetEvent(event_);
        overlapped_ = {};
        overlapped_.hEvent = event_;
        if (ReadFile(pipe_, buffer_, sizeof buffer_, nullptr, &overlapped_) ||
            GetLastError() == ERROR_IO_PENDING) {
            pending_ = true;
            return true;
        }
        return false;
    }
    // After the read's event: the bytes it gave, none when the client has closed its end.
    QByteArray readBytes() {
        DWORD n = 0;
        const bool ok = GetOverlappedResult(pipe_, &overlapped_, &n, FALSE);
        pending_ = false;
        return ok ? QByteArray(buffer_, qsizetype(n)) : QByteArray();
    }

    bool reading = false;
    QByteArray received;

private:
    HANDLE pipe_;
    HANDLE event_ = nullptr;
    OVERLAPPED overlapped_ = {};
    bool pending_ = false;
    char buffer_[64];
    std::unique_ptr<QWinEventNotifier> notifier_;
};

} // namespace

struct SingleInstance::Native {
    // What instances closed wait for: the event loop's leaving their notifier's call.
    QObject closing;
    std::unique_ptr<QLockFile> lock;
    // The instances of the pipe: the last waits for the next start, the others read.
    std::list<std::unique_ptr<PipeEnd>> ends;
    std::wstring name;
    std::unique_ptr<UserOnly> rights;
    bool listening = false;
    std::function<void()> show;

    // Makes the instance that waits for the next client; the first one only when no other
    // program made the name first.
    bool addEnd() {
        const DWORD open = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                           (ends.empty() ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
        const HANDLE pipe = CreateNamedPipeW(
            name.c_str(), open, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS,
            PIPE_UNLIMITED_INSTANCES, 0, 4096, 0, rights->attributes());
        if (pipe == INVALID_HANDLE_VALUE)
            return false;
        ends.push_back(std::make_unique<PipeEnd>(pipe));
        PipeEnd* end = ends.back().get();
        QObject::connect(end->notifier(), &QWinEventNotifier::activated, end->notifier(),
                         [this, end] { step(end); });
        if (!end->connect()) {
            drop(end);
            return false;
        }
        return true;
    }

    void step(PipeEnd* end) {
        if (!end->reading) {
            if (!end->connected()) {
                drop(end);
                addEnd();
                return;
            }
            // The next start gets an instance of its own while this one reads.
            end->reading = true;
            addEnd();
        } else {
            const QByteArray bytes = end->readBytes();
            if (bytes.isEmpty()) {
                drop(end);
                return;
            }
            end->received += bytes;
            qsizetype line;
            while ((line = end->received.indexOf('\n')) >= 0) {
                const bool asked = end->received.left(line + 1) == kShow;
                end->received.remove(0, line + 1);
                if (asked && show)
                    show();
            }
            if (end->received.size() > kMostBytes) {
                drop(end);
                return;
            }
        }
        if (!end->read())
            drop(end);
    }

    // Closes one instance once the event loop is out of its notifier's call.
    void drop(PipeEnd* end) {
        end->notifier()->setEnabled(false);
        for (auto it = ends.begin(); it != ends.end(); ++it) {
            if (it->get() == end) {
                std::unique_ptr<PipeEnd> gone = std::move(*it);
                ends.erase(it);
                QMetaObject::invokeMethod(
                    &closing, [owned = std::shared_ptr<PipeEnd>(std::move(gone))] {},
                    Qt::QueuedConnection);
                return;
            }
        }
    }

    void stop() {
        ends.clear();
        listening = false;
    }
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
    // The pipe's name under \\.\pipe\.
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
    native_->stop();
    if (native_->lock)
        native_->lock->unlock();
    native_->lock.reset();
}

void SingleInstance::listen() {
    if (!native_->lock || native_->listening)
        return;
    if (!native_->rights)
        native_->rights = std::make_unique<UserOnly>();
    if (!native_->rights->valid())
        return;
    native_->name = pipeName(socketPath());
    native_->show = [this] {
        if (onShowRequest)
            onShowRequest();
    };
    native_->listening = native_->addEnd();
}

SingleInstance::Ask SingleInstance::askToShow() {
    const std::wstring name = pipeName(socketPath());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 2 && pipe == INVALID_HANDLE_VALUE; ++tries) {
        // The holder answers with the rights of a plain client: it learns nothing of this one.
        pipe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
        if (pipe == INVALID_HANDLE_VALUE &&
            (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(name.c_str(), 500)))
            return Ask::NoAnswer;
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return Ask::NoAnswer;
    DWORD written = 0;
    const bool sent = WriteFile(pipe, kShow.constData(), DWORD(kShow.size()), &written, nullptr) &&
                      written == DWORD(kShow.size());
    CloseHandle(pipe);
    return sent ? Ask::Shown : Ask::NoAnswer;
}

} // namespace platform
