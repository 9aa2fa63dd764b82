#include "core/ShortName.h"

namespace velmora {

namespace {

// Byte offset after `count` code points (or the text's end).
std::size_t codePointEnd(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
            ++at; // continuation bytes belong to the same character
        }
    }
    return at;
}

} // namespace

std::string shortenName(std::string_view name) {
    if (codePointEnd(name, NAME_LIMIT) == name.size()) {
        return std::string(name);
    }
    return std::string(name.substr(0, codePointEnd(name, NAME_KEPT))) + "...";
}

} // namespace velmora
