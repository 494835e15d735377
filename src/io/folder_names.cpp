#include "io/folder_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace io {

#ifdef Q_OS_UNIX
namespace {

// Whether an entry of a folder stands for a folder: a link is looked through.
bool folderEntry(const QByteArray& full, unsigned char type) {
    if (type != DT_LNK && type != DT_UNKNOWN)
        return type == DT_DIR;
    struct stat st;
    return ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace
#endif

QByteArray fileNames(const QString& folder) {
    QByteArray names;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        // Only links and entries of no known kind need a look at what they stand for.
        const bool look = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
        if (!folderEntry(look ? path + '/' + e->d_name : QByteArray(), e->d_type)) {
            names += e->d_name;
            names += '\0';
        }
    }
    ::closedir(dir);
#else
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names += it.fileName().toUtf8();
        names += '\0';
    }
#endif
    return names;
}

bool hasFileEntry(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".") ||
        name == QStringLiteral(".."))
        return false;
#ifdef Q_OS_UNIX
    const QByteArray full = QFile::encodeName(folder) + '/' + QFile::encodeName(name);
    struct stat st;
    if (::lstat(full.constData(), &st) != 0)
        return false;
    return !folderEntry(full, S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG);
#else
    const QFileInfo entry(folder + QLatin1Char('/') + name);
    return (entry.exists() || entry.isSymLink()) && !entry.isDir();
#endif
}

} // namespace io
