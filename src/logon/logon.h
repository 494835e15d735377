#pragma once

namespace app {
class Form1;
}

// Registration to start at logon.
namespace logon {

// Adds the registration (the caption reads "Add to Startup") or erases it (any other caption).
// The Startup folder is asked for on every click.
void Command8_Click(app::Form1& f);
// The button's tooltip: while its caption reads "Erase Startup" and the system has switched the
// registration off, it says so; the caption stays as it is either way.
void showRegistrationState(app::Form1& f);

} // namespace logon
