/*
 * Turns a data folder's path into a short stable key and into a state folder named by that key.
 * Links are resolved first and pathKey is applied next, so hashing and comparing both work on one
 * form of the path. Failure is reported as an empty string.
 */
#include "platform/state_folder.h"

#include "io/text_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString canonicalFolder(const QString& folder) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path = absolute;
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical
                                  : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // Ends the walk at the root, where cutting further would loop forever on an empty path.
        if (slash <= 0)
            return absolute;
        // With only /a existing, /a/b/c leaves rest as "c", then "b/c", which is joined to the
        // resolved /a.
        rest = rest.isEmpty() ? path.mid(slash + 1) : path.mid(slash + 1) + QLatin1Char('/') + rest;
        path = path.left(slash);
    }
}

QString folderKey(const QString& dataFolder) {
    return QString::fromLatin1(
        QCryptographicHash::hash(pathKey(canonicalFolder(dataFolder)).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(20));
}

QString stateFolder(const QString& dataFolder, const QString& appLocalData) {
    const QString base =
        appLocalData.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            : appLocalData;
    if (base.isEmpty())
        return {};
    const QString folder =
        QDir::cleanPath(base + QStringLiteral("/folders/") + folderKey(dataFolder));
    // Compared as the system names folders, links resolved on both sides.
    const QString data = pathKey(canonicalFolder(dataFolder));
    const QString state = pathKey(canonicalFolder(folder));
    const QString inside = data.endsWith(QLatin1Char('/')) ? data : data + QLatin1Char('/');
    // The closing slash keeps /data2 from counting as inside /data. The check precedes makeFolder,
    // so a refused folder is never created.
    if (state == data || state.startsWith(inside))
        return {};
    return io::makeFolder(folder) ? folder : QString();
}

} // namespace platform
