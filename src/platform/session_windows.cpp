// The session on Windows: no session bus, and no end signal a windowed program receives. The
// session's end reaches the program as the toolkit's commitDataRequest, which the run loop hears
// on every system.
#include "platform/session.h"

namespace platform {

void keepFromStartingABus() {}

void endOnSignals(QObject&, std::function<void()>) {}

} // namespace platform
