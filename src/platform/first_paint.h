#pragma once

namespace platform {

// When DAYLOOM_FIRST_PAINT is set, writes one line "first-paint <ns>" to standard error as soon
// as the first window has been painted and handed to the display: CLOCK_REALTIME nanoseconds,
// the clock of bash's EPOCHREALTIME, so that a script can time the start from its exec.
// Does nothing otherwise. Call it once, after the application object is made.
void reportFirstPaint();

} // namespace platform
