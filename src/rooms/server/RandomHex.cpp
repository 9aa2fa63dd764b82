/*
 * Joins 32-bit draws from std::random_device as eight hex digits each.
 */
#include "rooms/server/RandomHex.h"

#include <fmt/format.h>

#include <random>

namespace velmora::rooms {

std::string randomHex(std::size_t bytes) {
    static thread_local std::random_device source; // the kernel's generator
    std::string text;
    for (std::size_t i = 0; i < bytes; i += 4) {
        text += fmt::format("{:08x}", source());
    }
    // For 6 bytes, two draws give 16 digits, cut to 12.
    text.resize(bytes * 2);
    return text;
}

} // namespace velmora::rooms
