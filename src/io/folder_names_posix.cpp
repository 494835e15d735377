// The folder listing on a POSIX system: readdir, with the entry's type from the listing itself
// where the file system gives it.
#include "io/folder_names.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace io {

QByteArray fileNames(const QString& folder) {
    QByteArray names;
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
    return names;
}

bool hasFileEntry(const QString& folder, const QString& name) {
    if (!isEntryName(name))
        return false;
    // By the rule of the listing: neither a folder nor a link.
    const QByteArray full = QFile::encodeName(folder) + '/' + QFile::encodeName(name);
    struct stat st;
    return ::lstat(full.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

} // namespace io
