#pragma once

#include "io/file_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The earlier versions of the data folder's files: before a note or a schedule is replaced or
// removed, the text it held is kept in the folder history/<file name>/ of the data folder, as
// YYYYMMDD-HHMMSS-<computer>.txt (the local time it was replaced, the computer that replaced it),
// so two computers of one synced folder never write the same name. The history's folders are
// folders, so the data folder's listing (io::fileNames) never takes them for notes.
namespace io {

inline const QString kHistoryFolderName = QStringLiteral("history");

// How many versions of a file are kept at most, how many of the newest are kept whatever their
// age, and the age after which the others go.
inline constexpr int kVersionsKept = 20;
inline constexpr int kVersionsKeptAnyAge = 3;
inline constexpr int kVersionMaxAgeDays = 365;

// One kept version of a file.
struct Version {
    QString name;          // its file name inside the file's history folder
    QDateTime when;        // when the text was replaced, local time
    QString computer;      // the computer that kept it
    bool conflict = false; // a sync program's conflict copy of a version
    int sequence = 1;      // the second and later versions of one second carry .2, .3, ...
};

// The history folder of a file of the data folder.
QString historyFolder(const QString& dataFolder, const QString& fileName);

// What a version's name says; nothing (an invalid when) for a name that is none.
Version versionFromName(const QString& name);
// The name of a version kept at `when` by `computer`, the sequence-th of that second.
QString versionName(const QDateTime& when, const QString& computer, int sequence = 1);

// The versions of a file, the newest first (a conflict copy after the version it copies).
// Nothing when the file has no history folder. Only regular files are listed, never a link.
std::vector<Version> listVersions(const QString& dataFolder, const QString& fileName);

// Which of the versions (newest first) are kept at `now`: the 20 newest, and of those the ones
// older than a year only when among the 3 newest.
std::vector<bool> versionsKept(const std::vector<Version>& newestFirst, const QDateTime& now);

// A version kept: its path, and the folders made for it (the history, the file's folder).
struct KeptVersion {
    QString path;
    QStringList madeFolders; // the innermost first
};

// Keeps bytes as the newest version of the file and drops the versions the rule no longer keeps
// (with the temporary files a killed write left in that folder). The folders are made where
// missing; a file or a link where one of them should be is never replaced nor followed. Throws
// io::FileError as io::writeFile does (75 when history or the file's folder is not a folder),
// and then leaves no folder it made.
KeptVersion keepVersion(const QString& dataFolder, const QString& fileName, const QByteArray& bytes,
                        const QDateTime& now, const QString& computer);
// Takes a version back (the change it was kept for did not happen), with the folders made for
// it when they are empty.
void dropVersion(const KeptVersion& kept);

// Drops the versions of a file the rule no longer keeps at `now`; how many went.
int pruneVersions(const QString& dataFolder, const QString& fileName, const QDateTime& now);

// This computer's short name in the versions' names: read from the file computer-id of the
// state folder, made there once (six lower-case letters and digits). Without a state folder, or
// when it cannot be written, a new name is given each time: versions are still told apart.
QString computerId(const QString& stateFolder);

} // namespace io
