#pragma once

#include "app/program_name.h"

#include <QString>
#include <QStringList>

// The files that start the program at logon.
namespace logon {

inline const QString kBatchFileName = app::kProgramName + QStringLiteral(".bat");
inline const QString kDesktopEntryName = app::kProgramName + QStringLiteral(".desktop");

// The four lines of the batch file, each ended by CR LF: the drive (the folder's first two
// characters), "cd\", "cd " with the folder after its first three characters, and the
// executable's name. A line that would hold a character the command interpreter treats
// specially (or, in the last line, a blank) holds its value quoted, with % doubled.
QString batchFileText(const QString& applicationFolder, const QString& executableName);

// The Exec value of a desktop entry that runs one program: quoted where the desktop entry
// rules ask for it, % doubled, then escaped as every string value is.
QString desktopExecValue(const QString& executablePath);
// A string value of a desktop entry: backslash, line break, tab, carriage return and a leading
// blank escaped.
QString desktopStringValue(const QString& value);

// An XDG autostart entry that runs the executable in its folder, with the arguments given (the
// data folder the user named), each an argument of its own.
QString desktopEntryText(const QString& executablePath, const QString& applicationFolder,
                         const QStringList& arguments = {});

} // namespace logon
