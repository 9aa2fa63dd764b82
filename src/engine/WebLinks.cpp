/*
 * An address is checked by its scheme, then by its bytes and the first character after the scheme.
 * Only one that passes is recorded and then given to the hook, whose answer becomes the result.
 */
#include "engine/WebLinks.h"

#include <algorithm>
#include <cctype>

namespace velmora::engine {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The comparison below reads as many characters as the prefix has, so a shorter text would be
    // read past its end.
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    const bool clean = std::all_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7f;
    });
    // A host must follow the scheme: "http:///x" or "http://" alone name no site.
    return clean && !rest.empty() && rest.front() != '/';
}

bool WebLinks::open(const std::string& address) {
    if (!isWebAddress(address)) {
        return false;
    }
    // Recorded before the hook runs, so an address the hook fails to open is listed too.
    mOpened.push_back(address);
    return mOpen ? mOpen(address) : true;
}

} // namespace velmora::engine
