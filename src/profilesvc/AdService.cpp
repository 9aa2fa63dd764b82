/*
 * Answers three GET routes: a fill picks a creative for a placement and records it, a picture
 * request serves that creative's image, and an event is recorded against an earlier fill. A client
 * goes through them in that order, since the fill answer carries both the image address and the id
 * that events must quote. Fill and event requests spend from one budget per address before their
 * parameters are read; pictures do not. The helpers that check a request write the error answer
 * themselves and return nothing or false, so the handler only has to return.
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
    // Each half is zero-padded to 16 digits, so ids have one fixed length; the buffer holds those
    // 32 digits and the terminating null.
    std::mt19937_64& random = threadRandom();
    char text[33];
    std::snprintf(text, sizeof(text), "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// Accepts bytes 0x20 to 0x7e: a space passes, while line breaks, DEL and the bytes of multi-byte
// UTF-8 characters are refused.
bool isPrintable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// A required parameter; nothing (and the 400 sent) when it is missing or unreasonable.
std::optional<std::string> required(const HttpRequest& request, HttpAnswer& answer,
                                    const char* name) {
    // An empty value counts as missing too, because queryValue() returns nothing for it.
    const auto value = queryValue(request, name);
    if (!value) {
        replyError(answer, std::string("missing ") + name);
        return std::nullopt;
    }
    // Exactly 128 characters still pass. The message names the parameter but does not echo its
    // value.
    if (value->size() > MAX_AD_PARAMETER_LENGTH || !isPrintable(*value)) {
        replyError(answer, std::string(name) + " is not a valid value");
        return std::nullopt;
    }
    // Copied, because queryValue() only gives a view into the request's parameters.
    return std::string(*value);
}

} // namespace

// publicAddress must come without a trailing slash, as ADS_PATH begins with one. Members are built
// in the order the header declares them, so mOptions has to stay above mPictures, whose cache size
// and scaling slots are read from it. The picture source captures this, which ties it to the
// object's address.
AdService::AdService(AdCatalogue catalogue, AdEventLog events, const std::string& publicAddress,
                     AdServiceOptions options)
    : mCatalogue(std::move(catalogue)), mEvents(std::move(events)),
      mCreativeBase(publicAddress + ADS_PATH + "creatives/"), mOptions(options),
      mPictures([this](const std::string& name, std::string&) -> std::optional<Bytes> {
                    const Creative* creative = mCatalogue.find(name);
                    return creative ? std::optional<Bytes>(creative->mPng) : std::nullopt;
                },
                mOptions.mPictureCacheBytes,
                mOptions.mScalings ? mOptions.mScalings : std::make_shared<ScalingSlots>(2)),
      mRateLimit(mOptions.mRateLimit) {}

// The handlers capture this, so the service must outlive every use of these routes.
void AdService::addRoutes(Router& router) {
    const std::string base = ADS_PATH;
    router.get(base + "fill", [this](const HttpRequest& request, HttpAnswer& answer) {
        answerFill(request, answer);
    });
    // The group takes everything after the folder, slashes included; answerPictureRequest() reads
    // it as mMatches[1] and refuses what is not a plain picture name.
    router.get(base + "creatives/(.*)", [this](const HttpRequest& request, HttpAnswer& answer) {
        answerCreative(request, answer);
    });
    router.get(base + "event", [this](const HttpRequest& request, HttpAnswer& answer) {
        answerEvent(request, answer);
    });
}

// Called before the parameters are checked, so a request that ends in a 400 has still spent from
// the budget.
bool AdService::withinRate(const HttpRequest& request, HttpAnswer& answer) {
    if (mRateLimit.allow(request.mClientAddress)) {
        return true;
    }
    replyError(answer, "too many requests", 429);
    answer.mHeaders.emplace_back("Retry-After", "1");
    return false;
}

void AdService::answerFill(const HttpRequest& request, HttpAnswer& answer) {
    if (!withinRate(request, answer)) {
        return;
    }
    const auto network = required(request, answer, "network");
    if (!network) {
        return;
    }
    if (!isAdNetwork(*network)) {
        return replyError(answer, "unknown network");
    }
    const auto format = required(request, answer, "format");
    if (!format) {
        return;
    }
    const auto placement = findAdFormat(*network, *format);
    if (!placement) {
        return replyError(answer, "unknown format for the " + *network + " network");
    }
    const auto app = required(request, answer, "app");
    // unit is read only if app was there, so a missing app keeps its own message and the single
    // test below covers both.
    const auto unit = app ? required(request, answer, "unit") : std::nullopt;
    if (!unit) {
        return;
    }
    // An empty "test=" reads as absent, which means an ordinary fill.
    const auto test = queryValue(request, "test");
    if (test && *test != "0" && *test != "1") {
        return replyError(answer, "test must be 0 or 1");
    }
    const bool testFill = test && *test == "1";

    std::mt19937_64& random = threadRandom();
    // The draw lies in [0, 1): a rate of 0 never fills, and 0.25 fills about one request in four.
    const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(random) < mOptions.mFillRate;
    const Creative* creative = filled ? mCatalogue.pick(placement->mKind, testFill, random) : nullptr;
    // Null for either reason: the draw was lost, or the catalogue had nothing to pick.
    if (!creative) {
        return replyJson(answer, R"({"fill":false})");
    }
    // Recorded before the client learns the id, so an event sent right after the answer can find
    // its fill.
    const FillRecord fill{newFillId(), *network, *format, *app, *unit, creative->mName, testFill};
    if (auto failed = mEvents.recordFill(fill)) {
        // Without the record its events would be refused, so no fill is handed out.
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "fill not recorded: " + *failed);
        return replyError(answer, "the fill could not be recorded", 503);
    }
    // The duration comes from the placement and not from the creative: primary "interstitial" and
    // "appOpen" both give 5, the rewarded formats 15.
    const nlohmann::json fillAnswer{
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
    replyJson(answer, fillAnswer.dump());
}

void AdService::answerCreative(const HttpRequest& request, HttpAnswer& answer) {
    answerPictureRequest(request, answer, mPictures, "path outside the creatives folder");
}

void AdService::answerEvent(const HttpRequest& request, HttpAnswer& answer) {
    if (!withinRate(request, answer)) {
        return;
    }
    const auto fillId = required(request, answer, "fillId");
    if (!fillId) {
        return;
    }
    const auto kind = required(request, answer, "kind");
    if (!kind) {
        return;
    }
    // Only these three spellings, in lower case, reach the event log.
    if (*kind != "impression" && *kind != "click" && *kind != "complete") {
        return replyError(answer, "unknown kind");
    }
    std::string problem;
    // Each outcome has its own answer. The text in problem is used for Failed alone: it goes to
    // the service log, while the client gets a general 503.
    switch (mEvents.recordEvent(*fillId, *kind, problem)) {
    case AdEventLog::EventOutcome::Recorded: return replyJson(answer, R"({"ok":true})");
    case AdEventLog::EventOutcome::UnknownFill: return replyError(answer, "unknown fillId");
    case AdEventLog::EventOutcome::Repeated: return replyError(answer, "this event is already recorded for the fill");
    case AdEventLog::EventOutcome::BeforeImpression: return replyError(answer, "no impression recorded for the fill yet");
    case AdEventLog::EventOutcome::NotForFormat: return replyError(answer, "the fill's format has no complete");
    case AdEventLog::EventOutcome::Failed:
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "event not recorded: " + problem);
        return replyError(answer, "the event could not be recorded", 503);
    }
}

} // namespace velmora::profilesvc
