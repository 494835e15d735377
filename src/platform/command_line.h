#pragma once

#include <optional>

namespace platform {

// The command line, read before the toolkit starts, so that it works without a desktop. The
// program takes no arguments of its own: --help prints the usage and the data folder this copy
// uses, --version prints the version, each ending the program with status 0; any other argument
// prints the usage to the error output and ends the program with status 2. Qt's own options
// (-platform, -style, -session from the session manager, ...) are left to the toolkit. Returns
// the status to end with, or nothing when the program is to start. No file is created or written.
std::optional<int> handleCommandLine(int argc, char** argv);

} // namespace platform
