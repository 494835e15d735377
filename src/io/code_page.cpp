#include "io/code_page.h"

namespace io {

bool representable(const QString& text) {
    for (const QChar c : text)
        if (!representable(c))
            return false;
    return true;
}

} // namespace io
