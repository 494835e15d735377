/*
 * Keeps one key per file and error number for the failures already told.
 */
#include "app/messages.h"

#include "ui/services.h"

namespace app {

void showError(ui::Services& services, const QString& text) {
    services.messageBox(text, kErrorTitle, ui::MessageButtons::Ok);
}

void FailureNotices::failed(ui::Services& services, const QString& file, int number,
                            const QString& text) {
    const QString key = file + QLatin1Char('\n') + QString::number(number);
    if (told_.contains(key))
        return;
    // Recorded before the box opens, so the same failure arriving while it is open stays silent.
    told_.insert(key);
    showError(services, text);
}

void FailureNotices::succeeded(const QString& file) {
    // The line break ends the name: a success for "a" keeps the keys of "ab".
    const QString prefix = file + QLatin1Char('\n');
    told_.removeIf([&prefix](const QString& key) { return key.startsWith(prefix); });
}

} // namespace app
