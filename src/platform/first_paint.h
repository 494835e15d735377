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

// Runs one step of the start; when DAYLOOM_FIRST_PAINT is set, then writes "<what>-us
// <microseconds>" to standard error, the time it took, for the start-up benchmark, and with
// withCpu "<what>-cpu-us" beside it, the processor time the calling thread used meanwhile (0
// where it cannot be read), which tells work from waiting.
void timeStep(const char* what, const std::function<void()>& step, bool withCpu = false);

// Runs step from the event loop once the first window has been painted and handed to the
// display, or a second after the event loop has started when no window has been painted by
// then: work a start must do, but not before the user sees the window. Steps run in the order
// they were given; one given after the first paint runs at the next turn of the event loop.
void afterFirstPaint(std::function<void()> step);

} // namespace platform
