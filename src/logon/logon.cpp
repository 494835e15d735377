#include "logon/logon.h"

#include "app/form1.h"

namespace logon {

void attach(app::Form1&) {}

} // namespace logon
