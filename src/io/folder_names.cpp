#include "io/folder_names.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace io {

namespace {

// The length of the UTF-8 sequence at the start of bytes, or 0 when none stands there (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF).
qsizetype sequenceLength(QByteArrayView bytes) {
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString shownName(QByteArrayView name) {
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceLength(name.sliced(at));
        if (length == 0) {
            shown += QString::asprintf("\\x%02X", unsigned(static_cast<unsigned char>(name[at])));
            ++at;
        } else {
            shown += QString::fromUtf8(name.sliced(at, length));
            at += length;
        }
    }
    return shown;
}

bool nameIsText(QByteArrayView name) {
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceLength(name.sliced(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool removeListedFile(const QString& folder, QByteArrayView name) {
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return false;
    if (nameIsText(name)) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        const QFileInfo entry(path);
        return !entry.isDir() || entry.isSymLink() ? QFile::remove(path) : false;
    }
    // A name that is no text is reached by its bytes alone; such names come from file systems
    // whose names are bytes.
    std::error_code failed;
    const std::filesystem::path path =
        std::filesystem::path(QFile::encodeName(folder).toStdString()) /
        std::string(name.data(), size_t(name.size()));
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, failed)))
        return false;
    return std::filesystem::remove(path, failed);
}

bool isEntryName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

} // namespace io
