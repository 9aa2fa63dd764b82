// Opening a web address in the system browser. Only http and https addresses are ever
// handed on: anything else (file:, javascript:, a custom scheme, text with control
// characters) is refused, so an address that came from outside cannot start a program or
// open a local file. The hook lives in the app's context storage; the window program sets
// mOpen to the platform's opener, and without one every accepted address is only recorded
// (headless runs and tests read mOpened).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

// An absolute http:// or https:// address with a host and no blanks or control characters.
bool isWebAddress(std::string_view address);

struct WebLinks {
    using Opener = std::function<bool(const std::string& address)>;

    Opener mOpen;                     // empty: record only
    std::vector<std::string> mOpened; // every address handed on, in order

    // False (nothing opened) for an address that is not a web address or that the
    // platform could not open.
    bool open(const std::string& address);
};

} // namespace velmora::engine
