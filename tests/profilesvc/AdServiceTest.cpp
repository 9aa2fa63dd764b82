// The house-ad service against a real server on loopback: fills for every placement of
// both networks, the creatives' pictures, recorded events and their order, test fills, no
// fill, the bad requests (each a 400 with a JSON error, the server serving on afterwards),
// the budget per client address; and the ad log's retention.
#include "ServicesFixture.h"

#include "TemporaryFolder.h"
#include "profilesvc/Picture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

namespace velmora::testing {
namespace {

using nlohmann::json;
using profilesvc::Bytes;
using profilesvc::Picture;

// Adds nothing to the shared fixture; a type of its own gives these tests their own suite name.
class AdServiceTest : public ServicesFixture {};

// Builds the target by plain joining, with nothing escaped, so the arguments must already be fit
// for a URL. The extra part goes on as it stands and has to bring its own "&":
// fillTarget("primary", "banner", "&test=0") ends in "&unit=unit-7&test=0".
std::string fillTarget(const std::string& network, const std::string& format, const std::string& extra = "") {
    return "/ads/v1/fill?network=" + network + "&format=" + format + "&app=velmora-desktop&unit=unit-7" + extra;
}

// Follows each fill to the picture it names and compares the size the fill states with the size of
// the decoded PNG, so the two cannot drift apart unnoticed.
TEST_F(AdServiceTest, FillsEveryPlacementOfBothNetworksWithAPictureOfTheStatedSize) {
    startServer();
    struct Case {
        const char* mNetwork;
        const char* mFormat;
        int mDuration;
    };
    // The networks have different names for their formats, and "banner" is the one name both
    // accept. The fill must repeat the name that was asked for, not the other network's word for
    // it.
    const Case cases[] = {
        {"primary", "banner", 0},          {"primary", "interstitial", 5}, {"primary", "rewarded", 15},
        {"primary", "appOpen", 5},         {"secondary", "banner", 0},     {"secondary", "video", 5},
        {"secondary", "rewardedVideo", 15},
    };
    for (const Case& placement : cases) {
        SCOPED_TRACE(std::string(placement.mNetwork) + " " + placement.mFormat);
        const Answer answer = get(fillTarget(placement.mNetwork, placement.mFormat, "&test=0"));
        // An assertion rather than an expectation, because the lines below read fields of the body
        // and mean nothing without a proper answer.
        ASSERT_EQ(answer.mStatus, 200);
        const json fill = answer.json();
        EXPECT_EQ(fill["fill"], true);
        EXPECT_EQ(fill["format"], placement.mFormat);
        EXPECT_EQ(fill["duration"], placement.mDuration);
        EXPECT_EQ(fill["test"], false);
        EXPECT_EQ(fill["fillId"].get<std::string>().size(), 32u);
        const std::string click = fill["click"];
        EXPECT_TRUE(click.starts_with("http://") || click.starts_with("https://")) << click;
        const std::string image = fill["image"];
        // The picture's address is absolute and starts with the server's own public address. This
        // has to hold before going on, as the address is fetched next.
        ASSERT_TRUE(image.starts_with(server().publicAddress() + "/ads/v1/creatives/")) << image;
        const Answer picture = get(image);
        EXPECT_EQ(picture.mContentType, "image/png");
        EXPECT_EQ(picture.picture().mWidth, fill["width"].get<int>());
        EXPECT_EQ(picture.picture().mHeight, fill["height"].get<int>());
        const bool banner = std::string(placement.mFormat) == "banner";
        // Checks both directions at once: a banner must be more than four times as wide as high,
        // and the other formats must not be. A 1280 x 720 picture gives 1280 > 2880, which is
        // false, so it may not come back for a banner.
        EXPECT_EQ(fill["width"].get<int>() > 4 * fill["height"].get<int>(), banner);
    }
}

// Asks for several rounds because one answer would prove little if the creative differs from fill
// to fill. The second request leaves the test parameter out altogether, which must count as a real
// request.
TEST_F(AdServiceTest, TestRequestsGetOnlyTestCreativesAndOthersNever) {
    startServer();
    for (int round = 0; round < 12; ++round) {
        const json test = get(fillTarget("secondary", "rewardedVideo", "&test=1")).json();
        EXPECT_EQ(test["test"], true);
        EXPECT_TRUE(test["creative"].get<std::string>().starts_with("test-")) << test;
        const json real = get(fillTarget("primary", "interstitial")).json();
        EXPECT_EQ(real["test"], false);
        EXPECT_FALSE(real["creative"].get<std::string>().starts_with("test-")) << real;
    }
}

TEST_F(AdServiceTest, NothingToServeIsANormalAnswerWithoutFill) {
    auto options = defaultOptions();
    // With a rate of zero no request can be filled, so the outcome does not depend on chance.
    options.mAds.mFillRate = 0.0;
    startServer(options);
    const Answer answer = get(fillTarget("primary", "banner"));
    EXPECT_EQ(answer.mStatus, 200);
    // Compares the whole object, so an extra key next to "fill" would fail here too.
    EXPECT_EQ(answer.json(), json({{"fill", false}}));
}

TEST_F(AdServiceTest, WithoutAReadableFontTheCreativesAreStillServed) {
    auto options = defaultOptions();
    options.mFont = folder() / "no-such-font.ttf";
    std::vector<std::string> lines;
    // The line arrives as a view, so it is copied into a string that can be looked at after the
    // call has ended.
    options.mLog = [&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); };
    startServer(options);
    const json fill = get(fillTarget("primary", "interstitial")).json();
    ASSERT_EQ(fill["fill"], true);
    // The picture keeps its full width when the words cannot be drawn; it is not replaced by a
    // smaller one or left out.
    EXPECT_EQ(get(fill["image"]).picture().mWidth, 1280);
    // Searches all lines collected, so other messages logged before or after the warning do no
    // harm.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("without words") != std::string::npos;
    }));
}

// Sends each fill a scripted series of events and then compares the log's counts with the number
// of accepted ones. An impression has to come first, a kind is accepted once per fill, and a
// banner has no completion.
TEST_F(AdServiceTest, EachEventOfAFillIsRecordedOnceAndInAnOrderItCanHappen) {
    startServer();
    struct Step {
        const char* mKind;
        int mStatus; // 200 recorded, 400 refused
    };
    struct Case {
        const char* mNetwork;
        const char* mFormat;
        std::vector<Step> mSteps;
    };
    // In the first case click and complete are refused before the impression, accepted once after
    // it, and refused when repeated, as is the second impression. The banners show that complete
    // is refused even after an impression, while a click on one is fine.
    const Case cases[] = {
        {"primary", "rewarded", {{"click", 400}, {"complete", 400}, {"impression", 200}, {"click", 200},
                                 {"click", 400}, {"complete", 200}, {"complete", 400}, {"impression", 400}}},
        {"secondary", "video", {{"impression", 200}, {"complete", 200}}},
        {"primary", "banner", {{"impression", 200}, {"complete", 400}, {"click", 200}}},
        {"secondary", "banner", {{"complete", 400}, {"impression", 200}, {"complete", 400}}},
    };
    // The log is read directly, not over HTTP, so the counts show what was stored and not just
    // what was answered.
    auto& events = server().ads()->events();
    for (const Case& placement : cases) {
        // A new fill for each case, since the order and the once-only rule apply per fill; a
        // shared one would carry events over from the case before.
        const std::string fillId = get(fillTarget(placement.mNetwork, placement.mFormat)).json()["fillId"];
        // Counts the accepted events by kind. A kind that was never accepted reads as zero from
        // the map, which is what the comparison below needs.
        std::map<std::string, int> recorded;
        for (const Step& step : placement.mSteps) {
            SCOPED_TRACE(std::string(placement.mNetwork) + " " + placement.mFormat + " " + step.mKind);
            const Answer answer = get("/ads/v1/event?fillId=" + fillId + "&kind=" + step.mKind);
            if (step.mStatus == 200) {
                EXPECT_EQ(answer.mStatus, 200);
                EXPECT_EQ(answer.json(), json({{"ok", true}}));
                ++recorded[step.mKind];
            } else {
                expectJsonError(answer, step.mStatus);
            }
        }
        for (const char* kind : {"impression", "click", "complete"}) {
            // Catches refused events that were stored all the same: the rewarded case sends click
            // three times, one of them is accepted, and the log must hold exactly one.
            EXPECT_EQ(events.eventCount(fillId, kind), recorded[kind]) << placement.mFormat << " " << kind;
        }
    }
}

// Fills and events draw on one shared budget. The four requests that are allowed mix both kinds,
// and afterwards both kinds are refused.
TEST_F(AdServiceTest, AnAddressOverItsBudgetGets429ForFillsAndEventsAndTheRestIsServed) {
    auto options = defaultOptions();
    // At 0.001 tokens a second the next one takes 1000 seconds to arrive, so a slow test run
    // cannot slip a fifth request through.
    options.mAds.mRateLimit = {0.001, 4}; // four at once, then next to nothing
    startServer(options);
    const std::string fillId = get(fillTarget("primary", "banner")).json()["fillId"];
    EXPECT_EQ(get("/ads/v1/event?fillId=" + fillId + "&kind=impression").mStatus, 200);
    EXPECT_EQ(get(fillTarget("primary", "banner")).mStatus, 200);
    EXPECT_EQ(get("/ads/v1/event?fillId=" + fillId + "&kind=click").mStatus, 200);
    // The event repeats an impression that is already recorded, which would otherwise be a 400.
    // Getting 429 shows that the budget is checked before the event is judged.
    for (const std::string& target : {fillTarget("primary", "banner"), "/ads/v1/event?fillId=" + fillId + "&kind=impression"}) {
        SCOPED_TRACE(target);
        const Answer refused = get(target);
        expectJsonError(refused, 429);
        EXPECT_EQ(refused.header("Retry-After"), "1");
    }
    // Pictures and profiles are not part of the budget.
    EXPECT_EQ(get("/ads/v1/creatives/friends-banner.png").mStatus, 200);
    EXPECT_EQ(get("/webserver/Rummy_Server.php?command=getRandomPlayers&id=1").mStatus, 200);
}

// The time is passed in with each call, so hours of refilling can be played through without
// waiting. The bucket holds three tokens and gains two a second.
TEST(AddressRateLimit, EachAddressHasItsOwnBucketThatRefillsWithTime) {
    using Clock = profilesvc::AddressRateLimit::Clock;
    profilesvc::AddressRateLimit limit({2.0, 3.0});
    // The starting point itself does not matter, as the expectations rest on the time that passes
    // between calls.
    const Clock::time_point start{};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limit.allow("10.0.0.1", start));
    }
    EXPECT_FALSE(limit.allow("10.0.0.1", start));
    EXPECT_TRUE(limit.allow("10.0.0.2", start)); // another address is not charged
    // After 400 ms the bucket holds 0.4 x 2 = 0.8 tokens, less than the one needed. The refusal
    // must not cost what has gathered: 100 ms later 0.2 more make it exactly 1, and the next call
    // passes.
    EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::milliseconds(400)));
    EXPECT_TRUE(limit.allow("10.0.0.1", start + std::chrono::milliseconds(500))); // one token back
    EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::milliseconds(500)));
    // An hour at two tokens a second would be 7200; the cap of three is what makes the fourth call
    // below fail.
    for (int i = 0; i < 3; ++i) { // a long pause refills to the burst, no more
        EXPECT_TRUE(limit.allow("10.0.0.1", start + std::chrono::hours(1)));
    }
    EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::hours(1)));
    // A rate of zero switches the limit off instead of never refilling: a hundred calls at the
    // same instant pass in spite of a burst of one.
    profilesvc::AddressRateLimit off({0.0, 1.0});
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(off.allow("10.0.0.1", start));
    }
}

TEST(AdEventLog, RowsOlderThanTheRetentionAreRemovedWithTheirEventsAndTheSizeFollows) {
    TemporaryFolder folder("velmora-ad-log-");
    // The log's clock in seconds. The options capture it by reference, so adding to it moves the
    // log's time forward with no waiting.
    std::int64_t now = 1'000'000'000;
    std::vector<std::string> reports;
    profilesvc::AdLogOptions options;
    options.mRetentionDays = 30;
    options.mClock = [&] { return now; };
    options.mReport = [&](engine::LogLevel, std::string_view line) { reports.emplace_back(line); };
    std::string problem;
    auto log = profilesvc::AdEventLog::open(folder.path() / "ads.db", problem, options);
    ASSERT_TRUE(log) << problem;
    // Stores a fill with one impression, so fills and events rise together. A failed assertion in
    // here leaves only the lambda; the test itself goes on. Note that recordFill gives a result
    // that tests false when it succeeds.
    const auto fill = [&](const std::string& id) {
        ASSERT_FALSE(log->recordFill({id, "primary", "rewarded", "a", "u", "friends-rewarded", false}));
        ASSERT_EQ(log->recordEvent(id, "impression", problem), profilesvc::AdEventLog::EventOutcome::Recorded);
    };
    constexpr std::int64_t DAY = 24 * 60 * 60;
    fill("old");
    now += 20 * DAY;
    fill("newer");
    EXPECT_EQ(log->size().mFills, 2);
    EXPECT_EQ(log->size().mEvents, 2);
    EXPECT_GT(log->size().mFileBytes, 0u);

    now += 15 * DAY; // "old" is 35 days old, "newer" 15
    fill("newest"); // the first fill an hour or more after the last removal removes what has expired
    // The totals are the same as before, as one fill left and one came. The checks by id below
    // tell which of them went.
    EXPECT_EQ(log->size().mFills, 2);
    EXPECT_EQ(log->size().mEvents, 2);
    EXPECT_EQ(log->eventCount("old", "impression"), 0);
    // An expired fill is treated like one that never existed, so late events for it are turned
    // away and do not leave rows without a fill.
    EXPECT_EQ(log->recordEvent("old", "click", problem), profilesvc::AdEventLog::EventOutcome::UnknownFill);
    EXPECT_EQ(log->eventCount("newer", "impression"), 1);
    ASSERT_FALSE(reports.empty());
    // The remaining "1 fills, 1 events" are those of "newer" alone: the removal is counted before
    // "newest" is stored, otherwise there would be 2 fills.
    EXPECT_NE(reports.back().find("1 fills older than 30 days removed; 1 fills, 1 events"), std::string::npos)
        << reports.back();
}

// Four clients with 15 fills each and two events per fill make 120 events that reach the log from
// several connections at once. The counts are read after the clients have finished.
TEST_F(AdServiceTest, EventsFromManyClientsAtOnceAreAllRecorded) {
    auto options = defaultOptions();
    options.mAds.mRateLimit.mPerSecond = 0; // the clients share the loopback address
    startServer(options);
    constexpr int CLIENTS = 4;
    constexpr int FILLS = 15;
    // One list per client, created before the threads start and never resized afterwards. Each
    // thread appends to its own list only, so no lock is needed.
    std::vector<std::vector<std::string>> fillIds(CLIENTS);
    std::vector<std::thread> clients;
    for (int client = 0; client < CLIENTS; ++client) {
        // The client number is captured by value because the loop changes it while the threads are
        // running.
        clients.emplace_back([&, client] {
            httplib::Client http("127.0.0.1", server().port());
            for (int fill = 0; fill < FILLS; ++fill) {
                const auto answer = http.Get(fillTarget("secondary", "video"));
                // Parsing with exceptions off yields a discarded value for bad JSON. An exception
                // leaving the thread would end the whole test program.
                const json body = answer ? json::parse(answer->body, nullptr, false) : json();
                if (!body.is_object() || !body.contains("fillId")) {
                    // A failed fill is passed over without a report here; it leaves the list too
                    // short, and the size check after the joins catches it.
                    continue;
                }
                const std::string fillId = body["fillId"];
                for (const char* kind : {"impression", "complete"}) {
                    const auto event = http.Get("/ads/v1/event?fillId=" + fillId + "&kind=" + kind);
                    if (event && event->status == 200) {
                        // The id goes in once per accepted event, so a fill with both events
                        // accepted takes two neighbouring places.
                        fillIds[static_cast<std::size_t>(client)].push_back(fillId);
                    }
                }
            }
        });
    }
    // Joining comes before the lists are read; until then the threads may still be appending.
    for (std::thread& client : clients) {
        client.join();
    }
    auto& events = server().ads()->events();
    for (const auto& ids : fillIds) {
        // Also guards the loop below, which steps by two and relies on complete pairs: 15 fills
        // give 30 entries.
        ASSERT_EQ(ids.size(), 2u * FILLS);
        for (std::size_t at = 0; at < ids.size(); at += 2) {
            EXPECT_EQ(events.eventCount(ids[at], "impression"), 1);
            EXPECT_EQ(events.eventCount(ids[at], "complete"), 1);
        }
    }
}

TEST_F(AdServiceTest, CreativesAreScaledOnRequest) {
    startServer();
    // With both sides given the size is taken literally, even if it distorts: in proportion, a
    // width of 320 would give a height of 180, not 200.
    const Picture both = get("/ads/v1/creatives/friends-interstitial.png?width=320&height=200").picture();
    EXPECT_EQ(both.mWidth, 320);
    EXPECT_EQ(both.mHeight, 200);
    const Picture widthOnly = get("/ads/v1/creatives/friends-interstitial.png?width=640").picture();
    EXPECT_EQ(widthOnly.mWidth, 640);
    EXPECT_EQ(widthOnly.mHeight, 360); // the proportions kept
    expectJsonError(get("/ads/v1/creatives/no-such-creative.png"), 404);
}

TEST_F(AdServiceTest, BadRequestsGetAJsonErrorAndTheServiceGoesOn) {
    startServer();
    // A genuine fill, so that the requests with a bad kind further down can fail only because of
    // the kind.
    const std::string fillId = get(fillTarget("primary", "banner")).json()["fillId"];
    const std::string tooLong(2000, 'x');
    // Most of these differ from a good request in one point. The long fillId has the right length
    // but was never handed out, "%0A" puts a line break into the app name, and "..%2F" hides the
    // slashes of a path that leaves the folder.
    const char* targets[] = {
        "/ads/v1/fill?network=tertiary&format=banner&app=a&unit=u",
        "/ads/v1/fill?network=secondary&format=interstitial&app=a&unit=u", // a primary format
        "/ads/v1/fill?network=primary&format=video&app=a&unit=u",          // a secondary one
        "/ads/v1/fill?format=banner&app=a&unit=u",
        "/ads/v1/fill?network=primary&app=a&unit=u",
        "/ads/v1/fill?network=primary&format=banner&unit=u",
        "/ads/v1/fill?network=primary&format=banner&app=a",
        "/ads/v1/fill?network=primary&format=banner&app=a&unit=u&test=2",
        "/ads/v1/fill?network=primary&format=banner&app=a%0Ab&unit=u",
        "/ads/v1/event?kind=impression",
        "/ads/v1/event?fillId=0123456789abcdef0123456789abcdef&kind=impression",
        "/ads/v1/event?fillId=' OR 1=1 --&kind=click",
        "/ads/v1/creatives/..%2F..%2Fprofiles.db",
        "/ads/v1/creatives/../profiles.png",
        "/ads/v1/creatives/sub/friends-banner.png",
        "/ads/v1/creatives/friends-banner.png?width=0",
        "/ads/v1/creatives/friends-banner.png?width=99999",
        "/ads/v1/creatives/friends-banner.png?height=tall",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        expectJsonError(get(target));
    }
    // The empty string leaves "kind=" present but without a value, a different case from an
    // unknown word.
    for (const char* kind : {"view", ""}) {
        SCOPED_TRACE(kind);
        expectJsonError(get("/ads/v1/event?fillId=" + fillId + "&kind=" + kind));
    }
    // The rest of the target is a well-formed fill, with the padding as the only addition.
    expectJsonError(get(fillTarget("primary", "banner", "&pad=" + tooLong)));
    EXPECT_EQ(server().ads()->events().eventCount(fillId, "click"), 0);
    EXPECT_EQ(get(fillTarget("primary", "banner")).json()["fill"], true);
}

TEST_F(AdServiceTest, ServesTheListedPicturesOfItsCreativesFolderAndSkipsTheRest) {
    const std::filesystem::path creatives = folder() / "creatives";
    std::filesystem::create_directories(creatives);
    // Four bytes per pixel, so 90 x 60 needs 21600 bytes.
    Picture square{90, 60, std::vector<std::uint8_t>(90 * 60 * 4, 200)};
    const Bytes png = profilesvc::encodePng(square);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // server starts and reads the folder.
    std::ofstream(creatives / "spring-cup.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(creatives / "broken.png") << "not a picture";
    // The first row is good. The others each have one fault: a path out of the folder, a file that
    // is no picture, an unknown kind, and a click address that is not http or https. Bad rows are
    // skipped one by one and do not stop the server from starting.
    std::ofstream(creatives / "creatives.csv") << "file,kind,click,test\n"
                                                  "spring-cup.png,rewarded,https://example.org/spring,1\n"
                                                  "../profiles.png,banner,https://example.org/,0\n"
                                                  "broken.png,banner,https://example.org/,0\n"
                                                  "spring-cup.png,popup,https://example.org/,0\n"
                                                  "spring-cup.png,banner,javascript:alert(1),0\n";
    auto options = defaultOptions();
    options.mCreativesFolder = creatives;
    startServer(options);

    const Picture served = get("/ads/v1/creatives/spring-cup.png").picture();
    EXPECT_EQ(served.mWidth, 90);
    EXPECT_EQ(served.mHeight, 60);
    expectJsonError(get("/ads/v1/creatives/broken.png"), 404);
    bool filledWithIt = false;
    // A rewarded test fill need not pick this creative at once, so up to 40 are asked for and the
    // loop ends with the first match.
    for (int round = 0; round < 40 && !filledWithIt; ++round) {
        const json fill = get(fillTarget("primary", "rewarded", "&test=1")).json();
        // A creative goes by its file name without the extension. The click address comes from its
        // row in the list, the width from the picture itself.
        if (fill["creative"] == "spring-cup") {
            filledWithIt = true;
            EXPECT_EQ(fill["click"], "https://example.org/spring");
            EXPECT_EQ(fill["width"], 90);
        }
    }
    EXPECT_TRUE(filledWithIt);
}

} // namespace
} // namespace velmora::testing
