/*
 * Looks up headers and decodes the query part of a request. parseQuery() cuts the raw text at '&'
 * and '=' first and only then passes each piece to decodePercent(), so an encoded separator such
 * as %26 stays part of its value.
 */
#include "profilesvc/HttpMessages.h"

#include "engine/HexDigit.h"

#include <algorithm>
#include <cctype>

namespace velmora::profilesvc {

namespace {

bool sameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep bytes above 0x7f from reaching std::tolower() as negative values,
               // which is undefined.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    for (const auto& [field, value] : mHeaders) {
        if (sameWithoutCase(field, name)) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

std::string decodePercent(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // For "%31" high is 3 and low is 1, which gives 3 * 16 + 1 = 49, the character '1'. A '%'
        // too near the end leaves both at -1.
        const int high = c == '%' && i + 2 < text.size() ? engine::hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? engine::hexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            // Decoded characters are not looked at again: "%2B" gives a plus even with
            // plusIsSpace, and "%2541" gives "%41".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            decoded.push_back(' ');
        } else {
            decoded.push_back(c); // a '%' without two hex digits stays as it is
        }
    }
    return decoded;
}

std::multimap<std::string, std::string> parseQuery(std::string_view query) {
    std::multimap<std::string, std::string> params;
    while (!query.empty()) {
        // After the last '&' find() returns npos; the clamps here and below turn that into the end
        // of the text, so the loop finishes.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view part = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (part.empty()) {
            continue;
        }
        // Only the first '=' separates: "a=b=c" is a with the value "b=c".
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            params.emplace(decodePercent(part, true), std::string());
        } else {
            params.emplace(decodePercent(part.substr(0, equals), true), decodePercent(part.substr(equals + 1), true));
        }
    }
    return params;
}

} // namespace velmora::profilesvc
