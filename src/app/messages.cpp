#include "app/messages.h"

#include "ui/services.h"

namespace app {

void showError(ui::Services& services, const QString& text) {
    services.messageBox(text, kErrorTitle, ui::MessageButtons::Ok);
}

} // namespace app
