#pragma once

namespace platform {

// When DAYLOOM_FIRST_PAINT is set, writes one line "first-paint <ns>" to standard error as soon
// as the first window has been painted and handed to the display, in nanoseconds of the
// system's real-time clock (CLOCK_REALTIME), so that whatever started the program can time its
// start against the moment it started it. Does nothing otherwise. Call it once, after the
// application object is made.
void reportFirstPaint();

} // namespace platform
