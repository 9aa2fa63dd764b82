#include "profile/AvatarHosts.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string addressHost(std::string_view address) {
    const std::string lowered = lowerCase(address);
    std::string_view rest = lowered;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (rest.substr(0, scheme.size()) == scheme) {
            rest.remove_prefix(scheme.size());
            const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
            if (authority.find('@') != std::string_view::npos) {
                return {};
            }
            if (!authority.empty() && authority.front() == '[') {
                const std::size_t close = authority.find(']');
                return close == std::string_view::npos ? std::string()
                                                       : std::string(authority.substr(0, close + 1));
            }
            return std::string(authority.substr(0, authority.find(':')));
        }
    }
    return {};
}

std::vector<std::string> allowedAvatarHosts(const engine::Settings& settings) {
    std::vector<std::string> hosts;
    if (settings.has(AVATAR_HOSTS_KEY)) {
        const std::string text = settings.getString(AVATAR_HOSTS_KEY, "");
        std::string_view remaining = text;
        while (!remaining.empty()) {
            const std::size_t comma = remaining.find(',');
            const std::string_view host = trimmed(remaining.substr(0, comma));
            if (!host.empty()) {
                hosts.push_back(lowerCase(host));
            }
            remaining = comma == std::string_view::npos ? std::string_view() : remaining.substr(comma + 1);
        }
        return hosts;
    }
    const std::string host =
        addressHost(settings.getString(PROFILES_ADDRESS_KEY, DEFAULT_PROFILES_ADDRESS));
    if (!host.empty()) {
        hosts.push_back(host);
    }
    return hosts;
}

bool isAllowedAvatarAddress(std::string_view address, const std::vector<std::string>& hosts) {
    const std::string host = addressHost(address);
    return !host.empty() && std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

} // namespace velmora
