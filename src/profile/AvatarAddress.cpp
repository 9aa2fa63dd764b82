/*
 * Turns a profile's avatar address into the request for a picture of fixed size.
 */
#include "profile/AvatarAddress.h"

namespace velmora {

std::string avatarRequestUrl(std::string_view avatarUrl) {
    const auto first = avatarUrl.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = avatarUrl.find_last_not_of(" \t\r\n");
    std::string_view address = avatarUrl.substr(first, last - first + 1);
    // Without a "?" find gives npos, and substr then keeps the whole address.
    address = address.substr(0, address.find('?'));
    return std::string(address) + "?width=400&height=400";
}

} // namespace velmora
