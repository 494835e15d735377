// The folder listing on Windows: the toolkit's folder iterator, without links.
#include "io/folder_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace io {

QByteArray fileNames(const QString& folder) {
    QByteArray names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        names += it.fileName().toUtf8();
        names += '\0';
    }
    return names;
}

bool hasFileEntry(const QString& folder, const QString& name) {
    if (!isEntryName(name))
        return false;
    const QFileInfo entry(folder + QLatin1Char('/') + name);
    return entry.exists() && !entry.isSymLink() && !entry.isDir();
}

} // namespace io
