#pragma once

namespace app {
class Form1;
}

// Registration to start at logon.
namespace logon {

void attach(app::Form1& f);

} // namespace logon
