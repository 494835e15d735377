// Paths on a POSIX system: names differ by case, so a path is its own key.
#include "platform/state_folder.h"

namespace platform {

QString pathKey(const QString& canonicalPath) {
    return canonicalPath;
}

} // namespace platform
