// The velmora program once its command line is read: settings, the app on a window or
// headless, the art and scenes, what is attached to every table, and the run until quit, a
// screenshot, or the frame benchmark.
#pragma once

#include "GameOptions.h"

#include <ostream>

namespace velmora::app {

// No display, no window, a screenshot not saved, fewer games than --games before --run-for.
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_BAD_ARGUMENTS = 2; // a flag, a settings file or a script is wrong

// Returns the exit status; messages for the person go to `errors`, results to `out`.
int runGame(const GameOptions& options, std::ostream& out, std::ostream& errors);

} // namespace velmora::app
