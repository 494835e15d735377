// Paths on Windows: names ignore case, so one folder named in two cases has one key.
#include "platform/state_folder.h"

namespace platform {

QString pathKey(const QString& canonicalPath) {
    return canonicalPath.toLower();
}

} // namespace platform
