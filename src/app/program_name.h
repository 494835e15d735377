#pragma once

#include <QString>

namespace app {

// The program's name: the main window's caption, the title of its boxes, the name the desktop
// and its notifications show.
inline const QString kProgramName = QStringLiteral("Dayloom");

} // namespace app
