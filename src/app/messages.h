#pragma once

#include <QString>

namespace ui {
class Services;
}

namespace app {

// The title of every box that tells of a failure.
inline const QString kErrorTitle = QStringLiteral("Error");

// A failure the user is told of: a message box titled "Error" with an OK button.
void showError(ui::Services& services, const QString& text);

} // namespace app
