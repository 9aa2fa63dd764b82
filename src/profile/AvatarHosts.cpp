/*
 * Decides whether an avatar address may be fetched by taking it apart and comparing the parts,
 * never the raw text, with a list of origins built from the settings. The same parser reads the
 * profile service's address, the configured entries and the address under test, so letter case and
 * an omitted port can't make equal origins differ. An address passes when its scheme, host and
 * port match one origin exactly and its path stays under the avatar prefix.
 */
#include "profile/AvatarHosts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmora {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Returns a view into the caller's text, which must outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

int defaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

// A path segment that a server may read as a step up or sideways: "." or "..", also
// percent-encoded, and an encoded or backward slash that may split a segment in two.
bool hasTroublesomeSegment(std::string_view path) {
    const std::string lowered = lowerCase(path);
    if (lowered.find("%2f") != std::string::npos || lowered.find("%5c") != std::string::npos ||
        lowered.find('\\') != std::string::npos) {
        return true;
    }
    std::string_view rest = lowered;
    while (!rest.empty()) {
        rest.remove_prefix(rest.front() == '/' ? 1 : 0);
        const std::string_view segment = rest.substr(0, rest.find('/'));
        std::string decoded;
        // Only encoded dots are decoded, which is enough to recognise a dot segment: "%2E%2e" and
        // ".%2e" both become "..", while "a%2e" becomes "a." and passes.
        for (std::size_t i = 0; i < segment.size(); ++i) {
            if (segment.substr(i, 3) == "%2e") {
                decoded += '.';
                i += 2;
            } else {
                decoded += segment[i];
            }
        }
        if (decoded == "." || decoded == "..") {
            return true;
        }
        rest.remove_prefix(segment.size());
    }
    return false;
}

} // namespace

std::optional<HttpAddress> parseHttpAddress(std::string_view address) {
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    HttpAddress parsed;
    parsed.scheme = lowerCase(address.substr(0, schemeEnd));
    if (parsed.scheme != "http" && parsed.scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = address.substr(schemeEnd + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 host contains colons itself, so the port is looked for only after the closing
    // bracket: "[::1]:8080" gives host "[::1]" and port 8080.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
        }
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    parsed.host = lowerCase(host);
    parsed.port = defaultPort(parsed.scheme);
    if (!port.empty()) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        // from_chars stops at the first character that is no digit, so the end check is what
        // refuses "80a"; a number too large for an int comes back as an error.
        if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
            return std::nullopt;
        }
        parsed.port = number;
    }
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    parsed.path = path.empty() ? std::string("/") : std::string(path);
    return parsed;
}

std::vector<AvatarOrigin> allowedAvatarOrigins(const engine::Settings& settings) {
    const std::optional<HttpAddress> service =
        parseHttpAddress(settings.getString(PROFILES_ADDRESS_KEY, DEFAULT_PROFILES_ADDRESS));
    std::vector<AvatarOrigin> origins;
    // A setting that is present but empty differs from an absent one: it leaves the list empty,
    // and then every address is refused.
    if (!settings.has(AVATAR_HOSTS_KEY)) {
        if (service) {
            origins.push_back({service->scheme, service->host, service->port});
        }
        return origins;
    }
    const std::string text = settings.getString(AVATAR_HOSTS_KEY, "");
    std::string_view remaining = text;
    while (!remaining.empty()) {
        const std::size_t comma = remaining.find(',');
        const std::string_view entry = trimmed(remaining.substr(0, comma));
        remaining = comma == std::string_view::npos ? std::string_view() : remaining.substr(comma + 1);
        if (entry.empty()) {
            continue;
        }
        if (const std::optional<HttpAddress> whole = parseHttpAddress(entry)) {
            origins.push_back({whole->scheme, whole->host, whole->port});
        } else if (service) {
            origins.push_back({service->scheme, lowerCase(entry), service->port});
        }
    }
    return origins;
}

std::optional<std::string> whyAvatarAddressRefused(std::string_view address,
                                                   const std::vector<AvatarOrigin>& origins) {
    const std::optional<HttpAddress> parsed = parseHttpAddress(address);
    if (!parsed) {
        return "not a plain http or https address";
    }
    const AvatarOrigin origin{parsed->scheme, parsed->host, parsed->port};
    if (std::find(origins.begin(), origins.end(), origin) == origins.end()) {
        return parsed->scheme + "://" + parsed->host + ":" + std::to_string(parsed->port) +
               " is not an allowed origin (" + AVATAR_HOSTS_KEY + ")";
    }
    // The prefix ends in a slash, so "/avatarsX/a.png" fails. The prefix alone would admit
    // "/avatars/../x", which a server may resolve outside the folder, hence the segment check.
    if (parsed->path.substr(0, AVATAR_PATH_PREFIX.size()) != AVATAR_PATH_PREFIX ||
        hasTroublesomeSegment(parsed->path)) {
        return "the path is not under " + std::string(AVATAR_PATH_PREFIX);
    }
    return std::nullopt;
}

} // namespace velmora
