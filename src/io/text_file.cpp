#include "io/text_file.h"

#include "io/code_page.h"
#include "io/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace io {
namespace {

int missingNumber(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().exists() ? io::FileError::FileNotFound : io::FileError::PathNotFound;
}

io::FileError tooLarge(qint64 size) {
    return io::FileError(io::FileError::PathFileAccess,
                         io::FileError::standardDescription(io::FileError::PathFileAccess) +
                             QStringLiteral(": the file holds %1 bytes, more than the %2 MiB a "
                                            "file may hold")
                                 .arg(size)
                                 .arg(kMaxFileSize / (1024 * 1024)));
}

// The number a failed open, write, flush or commit gives.
int failureNumber(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::ResourceError: return io::FileError::DiskFull;
    case QFileDevice::PermissionsError: return io::FileError::PermissionDenied;
    default: return io::FileError::PathFileAccess;
    }
}

// Reads an open file to its end, refusing to take more than kMaxFileSize bytes: a file may grow
// after its size was looked at.
QByteArray readBounded(QFile& file) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throw io::FileError(io::FileError::PathFileAccess);
        if (n == 0)
            return bytes;
        if (bytes.size() + n > kMaxFileSize)
            throw tooLarge(bytes.size() + n);
        bytes.append(chunk, n);
    }
}

} // namespace

LineReader::LineReader(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw io::FileError(missingNumber(path));
    if (!info.isFile())
        throw io::FileError(io::FileError::PathFileAccess);
    if (info.size() > kMaxFileSize)
        throw tooLarge(info.size());
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without waiting and checked once open, so that whatever stands at the path by then
    // (a FIFO with no writer blocks a plain open) is never waited on or read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            throw io::FileError(missingNumber(path));
        throw io::FileError(e == EACCES || e == EPERM ? io::FileError::PermissionDenied
                                                      : io::FileError::PathFileAccess);
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw io::FileError(io::FileError::PathFileAccess);
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw io::FileError(file.error() == QFileDevice::PermissionsError
                                ? io::FileError::PermissionDenied
                                : io::FileError::PathFileAccess);
#endif
    text_ = decode(readBounded(file));
}

LineReader LineReader::fromBytes(const QByteArray& bytes) {
    LineReader reader;
    reader.text_ = decode(bytes);
    return reader;
}

QString LineReader::readLine() {
    if (atEnd())
        throw io::FileError(io::FileError::InputPastEnd);
    const qsizetype cr = text_.indexOf(QLatin1Char('\r'), pos_);
    if (cr < 0) {
        QString line = text_.mid(pos_);
        pos_ = text_.size();
        return line;
    }
    QString line = text_.mid(pos_, cr - pos_);
    pos_ = cr + 1;
    if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\n'))
        ++pos_;
    return line;
}

QStringList LineReader::readRemaining() {
    QStringList lines;
    while (!atEnd())
        lines.append(readLine());
    return lines;
}

QStringList splitLines(const QString& text) {
    LineReader reader;
    reader.text_ = text;
    return reader.readRemaining();
}

void writeFile(const QString& path, const QString& text, Encoding encoding) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw io::FileError(io::FileError::PathNotFound);
    if (info.exists() && !info.isFile())
        throw io::FileError(io::FileError::PathFileAccess);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw io::FileError(failureNumber(file.error()));
    const QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : encode(text);
    // commit() flushes what is still buffered but does not report a failure of that flush: a
    // small file on a full disk would end empty. So the flush is made and checked here first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int number = failureNumber(file.error());
        file.cancelWriting();
        throw io::FileError(number);
    }
    if (!file.commit())
        throw io::FileError(failureNumber(file.error()));
}

bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    return QFile::remove(path);
}

QString keepAside(const QString& path) {
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || (info.isDir() && !info.isSymLink()))
        return {};
    const QString kept = path + QStringLiteral(".broken");
    const QFileInfo older(kept);
    if (older.isDir() && !older.isSymLink())
        return {};
    if (older.exists() || older.isSymLink())
        QFile::remove(kept);
    // A rename, not a copy: it keeps a file of any size or kind and never reads it.
    if (!QDir().rename(path, kept))
        return {};
    return info.fileName() + QStringLiteral(".broken");
}

bool makeFolder(const QString& path) {
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

QString numberField(long long value) {
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
           QString::number(value < 0 ? -value : value) + QLatin1Char(' ');
}

} // namespace io
