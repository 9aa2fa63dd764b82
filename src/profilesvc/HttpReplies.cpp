/*
 * Turns results and failures into HTTP responses for the route handlers. Errors pass through
 * replyError into replyJson, so they share one JSON shape. answerPictureRequest checks the file
 * name, then the size, and looks the picture up only when both hold, answering at the first
 * failure.
 */
#include "profilesvc/HttpReplies.h"

#include "profilesvc/Addresses.h"

#include <nlohmann/json.hpp>

namespace velmora::profilesvc {

void replyJson(httplib::Response& response, std::string body, int status) {
    response.status = status;
    response.set_content(std::move(body), "application/json");
}

void replyError(httplib::Response& response, std::string_view message, int status) {
    // dump() with replacement: a message quoting bad input never makes invalid JSON.
    replyJson(response,
              nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
              status);
}

void replyPicture(httplib::Response& response, const SizedPictures::Result& result) {
    switch (result.mOutcome) {
    case SizedPictures::Outcome::Found:
        response.status = 200;
        response.set_header("Cache-Control", "public, max-age=86400");
        // The size is passed explicitly because PNG data contains zero bytes, which would cut off
        // a plain C string.
        response.set_content(reinterpret_cast<const char*>(result.mPng->data()), result.mPng->size(), "image/png");
        return;
    case SizedPictures::Outcome::NotFound: replyError(response, "no such picture", 404); return;
    case SizedPictures::Outcome::Broken: replyError(response, "the picture cannot be served", 500); return;
    }
}

// The view points into the request's own parameters, so it must not outlive the request. If the
// name is repeated, the first entry found decides.
std::optional<std::string_view> queryValue(const httplib::Request& request, const char* name) {
    const auto [first, last] = request.params.equal_range(name);
    if (first == last || first->second.empty()) {
        return std::nullopt;
    }
    return std::string_view(first->second);
}

void answerPictureRequest(const httplib::Request& request, httplib::Response& response,
                          SizedPictures& pictures, std::string_view outsideMessage) {
    const std::string file = request.matches.size() > 1 ? request.matches[1].str() : std::string();
    // "avatar3.png" becomes "avatar3"; a file without the suffix becomes an empty name and goes
    // through the same check as the others.
    const std::string name = file.ends_with(".png") ? file.substr(0, file.size() - 4) : std::string();
    if (!isPictureName(name)) {
        return replyError(response, outsideMessage);
    }
    std::string problem;
    const auto size = parseRequestedSize(queryValue(request, "width"), queryValue(request, "height"), problem);
    if (!size) {
        return replyError(response, problem);
    }
    replyPicture(response, pictures.get(name, *size));
}

std::mt19937_64& threadRandom() {
    // One generator per thread, seeded on that thread's first call, so drawing numbers needs no
    // lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return random;
}

} // namespace velmora::profilesvc
