#pragma once

#include <QString>

// What belongs to one computer and one data folder: the data folder's state folder, in the
// user's own application data of this computer, never inside a data folder.
namespace platform {

// The data folder's path with every link resolved, so that two starts that name one folder
// differently find one key. A folder that is not there yet is named by the canonical path of
// its nearest existing parent and the rest.
QString canonicalFolder(const QString& folder);

// The form of a canonical path by which the system tells folders apart: on Windows, whose names
// ignore case, in lower case; elsewhere as it is (state_folder_posix.cpp,
// state_folder_windows.cpp).
QString pathKey(const QString& canonicalPath);

// The key of a data folder: the first 20 hexadecimal digits of the SHA-1 of its canonical
// path's key (pathKey), its UTF-8 bytes. The names of its lock and socket carry it too.
QString folderKey(const QString& dataFolder);

// The data folder's state folder, appLocalData/folders/<key>, made where missing with every
// level it makes private to the user (0700); appLocalData is by default this user's
// QStandardPaths::AppLocalDataLocation, beside an installed copy's data folder. Empty when the
// folder cannot be made (something else stands in its way) or when it would lie inside the data
// folder itself (a data folder named above the application data).
QString stateFolder(const QString& dataFolder, const QString& appLocalData = QString());

} // namespace platform
