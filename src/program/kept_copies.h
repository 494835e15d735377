#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The copies kept beside the files of the data folder: the recovery copies of text that was not
// saved when no one could be asked, and the conflict copies that sync programs leave when two
// computers changed one file.
namespace program {

// The name of the n-th recovery copy of a file (n from 1): "16-8-16.unsaved", then
// "16-8-16.2.unsaved". It has an extension, so it is never taken for a note.
QString recoveryCopyName(const QString& file, int n);

// The file a recovery copy was kept for (a note name, today.sch or repeat.sch); nothing for any
// other name.
std::optional<QString> recoveredFile(const QString& name);

// The file a sync program's conflict copy stands for: Syncthing's
// NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT, Nextcloud's NAME (conflicted copy ...).EXT and
// Dropbox's NAME (... conflicted copy ...).EXT, and calendar sync's
// NAME.caldav-conflict-YYYYMMDD-HHMMSS. Nothing for any other name.
std::optional<QString> conflictOriginal(const QString& name);

// Whether a name reads as a note's: YY-M-D.
bool looksLikeNoteName(const QString& name);

// A schedule kept as a recovery copy: what it was for (today's date text, or the weekday's
// header), then the number of activity lines, the activity lines and the time lines.
struct ScheduleCopy {
    QString what;
    QString activities;
    QString times;
};
QString scheduleCopyText(const ScheduleCopy& copy);
// Nothing when the lines are no such copy.
std::optional<ScheduleCopy> readScheduleCopy(const QStringList& lines);

} // namespace program
