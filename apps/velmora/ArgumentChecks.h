// Checks of the values on velmora's command line that CLI11's own checks let through: a
// time of "nan" or "inf" passes a "not negative" test, and an unsigned number accepts "-1",
// hexadecimal and values too large for it by wrapping or saturating.
#pragma once

#include <CLI/CLI.hpp>

namespace velmora::app {

// Seconds: a finite decimal number, 0 or more.
CLI::Validator finiteSeconds();

// A speed factor: a finite decimal number above 0.
CLI::Validator speedFactor();

// A seed: decimal digits only, from 0 to 18446744073709551615.
CLI::Validator seedNumber();

// A screen size "WIDTHxHEIGHT" in pixels, each from 1 to 8192; true when `text` is one.
bool parseScreenSize(const std::string& text, int& width, int& height);
CLI::Validator screenSize();

} // namespace velmora::app
