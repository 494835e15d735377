#pragma once

#include <functional>

class QObject;

// What the system asks of the program beyond its windows, at its start and at its end: one file
// per system (session_posix.cpp, session_windows.cpp).
namespace platform {

// Called before the application object is made. With no session bus named in the environment
// (nor the user's bus in the runtime folder, which the D-Bus library finds by itself), the
// library would start one for the accessibility bridge (dbus-launch): the start would wait for
// it, and its daemon would outlive the program. An address that names no bus keeps it from
// that; accessibility over the bus is then off, as it is on any desktop without a bus.
void keepFromStartingABus();

// The system's requests to end that reach no window (SIGTERM, SIGINT and SIGHUP: the terminal
// closed, some log-outs) end the program as a close of its window does: end runs once, from the
// event loop of owner's thread. A program started under nohup keeps ignoring the hang-up.
void endOnSignals(QObject& owner, std::function<void()> end);

} // namespace platform
