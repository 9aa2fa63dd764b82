/*
 * Checks names and addresses by their characters alone, without looking anything up.
 */
#include "profilesvc/Addresses.h"

#include <algorithm>

namespace velmora::profilesvc {

bool isPictureName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

bool isWebAddress(std::string_view text) {
    const bool scheme = text.starts_with("http://") || text.starts_with("https://");
    return scheme && text.find_first_of(" \t\r\n\"<>\\") == std::string_view::npos &&
           text.size() > text.find("//") + 2;
}

} // namespace velmora::profilesvc
