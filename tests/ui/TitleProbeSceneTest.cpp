// The title scene's connectivity probe against a real web server on loopback: when it asks
// again, what its answers mean for the online buttons, and its timeout setting. Waiting
// for the worker's answer is the only wait on real time, always with a deadline; the
// probe's own rhythm is checked in virtual frames.
#include "TitleTestSupport.h"

#include "LocalHttpServer.h"
#include "core/GameMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::TitleScenario;

// A web site on a free loopback port: "/" answers at once, "/slow" only when released.
class LocalSite {
public:
    LocalSite() {
        mServer.get("/", [this](const httplib::Request&, httplib::Response& response) {
            ++mHits;
            response.set_content("ok", "text/plain");
        });
        mServer.get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
        mServer.get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            mServer.holdUntilStopped();
            response.set_content("late", "text/plain");
        });
        mServer.start();
    }

    std::string url(const std::string& path = "/") const { return mServer.url(path); }
    int hits() const { return mHits; }

private:
    std::atomic<int> mHits{0};
    testing::LocalHttpServer mServer; // last, so it stops before the count goes
};

// Runs frames until the probe has had `count` answers; false when the deadline passed.
bool awaitAnswers(TitleScenario& scenario, int count, std::chrono::seconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (scenario.probe().answers() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
        scenario.app().step();
    }
    return true;
}

TEST(TitleProbeSceneTest, AsksAtOnceThenATenthOfASecondLaterThenEveryFiveSeconds) {
    LocalSite site;
    TitleScenario scenario({}, site.url());
    EXPECT_EQ(scenario.probe().requestsSent(), 1);
    ASSERT_TRUE(awaitAnswers(scenario, 1));
    EXPECT_TRUE(scenario.shared().isProbeReachable);

    scenario.steps(5);
    EXPECT_EQ(scenario.probe().requestsSent(), 1);
    scenario.steps(1); // 0.1 s after the answer
    EXPECT_EQ(scenario.probe().requestsSent(), 2);

    ASSERT_TRUE(awaitAnswers(scenario, 2));
    scenario.steps(299);
    EXPECT_EQ(scenario.probe().requestsSent(), 2);
    scenario.steps(1); // 5 s after the answer
    EXPECT_EQ(scenario.probe().requestsSent(), 3);
    ASSERT_TRUE(awaitAnswers(scenario, 3));
    EXPECT_EQ(site.hits(), 3);
}

TEST(TitleProbeSceneTest, NoAnswerOrAnErrorMeansUnreachable) {
    LocalSite site;
    for (const std::string& address : {testing::loopbackUrl(testing::closedLoopbackPort()), site.url("/missing")}) {
        SCOPED_TRACE(address);
        TitleScenario scenario({}, address);
        scenario.shared().isProbeReachable = true; // as if an earlier probe had succeeded
        ASSERT_TRUE(awaitAnswers(scenario, 1));
        EXPECT_FALSE(scenario.shared().isProbeReachable);
        EXPECT_FALSE(scenario.shared().isNetworkReachable());
    }
}

TEST(TitleProbeSceneTest, AnAnswerSlowerThanTheTimeoutMeansUnreachable) {
    LocalSite site; // "/slow" holds its answer for ten seconds
    TitleScenario scenario({}, site.url("/slow"), {{PROBE_TIMEOUT_KEY, "0.2"}});
    scenario.shared().isProbeReachable = true;
    // Well inside the default timeout of 5 s, so only the setting can make it answer.
    ASSERT_TRUE(awaitAnswers(scenario, 1, 3s));
    EXPECT_FALSE(scenario.shared().isProbeReachable);
}

TEST(TitleProbeSceneTest, WithoutNetworkTheOnlineButtonsShowTheInfoDialog) {
    TitleScenario scenario;
    ASSERT_TRUE(awaitAnswers(scenario, 1));
    for (const char* button : {"PlayOnlineButton", "PlayFriendsButton"}) {
        SCOPED_TRACE(button);
        scenario.tap(button);
        EXPECT_TRUE(scenario.title().mResultDialog->isShowing);
        EXPECT_TRUE(scenario.dimmed());
        EXPECT_EQ(scenario.text("infoDialog/title"), "NO INTERNET");
        EXPECT_EQ(scenario.text("infoDialog/message"), "Please check your internet connection and try again.");
        EXPECT_FALSE(scenario.title().mChoosePlayerDialog->isShowing);
        scenario.app().runFor(0.3);
        scenario.tap("infoDialog/okButton");
        EXPECT_FALSE(scenario.title().mResultDialog->isShowing);
        EXPECT_FALSE(scenario.dimmed());
        scenario.app().runFor(0.3); // slid out of the way
    }
    scenario.app().step();
    EXPECT_EQ(scenario.activeScene(), scenes::TITLE_SCENE);
}

TEST(TitleProbeSceneTest, WithNetworkTheOnlineButtonsLeadToATable) {
    LocalSite site;
    {
        TitleScenario scenario({}, site.url());
        ASSERT_TRUE(awaitAnswers(scenario, 1));
        scenario.tap("PlayOnlineButton");
        EXPECT_TRUE(scenario.title().mChoosePlayerDialog->isShowing);
        EXPECT_FALSE(scenario.title().mResultDialog->isShowing);
        EXPECT_FALSE(scenario.shared().IS_GUEST);
        EXPECT_EQ(scenario.shared().mGameMode, GameMode::MULTIPLAYER);
        scenario.app().runFor(0.3);
        scenario.tap("choosePlayersDialog/twoPlayers");
        EXPECT_EQ(scenario.activeScene(), TitleSceneScript::GAME_SCENE);
        EXPECT_EQ(scenario.shared().mStartingLineup, 2);

        // The probe went with its scene: answers still under way are ignored.
        const int hits = site.hits();
        for (int frame = 0; frame < 20; ++frame) {
            std::this_thread::sleep_for(1ms);
            scenario.app().step();
        }
        scenario.app().runFor(6.0);
        EXPECT_LE(site.hits(), hits + 1);
    }
    {
        TitleScenario scenario({}, site.url());
        ASSERT_TRUE(awaitAnswers(scenario, 1));
        scenario.tap("PlayFriendsButton");
        EXPECT_EQ(scenario.activeScene(), TitleSceneScript::GAME_SCENE);
        EXPECT_EQ(scenario.shared().mGameMode, GameMode::PRIVATE_TABLE);
        EXPECT_EQ(scenario.shared().mTotalPlayers, 4); // kept as they were
    }
}

} // namespace
} // namespace velmora
