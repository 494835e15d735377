#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// A face the program names (in the font list, the calendar, the example label) and the free
// faces that stand in for it where it is not installed, the first of the same metrics where
// Debian has one.
struct FreeFace {
    QString named;
    QStringList standIns;
};
const std::vector<FreeFace>& freeFaces();

// Tells the toolkit the stand-ins, so a face that is missing is drawn in its free twin rather
// than whatever the system's fallback happens to find (a calligraphic face for Comic Sans MS).
// A face that is installed is drawn as itself.
void substituteFreeFaces();

} // namespace platform
