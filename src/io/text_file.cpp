#include "io/text_file.h"

#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/own_writes.h"
#include "io/text_file_native.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace io {
namespace native {

int missingNumber(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().exists() ? io::FileError::FileNotFound : io::FileError::PathNotFound;
}

io::FileError withReason(int number, const QString& reason) {
    return io::FileError(number, io::FileError::standardDescription(number) + QStringLiteral(": ") +
                                     reason);
}

io::FileError tooLarge(qint64 size) {
    return withReason(
        io::FileError::PathFileAccess,
        QStringLiteral("the file holds %1 bytes, more than the %2 MiB a file may hold")
            .arg(size)
            .arg(kMaxFileSize / (1024 * 1024)));
}

io::FileError aLink() {
    return withReason(io::FileError::PathFileAccess,
                      QStringLiteral("the file is a symbolic link, which is not followed"));
}

// Reads an open file to its end, taking no more than one byte past kMaxFileSize: a file may grow
// after its size was looked at.
QByteArray readBounded(QFile& file) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n =
            file.read(chunk, std::min<qint64>(sizeof chunk, kMaxFileSize + 1 - bytes.size()));
        if (n < 0)
            throw io::FileError(io::FileError::PathFileAccess);
        if (n == 0)
            return bytes;
        if (bytes.size() + n > kMaxFileSize)
            throw tooLarge(bytes.size() + n);
        bytes.append(chunk, n);
    }
}

} // namespace native

namespace {

io::FileError tooLargeForMemory() {
    return native::withReason(
        io::FileError::PathFileAccess,
        QStringLiteral("the file is too large for the memory left to read it"));
}

QByteArray readChecked(const QString& path) {
    QFile file;
    native::openChecked(path, file);
    return native::readBounded(file);
}

} // namespace

QByteArray readFileBytes(const QString& path) {
    try {
        return readChecked(path);
    } catch (const std::bad_alloc&) {
        throw tooLargeForMemory();
    }
}

LineReader::LineReader(const QString& path) {
    try {
        text_ = decode(readChecked(path));
    } catch (const std::bad_alloc&) {
        throw tooLargeForMemory();
    }
}

std::optional<FileError> openFailure(const QString& path) {
    try {
        QFile file;
        native::openChecked(path, file);
        return std::nullopt;
    } catch (const io::FileError& e) {
        return e;
    }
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

namespace {

// Nothing larger than the program reads is written: it could not be read back.
void refuseTooLarge(const QByteArray& bytes) {
    if (bytes.size() > kMaxFileSize)
        throw native::withReason(
            io::FileError::PathFileAccess,
            QStringLiteral("the text takes %1 bytes, more than the %2 MiB a file may hold")
                .arg(bytes.size())
                .arg(kMaxFileSize / (1024 * 1024)));
}

} // namespace

QByteArray writeFile(const QString& path, const QString& text, Encoding encoding) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw io::FileError(io::FileError::PathNotFound);
    const QByteArray bytes = encoding == Encoding::Utf8             ? text.toUtf8()
                             : encoding == Encoding::SystemCodePage ? encodeForSystem(text)
                                                                    : encode(text);
    // What the program reads back (its own files, in a code page) never outgrows what it reads;
    // a UTF-8 file is for other programs (an exported calendar), and may be as large as it is.
    if (encoding != Encoding::Utf8)
        refuseTooLarge(bytes);
    native::replaceWhole(path, folder, bytes);
    noteOwnWrite(path);
    return bytes;
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw io::FileError(io::FileError::PathNotFound);
    refuseTooLarge(bytes);
    native::replaceWhole(path, folder, bytes);
    noteOwnWrite(path);
}

bool isTemporaryName(QStringView name) {
    // The end without its six random characters.
    const QStringView marker = QStringView(kTemporaryNameEnd).chopped(6);
    const qsizetype at = name.size() - kTemporaryNameEnd.size();
    if (at < 1 || name.mid(at, marker.size()) != marker)
        return false;
    const QStringView random = name.last(6);
    return std::all_of(random.begin(), random.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

int removeLeftTemporaries(const QString& folder, qint64 olderThanSeconds) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-olderThanSeconds);
    int removed = 0;
    forEachName(fileNames(folder), [&](QByteArrayView name) {
        const QString text = QString::fromUtf8(name);
        if (!isTemporaryName(text))
            return;
        const QString path = folder + QLatin1Char('/') + text;
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.lastModified().toUTC() >= before)
            return;
        // Removing takes the entry away; had a link taken its place meanwhile, it is the link
        // that goes.
        if (QFile::remove(path)) {
            noteOwnWrite(path);
            ++removed;
        }
    });
    return removed;
}

bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    const bool removed = QFile::remove(path);
    if (removed)
        noteOwnWrite(path);
    return removed;
}

QString keepAside(const QString& path, OlderCopy older) {
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || (info.isDir() && !info.isSymLink()))
        return {};
    const QString base = info.fileName() + QStringLiteral(".broken");
    const auto nameNumber = [&base](int n) {
        return n == 1 ? base : base + QLatin1Char('.') + QString::number(n);
    };
    if (older == OlderCopy::GivesWay) {
        const QFileInfo copy(info.dir().filePath(base));
        if (copy.isDir() && !copy.isSymLink())
            return {};
    }
    // A move inside the folder, never a copy: a copy would read the file, and write through a
    // link standing at the new name to wherever it points. A copy kept before gives way to the
    // new one, or (a note's) stays while the new one takes the next free name; a bounded search,
    // so a folder holding a hundred copies of one note is left as it is.
    const QString kept = native::moveAside(path, older == OlderCopy::IsKept ? 100 : 1,
                                           older == OlderCopy::GivesWay, nameNumber);
    if (!kept.isEmpty()) {
        noteOwnWrite(path);
        noteOwnWrite(info.dir().filePath(kept));
    }
    return kept;
}

QString numberField(long long value) {
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
           QString::number(value < 0 ? -value : value) + QLatin1Char(' ');
}

} // namespace io
