// Checks of the values on velmora's command line that CLI11's own checks let through: a
// time of "nan" or "inf" passes a "not negative" test, and an unsigned number accepts "-1",
// hexadecimal and values too large for it by wrapping or saturating.
#pragma once

#include <CLI/CLI.hpp>

namespace velmora::app {

// Seconds: a finite decimal number, 0 or more.
CLI::Validator finiteSeconds();

// A speed factor: a decimal number from MIN_SPEED to MAX_SPEED (slower would wait minutes a
// frame, faster is no different from no pace at all).
inline constexpr double MIN_SPEED = 0.01;
inline constexpr double MAX_SPEED = 1000.0;
CLI::Validator speedFactor();

// A seed: decimal digits only, from 0 to 18446744073709551615.
CLI::Validator seedNumber();

// A screen size "WIDTHxHEIGHT" in pixels, each from 1 to 8192; true when `text` is one.
bool parseScreenSize(const std::string& text, int& width, int& height);
CLI::Validator screenSize();

} // namespace velmora::app
