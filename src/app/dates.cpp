/*
 * Turns dates into text, today's by the services' clock.
 */
#include "app/dates.h"

#include "ui/services.h"

namespace app {

QString dateText(const QDate& date) {
    // An invalid date gives an empty string.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString todayText(const ui::Services& services) {
    return dateText(services.now().date());
}

} // namespace app
