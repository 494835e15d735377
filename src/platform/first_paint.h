#pragma once

#include <functional>

namespace platform {

// When DAYLOOM_FIRST_PAINT is set, writes one line "first-paint <ns>" to standard error as soon
// as the first window has been painted and handed to the display, in nanoseconds of the
// system's real-time clock (CLOCK_REALTIME), so that whatever started the program can time its
// start against the moment it started it; and "first-paint-steps <ns>" once the steps given to
// afterFirstPaint have run, the start's work done. Does nothing otherwise. Call it once, after
// the application object is made.
void reportFirstPaint();

// When DAYLOOM_FIRST_PAINT is set, writes "<what>-us <microseconds>" to standard error: the
// time one step of the start took, for the start-up benchmark.
void reportDuration(const char* what, long long nanoseconds);
// The processor time the calling thread has used, in nanoseconds (0 where it cannot be read):
// set beside a step's time, it tells work from waiting.
long long threadCpuNanoseconds();

// Runs step from the event loop once the first window has been painted and handed to the
// display, or a second after the event loop has started when no window has been painted by
// then: work a start must do, but not before the user sees the window. Steps run in the order
// they were given; one given after the first paint runs at the next turn of the event loop.
void afterFirstPaint(std::function<void()> step);

} // namespace platform
