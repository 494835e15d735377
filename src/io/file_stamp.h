#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace io {

// What tells one state of a file from another without opening it: its identity (device and
// inode, or the volume and file id on Windows), its size and its modification time. A file
// replaced by a rename, written in place or touched gets another stamp, even with the same bytes.
struct FileStamp {
    bool exists = false;
    // Whether device and file name the file: a folder listing on Windows does not give them.
    bool identified = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // in the system's own unit and epoch, compared only
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a path's own entry, which is never followed: none (exists false) when there is
// nothing, a folder or a link, as the folder listing (io::fileNames) leaves those out.
FileStamp fileStamp(const QString& path);

// A folder's names as io::fileNames gives them, and each one's stamp in the same order, as far
// as the listing itself gives it: one listing of the folder, no file opened and no look at each
// file. On POSIX systems a stamp holds the identity alone (the inode the entry names), which
// tells a file replaced or renamed but not one written in place; on Windows it holds the size
// and time alone, which tell a file written but not one renamed. Such stamps are compared with
// one another only, never with fileStamp's.
struct StampedNames {
    QByteArray names;
    std::vector<FileStamp> stamps;
};
StampedNames stampedNames(const QString& folder);

} // namespace io
