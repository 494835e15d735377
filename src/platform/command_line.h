#pragma once

#include <QString>

#include <optional>

namespace platform {

// The command line, read before the toolkit starts, so that it works without a desktop.
// --data-folder DIR has the program keep its files in DIR (made when missing; a relative DIR
// is taken from the working folder) and gives its absolute path in dataFolder; --help prints
// the usage and the data folder this copy uses, --version prints the version, each ending the
// program with status 0; any other argument, or a DIR that is no folder and cannot be made one,
// prints the reason to the error output and ends the program with status 2. Qt's own options
// (-platform, -style, -session from the session manager, ...) are left to the toolkit. Returns
// the status to end with, or nothing when the program is to start. Only DIR is ever created.
std::optional<int> handleCommandLine(int argc, char** argv, QString& dataFolder);

// The option that names the data folder.
inline constexpr const char* kDataFolderOption = "--data-folder";

} // namespace platform
