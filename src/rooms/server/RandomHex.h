// Secrets the server hands out (redirect tickets, rejoin tokens): hex text drawn from
// the kernel's generator, so they cannot be guessed from earlier ones.
#pragma once

#include <cstddef>
#include <string>

namespace velmora::rooms {

// 2 * bytes hex digits.
std::string randomHex(std::size_t bytes);

} // namespace velmora::rooms
