/*
 * Builds the addresses of the service's requests and turns the body of a fill answer into a
 * FillAnswer. The functions share no state, and text put into a query goes through queryValue
 * first. Reading an answer is a chain of checks that returns at the first failure, so a
 * HouseAdFill gets out only after its required fields have passed.
 */
#include "ads/HouseAdService.h"

#include "engine/WebLinks.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace velmora {

namespace {

constexpr std::size_t MAX_ID_LENGTH = 200;
constexpr int MAX_PICTURE_SIDE = 4096;
constexpr double MAX_DURATION = 120.0;

// Drops every trailing slash, because the paths appended later begin with one: "host/" and
// "host//" both become "host".
std::string trimmedService(std::string_view service) {
    while (!service.empty() && service.back() == '/') {
        service.remove_suffix(1);
    }
    return std::string(service);
}

// Accepts 1 to 200 bytes without spaces, control bytes or DEL. Bytes from 0x80 up pass, so UTF-8
// text is allowed.
bool isPlainId(const std::string& text) {
    if (text.empty() || text.size() > MAX_ID_LENGTH) {
        return false;
    }
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and fail the test below as a
        // control byte; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

FillAnswer refused(std::string why) {
    FillAnswer answer;
    answer.mKind = FillAnswer::Kind::Refused;
    answer.mError = std::move(why);
    return answer;
}

} // namespace

// Works byte by byte, so "a b&c" becomes "a%20b%26c" and a two-byte UTF-8 letter becomes two
// escapes. The unsigned byte also keeps both HEX indexes within 0 to 15.
std::string queryValue(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0f];
        }
    }
    return out;
}

std::string fillAddress(std::string_view service, const HouseAdQuery& query) {
    return trimmedService(service) + "/ads/v1/fill?network=" + queryValue(query.mNetwork) +
           "&format=" + queryValue(query.mFormat) + "&app=" + queryValue(query.mApp) +
           "&unit=" + queryValue(query.mUnit) + "&test=" + (query.mTest ? "1" : "0");
}

std::string eventAddress(std::string_view service, std::string_view fillId, std::string_view kind) {
    return trimmedService(service) + "/ads/v1/event?fillId=" + queryValue(fillId) + "&kind=" + queryValue(kind);
}

// A null size returns the address unchanged. Otherwise the rounded sides are joined with "?" or,
// when the address already has a query, with "&".
std::string pictureAddress(std::string_view image, const BannerSize* size) {
    std::string address(image);
    if (size == nullptr) {
        return address;
    }
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += "width=" + std::to_string(static_cast<int>(std::lround(size->mWidth))) +
               "&height=" + std::to_string(static_cast<int>(std::lround(size->mHeight)));
    return address;
}

FillAnswer readFillAnswer(std::string_view body, std::string_view expectedFormat) {
    // The false argument turns off exceptions: malformed text yields a discarded value, which the
    // next test refuses.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return refused("the answer is not a JSON object");
    }
    const auto fill = json.find("fill");
    if (fill == json.end() || !fill->is_boolean()) {
        return refused("the answer has no \"fill\" flag");
    }
    // Decided before any other field is looked at, so a bare {"fill":false} counts as NoFill and
    // not as a refusal for missing fields.
    if (!fill->get<bool>()) {
        FillAnswer none;
        none.mKind = FillAnswer::Kind::NoFill;
        return none;
    }
    // A missing field and one of another type both come back as nullopt, so the checks below treat
    // them alike.
    const auto text = [&json](const char* name) -> std::optional<std::string> {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_string()) {
            return std::nullopt;
        }
        return found->get<std::string>();
    };
    HouseAdFill ad;
    const auto fillId = text("fillId");
    const auto creative = text("creative");
    const auto format = text("format");
    const auto image = text("image");
    if (!fillId || !isPlainId(*fillId)) {
        return refused("no usable \"fillId\"");
    }
    if (!creative || !isPlainId(*creative)) {
        return refused("no usable \"creative\"");
    }
    if (!format || *format != expectedFormat) {
        return refused("the fill is for format \"" + format.value_or("") + "\", not \"" +
                       std::string(expectedFormat) + "\"");
    }
    if (!image || !engine::isWebAddress(*image)) {
        return refused("the picture address is not an http or https address");
    }
    ad.mFillId = *fillId;
    ad.mCreative = *creative;
    ad.mFormat = *format;
    ad.mImage = *image;
    // Zero stands for every unusable side: missing, not an integer (1024.0 included), not positive
    // or above 4096. The range is tested in 64 bits before narrowing; 4294967297 cast to int first
    // could pass as 1.
    const auto side = [&json](const char* name) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_number_integer()) {
            return 0;
        }
        const auto value = found->get<std::int64_t>();
        return value > 0 && value <= MAX_PICTURE_SIDE ? static_cast<int>(value) : 0;
    };
    ad.mWidth = side("width");
    ad.mHeight = side("height");
    if (ad.mWidth == 0 || ad.mHeight == 0) {
        return refused("no usable picture size");
    }
    const auto duration = json.find("duration");
    if (duration == json.end() || !duration->is_number()) {
        return refused("no \"duration\"");
    }
    ad.mDuration = duration->get<double>();
    // Both ends are allowed: 0 makes an ad that can be closed at once, and 120 is the longest
    // accepted.
    if (!std::isfinite(ad.mDuration) || ad.mDuration < 0.0 || ad.mDuration > MAX_DURATION) {
        return refused("the duration is out of range");
    }
    // Optional: if the flag is absent or not a boolean, mTest stays false and the fill is still
    // accepted.
    if (const auto test = json.find("test"); test != json.end() && test->is_boolean()) {
        ad.mTest = test->get<bool>();
    }
    FillAnswer answer;
    answer.mKind = FillAnswer::Kind::Filled;
    // A bad click address never refuses the fill. It leaves mClick empty and sets a note, while an
    // absent or empty one leaves mClick empty without a note.
    if (const auto click = text("click"); click && engine::isWebAddress(*click)) {
        ad.mClick = *click;
    } else if (click && !click->empty()) {
        answer.mNote = "its click address is not an http or https address and is dropped";
    }
    answer.mFill = std::move(ad);
    return answer;
}

} // namespace velmora
