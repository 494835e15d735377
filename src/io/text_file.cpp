#include "io/text_file.h"

#include "io/code_page.h"
#include "io/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace io {
namespace {

int missingNumber(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().exists() ? io::FileError::FileNotFound : io::FileError::PathNotFound;
}

} // namespace

LineReader::LineReader(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw io::FileError(missingNumber(path));
    if (info.isDir())
        throw io::FileError(io::FileError::PathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw io::FileError(file.error() == QFileDevice::PermissionsError ? io::FileError::PermissionDenied
                                                                      : io::FileError::PathFileAccess);
    text_ = decode(file.readAll());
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
    QStringList lines = splitLines(text_.mid(pos_));
    pos_ = text_.size();
    return lines;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), pos);
        if (cr < 0) {
            lines.append(text.mid(pos));
            break;
        }
        lines.append(text.mid(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text.at(pos) == QLatin1Char('\n'))
            ++pos;
    }
    return lines;
}

void writeFile(const QString& path, const QString& text) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw io::FileError(io::FileError::PathNotFound);
    if (info.isDir())
        throw io::FileError(io::FileError::PathFileAccess);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw io::FileError(file.error() == QFileDevice::PermissionsError ? io::FileError::PermissionDenied
                                                                      : io::FileError::PathFileAccess);
    const QByteArray bytes = encode(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw io::FileError(io::FileError::DiskFull);
    }
    if (!file.commit())
        throw io::FileError(io::FileError::PathFileAccess);
}

bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    return QFile::remove(path);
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
