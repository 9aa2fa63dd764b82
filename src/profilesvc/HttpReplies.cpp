/*
 * Fills in answers for the routes: JSON bodies, error objects and PNG pictures.
 * answerPictureRequest() puts the pieces together: it checks the name, then the size, and only
 * then asks the picture store, so a malformed request never reaches the store.
 */
#include "profilesvc/HttpReplies.h"

#include "profilesvc/Addresses.h"

#include <nlohmann/json.hpp>

namespace velmora::profilesvc {

void replyJson(HttpAnswer& answer, std::string body, int status) {
    answer.mStatus = status;
    answer.mContentType = "application/json";
    answer.mBody = std::move(body);
}

void replyError(HttpAnswer& answer, std::string_view message, int status) {
    // dump() with replacement: a message quoting bad input never makes invalid JSON.
    replyJson(answer,
              nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
              status);
}

// mPng is read for Found alone; the other outcomes become JSON errors with their own status.
void replyPicture(HttpAnswer& answer, const SizedPictures::Result& result) {
    switch (result.mOutcome) {
    case SizedPictures::Outcome::Found:
        answer.mStatus = 200;
        // Lets browsers and shared caches keep the picture for a day (86400 seconds).
        answer.mHeaders.emplace_back("Cache-Control", "public, max-age=86400");
        answer.mContentType = "image/png";
        answer.mBody.assign(reinterpret_cast<const char*>(result.mPng->data()), result.mPng->size());
        return;
    case SizedPictures::Outcome::NotFound: replyError(answer, "no such picture", 404); return;
    case SizedPictures::Outcome::Broken: replyError(answer, "the picture cannot be served", 500); return;
    case SizedPictures::Outcome::Busy:
        replyError(answer, "too many pictures are being scaled, try again", 503);
        answer.mHeaders.emplace_back("Retry-After", "1");
        return;
    }
}

std::optional<std::string_view> queryValue(const HttpRequest& request, const char* name) {
    const auto [first, last] = request.mParams.equal_range(name);
    // An empty value counts as absent. Of a repeated parameter the first decides, even when it is
    // empty: "width=&width=5" gives nothing.
    if (first == last || first->second.empty()) {
        return std::nullopt;
    }
    // A view into request.mParams, valid only as long as those parameters are.
    return std::string_view(first->second);
}

void answerPictureRequest(const HttpRequest& request, HttpAnswer& answer,
                          SizedPictures& pictures, std::string_view outsideMessage) {
    const std::string file = request.mMatches.size() > 1 ? request.mMatches[1] : std::string();
    // "a1.png" gives "a1". Without the ending the name stays empty, which isPictureName() refuses,
    // as it does dots and slashes, so "../a1.png" cannot lead out of the folder.
    const std::string name = file.ends_with(".png") ? file.substr(0, file.size() - 4) : std::string();
    if (!isPictureName(name)) {
        return replyError(answer, outsideMessage);
    }
    std::string problem;
    const auto size = parseRequestedSize(queryValue(request, "width"), queryValue(request, "height"), problem);
    if (!size) {
        return replyError(answer, problem);
    }
    replyPicture(answer, pictures.get(name, *size));
}

std::mt19937_64& threadRandom() {
    // One generator per thread, seeded on that thread's first call, so drawing needs no lock; the
    // reference must not be handed to another thread.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return random;
}

} // namespace velmora::profilesvc
