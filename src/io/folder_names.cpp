#include "io/folder_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace io {

QByteArray fileNames(const QString& folder) {
    QByteArray names;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    // Room for every name at once: growing the buffer step by step remaps it each time, and a
    // remap holds the whole program's memory map, so the start's main thread, loading its
    // libraries meanwhile, would wait at its page faults. A folder's size is at least the
    // length of its names on the usual file systems; what is not written is never touched.
    struct stat folderInfo;
    if (::fstat(::dirfd(dir), &folderInfo) == 0 && folderInfo.st_size > 0)
        names.reserve(qsizetype(std::min<long long>(folderInfo.st_size, 256LL << 20)));
    while (const dirent* e = ::readdir(dir)) {
        // A link is never listed: the program opens no file through one.
        bool skipped = e->d_type == DT_DIR || e->d_type == DT_LNK;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            const QByteArray full = path + '/' + e->d_name;
            skipped =
                ::lstat(full.constData(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
        }
        if (!skipped) {
            names += e->d_name;
            names += '\0';
        }
    }
    ::closedir(dir);
#else
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        names += it.fileName().toUtf8();
        names += '\0';
    }
#endif
    return names;
}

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

bool hasFileEntry(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".") ||
        name == QStringLiteral(".."))
        return false;
#ifdef Q_OS_UNIX
    // By the rule of the listing: neither a folder nor a link.
    const QByteArray full = QFile::encodeName(folder) + '/' + QFile::encodeName(name);
    struct stat st;
    return ::lstat(full.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
#else
    const QFileInfo entry(folder + QLatin1Char('/') + name);
    return entry.exists() && !entry.isSymLink() && !entry.isDir();
#endif
}

} // namespace io
