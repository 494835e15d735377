/*
 * Keeps, lists, thins out and takes back dated copies of a data folder's files. keepVersion makes
 * the folders, writes the bytes under a free name from versionName and then calls pruneVersions,
 * which lists the folder through listVersions and removes what versionsKept turns down. The file
 * names are the only index: time, computer and sequence are read back from them by
 * versionFromName, so it and versionName must change together. The KeptVersion returned is what
 * dropVersion needs to undo the step.
 */
#include "io/versions.h"

#include "io/folder_names.h"
#include "io/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace io {
namespace {

const QString kTxt = QStringLiteral(".txt");
const QString kComputerIdFile = QStringLiteral("computer-id");

// The same letters and length as the computer part of the pattern in versionFromName; an id
// outside them would give names that are never listed or pruned.
bool computerName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9]{1,16}$"));
    return re.match(name).hasMatch();
}

QString newComputerId() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    // bounded(36) gives 0 to 35, the 26 letters and 10 digits, so the string's closing null is
    // never picked.
    for (int i = 0; i < 6; ++i)
        id += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(36)]);
    return id;
}

// A folder of the history, made where missing (then named in made); anything else in its place
// is left as it is.
void folderOfHistory(const QString& path, QStringList& made) {
    const QFileInfo info(path);
    if (info.isSymLink())
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("a link stands where the folder %1 should be").arg(path));
    if (info.exists() && !info.isDir())
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("a file stands where the folder %1 should be").arg(path));
    if (info.exists())
        return;
    // Put in front, so that the inner folder comes before the one holding it and can be removed
    // first.
    made.prepend(path);
    if (!makeFolder(path))
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("the folder %1 cannot be made").arg(path));
}

// rmdir refuses a folder that still holds something, so versions already there survive; its
// failure is ignored.
void removeEmptyFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace

QString historyFolder(const QString& dataFolder, const QString& fileName) {
    return dataFolder + QLatin1Char('/') + kHistoryFolderName + QLatin1Char('/') + fileName;
}

Version versionFromName(const QString& name) {
    // A sync program's conflict copy keeps the version's name before its own words: Syncthing's
    // .sync-conflict-YYYYMMDD-HHMMSS-DEVICE, Nextcloud's and Dropbox's (... conflicted copy ...).
    static const QRegularExpression re(QStringLiteral(
        "^([0-9]{8}-[0-9]{6})-([a-z0-9]{1,16})(?:\\.([0-9]{1,4}))?"
        "(\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}| \\((?:[^()]* )?conflicted copy[^()]*\\))?"
        "\\.txt$"));
    Version v;
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return v;
    // The pattern checks digits only: 20241399-250000 passes it and is turned down here, as no
    // such date exists.
    v.when = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    if (!v.when.isValid())
        return v;
    v.name = name;
    v.computer = m.captured(2);
    // At most four digits reach toInt, so it cannot overflow; a name without the suffix is the
    // first of its second.
    v.sequence = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    v.conflict = !m.captured(4).isEmpty();
    return v;
}

// For 5 March 2024, 14:15:02, computer ab12cd and sequence 3 this gives
// 20240305-141502-ab12cd.3.txt; sequence 1 adds no suffix.
QString versionName(const QDateTime& when, const QString& computer, int sequence) {
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') + computer +
           (sequence > 1 ? QStringLiteral(".%1").arg(sequence) : QString()) + kTxt;
}

std::vector<Version> listVersions(const QString& dataFolder, const QString& fileName) {
    std::vector<Version> versions;
    if (!isEntryName(fileName))
        return versions;
    const QString folder = historyFolder(dataFolder, fileName);
    // The history of a file is read only where it is a folder, never through a link.
    if (QFileInfo(dataFolder + QLatin1Char('/') + kHistoryFolderName).isSymLink() ||
        QFileInfo(folder).isSymLink())
        return versions;
    forEachName(fileNames(folder), [&](QByteArrayView raw) {
        if (!nameIsText(raw))
            return;
        Version v = versionFromName(QString::fromUtf8(raw));
        if (v.when.isValid())
            versions.push_back(std::move(v));
    });
    // Within one second the higher sequence counts as newer, so .3 comes before .2; the name
    // settles what is still equal, which keeps the order the same on every run.
    std::sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
        if (a.when != b.when)
            return a.when > b.when;
        if (a.sequence != b.sequence)
            return a.sequence > b.sequence;
        if (a.conflict != b.conflict)
            return !a.conflict;
        return a.name < b.name;
    });
    return versions;
}

std::vector<bool> versionsKept(const std::vector<Version>& newestFirst, const QDateTime& now) {
    const QDateTime oldest = now.addDays(-kVersionMaxAgeDays);
    std::vector<bool> kept(newestFirst.size(), false);
    // Of 25 versions, 0 to 2 stay at any age, 3 to 19 stay if no older than 365 days, and 20 to 24
    // go. Conflict copies take up places like the others.
    for (std::size_t i = 0; i < newestFirst.size() && i < std::size_t(kVersionsKept); ++i)
        kept[i] = i < std::size_t(kVersionsKeptAnyAge) || newestFirst[i].when >= oldest;
    return kept;
}

int pruneVersions(const QString& dataFolder, const QString& fileName, const QDateTime& now) {
    const QString folder = historyFolder(dataFolder, fileName);
    const std::vector<Version> versions = listVersions(dataFolder, fileName);
    const std::vector<bool> kept = versionsKept(versions, now);
    int removed = 0;
    for (std::size_t i = 0; i < versions.size(); ++i)
        if (!kept[i] && removeFile(folder + QLatin1Char('/') + versions[i].name))
            ++removed;
    removeLeftTemporaries(folder);
    return removed;
}

KeptVersion keepVersion(const QString& dataFolder, const QString& fileName, const QByteArray& bytes,
                        const QDateTime& now, const QString& computer) {
    if (!isEntryName(fileName))
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("%1 is no name of a file").arg(fileName));
    // makeFolder also makes missing parents, so without this check a missing data folder would be
    // created.
    if (!QFileInfo(dataFolder).isDir())
        throw FileError(FileError::PathNotFound);
    KeptVersion kept;
    const QString folder = historyFolder(dataFolder, fileName);
    try {
        folderOfHistory(dataFolder + QLatin1Char('/') + kHistoryFolderName, kept.madeFolders);
        folderOfHistory(folder, kept.madeFolders);
        const QString id = computerName(computer) ? computer : newComputerId();
        // Stops at 9999, the largest sequence the four digits in versionFromName can read back.
        for (int sequence = 1; sequence < 10000; ++sequence) {
            const QFileInfo entry(folder + QLatin1Char('/') + versionName(now, id, sequence));
            // exists() follows links and is false for a dangling one, so isSymLink() is asked too.
            if (entry.exists() || entry.isSymLink())
                continue;
            writeFileBytes(entry.filePath(), bytes);
            kept.path = entry.filePath();
            pruneVersions(dataFolder, fileName, now);
            return kept;
        }
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("no free name is left in %1").arg(folder));
    } catch (const FileError&) {
        removeEmptyFolders(kept.madeFolders);
        throw;
    }
}

void dropVersion(const KeptVersion& kept) {
    // The file goes first, since its folder can only be removed once empty.
    if (!kept.path.isEmpty())
        removeFile(kept.path);
    removeEmptyFolders(kept.madeFolders);
}

QString computerId(const QString& stateFolder) {
    if (stateFolder.isEmpty())
        return newComputerId();
    const QString path = stateFolder + QLatin1Char('/') + kComputerIdFile;
    try {
        // trimmed() takes off the line end written below; a text that is then no valid id is
        // replaced by a new one.
        const QString id = QString::fromLatin1(readFileBytes(path)).trimmed();
        if (computerName(id))
            return id;
    } catch (const FileError&) {
    }
    const QString id = newComputerId();
    try {
        writeFile(path, id + kCrLf, Encoding::Utf8);
    } catch (const FileError&) {
    }
    return id;
}

} // namespace io
