/*
 * Keeps the stamp each path had when the program noted its write, move or removal, and compares it
 * with a fresh one on request. A write must be noted only once it is done.
 */
#include "io/own_writes.h"

#include "io/file_stamp.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace io {
namespace {

struct Own {
    std::mutex lock;
    QHash<QString, FileStamp> left;
    std::uint64_t count = 0;
};

Own& own() {
    static Own o;
    return o;
}

// "/n/./a" and "/n/a" share one entry.
QString key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void noteOwnWrite(const QString& path) {
    const FileStamp s = fileStamp(path);
    Own& o = own();
    const std::lock_guard<std::mutex> hold(o.lock);
    o.left.insert(key(path), s);
    ++o.count;
}

bool ownWriteStands(const QString& path) {
    Own& o = own();
    const QString k = key(path);
    {
        const std::lock_guard<std::mutex> hold(o.lock);
        if (!o.left.contains(k))
            return false;
    }
    // Stamped with the lock released, so file access blocks no other thread; hence the second
    // lookup, as the entry may have changed.
    const FileStamp now = fileStamp(path);
    const std::lock_guard<std::mutex> hold(o.lock);
    const auto it = o.left.constFind(k);
    return it != o.left.constEnd() && *it == now;
}

std::uint64_t ownWriteCount() {
    Own& o = own();
    const std::lock_guard<std::mutex> hold(o.lock);
    return o.count;
}

} // namespace io
