#pragma once

#include <QString>

namespace ui {
class Services;
}

namespace app {

// A failure the user is told of: a message box titled "Error" with an OK button.
void showError(ui::Services& services, const QString& text);

} // namespace app
