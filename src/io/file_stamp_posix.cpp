/*
 * Builds file stamps in two ways: from a full lstat of one path, or from a single pass over a
 * folder that takes the inode out of each entry. A failure gives an empty result, not an error.
 */
#include "io/file_stamp.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace io {
namespace {

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
        return s;
    s.exists = true;
    s.identified = true;
    s.device = std::uint64_t(st.st_dev);
    s.file = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    // Whole nanoseconds: 2 s and 5 ns become 2000000005.
    s.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace

FileStamp fileStamp(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

StampedNames stampedNames(const QString& folder) {
    StampedNames listed;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listed;
    struct stat folderInfo;
    if (::fstat(::dirfd(dir), &folderInfo) != 0) {
        ::closedir(dir);
        return listed;
    }
    // The folder's own size serves as a rough guess at the bytes of its names, capped at 256 MiB;
    // the array still grows past it.
    if (folderInfo.st_size > 0)
        listed.names.reserve(qsizetype(std::min<long long>(folderInfo.st_size, 256LL << 20)));
    while (const dirent* e = ::readdir(dir)) {
        bool skipped = e->d_type == DT_DIR || e->d_type == DT_LNK;
        // Some file systems give no entry type, so only then is the entry itself looked at; one
        // that is gone by now is skipped.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            skipped = ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                      S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
        }
        if (skipped)
            continue;
        // The entry's inode as the listing gives it, on the folder's device: a file replaced
        // by a rename has another, a file renamed keeps its own. No look at the inode itself.
        FileStamp s;
        s.exists = true;
        s.identified = true;
        s.device = std::uint64_t(folderInfo.st_dev);
        s.file = std::uint64_t(e->d_ino);
        listed.names += e->d_name;
        // A NUL ends each name, the last too, since no file name can contain one.
        listed.names += '\0';
        listed.stamps.push_back(s);
    }
    ::closedir(dir);
    return listed;
}

} // namespace io
