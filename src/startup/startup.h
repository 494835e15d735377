#pragma once

class Form1;

// Registration to start at logon.
namespace startup {

void attach(Form1& f);

} // namespace startup
