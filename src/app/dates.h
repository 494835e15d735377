#pragma once

#include <QDate>
#include <QString>

namespace ui {
class Services;
}

namespace app {

// A date as yyyy-mm-dd, ten characters.
QString dateText(const QDate& date);
// Today's date text by the system clock.
QString todayText(const ui::Services& services);

} // namespace app
