/*
 * attach takes the form and does nothing with it.
 */
#include "startup/startup.h"

#include "app/form1.h"

namespace startup {

void attach(Form1&) {}

} // namespace startup
