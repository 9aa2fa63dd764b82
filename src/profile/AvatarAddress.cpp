#include "profile/AvatarAddress.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

} // namespace

std::string avatarRequestUrl(std::string_view avatarUrl) {
    const auto first = avatarUrl.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = avatarUrl.find_last_not_of(" \t\r\n");
    std::string_view address = avatarUrl.substr(first, last - first + 1);
    address = address.substr(0, address.find('?'));
    return std::string(address) + "?width=400&height=400";
}

std::string webAddressHost(std::string_view address) {
    const std::string lower = lowered(address);
    std::string_view rest(lower);
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return {};
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos || authority.find('\\') != std::string_view::npos) {
        return {};
    }
    if (authority.starts_with("[")) { // an IPv6 literal keeps its brackets
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string() : std::string(authority.substr(0, close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

AvatarHostAllowlist::AvatarHostAllowlist(std::string_view hosts) {
    std::size_t at = 0;
    while (at < hosts.size()) {
        const auto end = hosts.find_first_of(", \t", at);
        const std::string_view host = hosts.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!host.empty()) {
            mHosts.push_back(lowered(host));
        }
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
}

bool AvatarHostAllowlist::allows(std::string_view address) const {
    const std::string host = webAddressHost(address);
    return !host.empty() && std::find(mHosts.begin(), mHosts.end(), host) != mHosts.end();
}

} // namespace velmora
