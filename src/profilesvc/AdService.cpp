/*
 * Answers the ad requests over HTTP: one route picks a creative and records it as a fill, one
 * serves its picture, one records what happened to the fill. A fill's answer carries the id that
 * later event requests must send back and the picture address that leads to the second route. Each
 * parameter check writes its own error reply and ends the handler, so a request gets one reply.
 * The catalogue is only read after construction, and the event log does its own locking.
 */
#include "profilesvc/AdService.h"

#include "profilesvc/HttpReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace velmora::profilesvc {

namespace {

// 128 random bits as 32 hex digits: not guessable, so events need an id we handed out.
std::string newFillId() {
    std::mt19937_64& random = threadRandom();
    char text[33];
    // Zero padding keeps each half at 16 digits, so 255 becomes 00000000000000ff; with the closing
    // null that fills the 33 bytes.
    std::snprintf(text, sizeof(text), "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// Accepts ASCII from the space to '~', so each byte of a UTF-8 character outside ASCII is refused;
// an empty text passes.
bool isPrintable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// A required parameter; nothing (and the 400 sent) when it is missing or unreasonable.
std::optional<std::string> required(const httplib::Request& request, httplib::Response& response,
                                    const char* name) {
    const auto value = queryValue(request, name);
    if (!value) {
        replyError(response, std::string("missing ") + name);
        return std::nullopt;
    }
    if (value->size() > MAX_AD_PARAMETER_LENGTH || !isPrintable(*value)) {
        replyError(response, std::string(name) + " is not a valid value");
        return std::nullopt;
    }
    return std::string(*value);
}

} // namespace

// mPictures is built from mOptions and its loader reads mCatalogue, so both must stay declared
// before it. The loader keeps this, so the service must not move afterwards. publicAddress should
// not end in a slash, as ADS_PATH begins with one.
AdService::AdService(AdCatalogue catalogue, AdEventLog events, const std::string& publicAddress,
                     AdServiceOptions options)
    : mCatalogue(std::move(catalogue)), mEvents(std::move(events)),
      mCreativeBase(publicAddress + ADS_PATH + "creatives/"), mOptions(options),
      mPictures([this](const std::string& name, std::string&) -> std::optional<Bytes> {
                    const Creative* creative = mCatalogue.find(name);
                    return creative ? std::optional<Bytes>(creative->mPng) : std::nullopt;
                },
                mOptions.mPictureCacheBytes) {}

// The handlers keep this, so the service must outlive the server's use of these routes.
void AdService::addRoutes(httplib::Server& server) {
    const std::string base = ADS_PATH;
    server.Get(base + "fill", [this](const httplib::Request& request, httplib::Response& response) {
        answerFill(request, response);
    });
    server.Get(base + "creatives/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        answerCreative(request, response);
    });
    server.Get(base + "event", [this](const httplib::Request& request, httplib::Response& response) {
        answerEvent(request, response);
    });
}

void AdService::answerFill(const httplib::Request& request, httplib::Response& response) {
    const auto network = required(request, response, "network");
    if (!network) {
        return;
    }
    if (!isAdNetwork(*network)) {
        return replyError(response, "unknown network");
    }
    const auto format = required(request, response, "format");
    if (!format) {
        return;
    }
    const auto placement = findAdFormat(*network, *format);
    if (!placement) {
        return replyError(response, "unknown format for the " + *network + " network");
    }
    const auto app = required(request, response, "app");
    // unit is only looked at when app was there; otherwise two error replies would be written for
    // one request.
    const auto unit = app ? required(request, response, "unit") : std::nullopt;
    if (!unit) {
        return;
    }
    const auto test = queryValue(request, "test");
    if (test && *test != "0" && *test != "1") {
        return replyError(response, "test must be 0 or 1");
    }
    const bool testFill = test && *test == "1";

    std::mt19937_64& random = threadRandom();
    // The draw is at least 0 and below 1: a fill rate of 1 always passes, 0 never does, and 0.25
    // passes about one request in four.
    const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(random) < mOptions.mFillRate;
    const Creative* creative = filled ? mCatalogue.pick(placement->mKind, testFill, random) : nullptr;
    // A lost draw and a catalogue with no creative of this kind and test flag end in the same
    // answer.
    if (!creative) {
        return replyJson(response, R"({"fill":false})");
    }
    const FillRecord fill{newFillId(), *network, *format, *app, *unit, creative->mName, testFill};
    if (auto failed = mEvents.recordFill(fill)) {
        // Without the record its events would be refused, so no fill is handed out.
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "fill not recorded: " + *failed);
        return replyError(response, "the fill could not be recorded", 503);
    }
    const nlohmann::json answer{
        {"fill", true},
        {"fillId", fill.mFillId},
        {"creative", creative->mName},
        {"format", *format},
        {"image", mCreativeBase + creative->mName + ".png"},
        {"width", creative->mWidth},
        {"height", creative->mHeight},
        {"click", creative->mClick},
        {"duration", placement->mDurationSeconds},
        {"test", testFill},
    };
    replyJson(response, answer.dump());
}

// The loader given to mPictures finds any catalogued name, so a test creative's picture needs no
// test request and no fill.
void AdService::answerCreative(const httplib::Request& request, httplib::Response& response) {
    answerPictureRequest(request, response, mPictures, "path outside the creatives folder");
}

void AdService::answerEvent(const httplib::Request& request, httplib::Response& response) {
    const auto fillId = required(request, response, "fillId");
    if (!fillId) {
        return;
    }
    const auto kind = required(request, response, "kind");
    if (!kind) {
        return;
    }
    if (*kind != "impression" && *kind != "click" && *kind != "complete") {
        return replyError(response, "unknown kind");
    }
    std::string problem;
    // An unknown fill is the caller's error, while a failed write is the service's and gets a 503;
    // the database's message goes to the log only.
    switch (mEvents.recordEvent(*fillId, *kind, problem)) {
    case AdEventLog::EventOutcome::Recorded: return replyJson(response, R"({"ok":true})");
    case AdEventLog::EventOutcome::UnknownFill: return replyError(response, "unknown fillId");
    case AdEventLog::EventOutcome::Failed:
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "event not recorded: " + problem);
        return replyError(response, "the event could not be recorded", 503);
    }
}

} // namespace velmora::profilesvc
