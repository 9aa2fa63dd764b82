// A request as the services' routes read it and the answer they give, apart from the
// code that speaks HTTP on the wire: the path is already percent-decoded, the query
// split into decoded parameters, and the route's pattern groups are in mMatches.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::profilesvc {

struct HttpRequest {
    std::string mMethod;                              // "GET"
    std::string mTarget;                              // as it came: "/avatars/a%31.png?width=4"
    std::string mPath;                                // decoded, without the query: "/avatars/a1.png"
    std::multimap<std::string, std::string> mParams;  // decoded query parameters
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::vector<std::string> mMatches;                // [0] the whole path, then the pattern's groups
    std::string mClientAddress;                       // the peer's IP address, as text

    // The first header of that name (names compare without case).
    std::optional<std::string_view> header(std::string_view name) const;
};

struct HttpAnswer {
    int mStatus = 200;
    std::string mContentType;
    std::string mBody;
    std::vector<std::pair<std::string, std::string>> mHeaders; // beyond type and length
};

// %XX sequences decoded; with `plusIsSpace` (query parts) '+' reads as a space.
std::string decodePercent(std::string_view text, bool plusIsSpace);

// "a=1&b=x%20y" as decoded parameters; parts without '=' have an empty value.
std::multimap<std::string, std::string> parseQuery(std::string_view query);

} // namespace velmora::profilesvc
