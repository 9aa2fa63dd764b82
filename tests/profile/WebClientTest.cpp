// The profile client against the real profile service on a free loopback port (and a
// plain web server for answers the service never gives): profiles in answer order, the
// avatar at the seats' size even when its address carries a query, the previous list
// kept on an empty list, a body that is not JSON or a service that is down, and avatars
// never asked of a host that is not allowed.
#include "profile/WebClient.h"

#include "profile/AvatarHosts.h"
#include "profile/ProfileNames.h"

#include "LocalHttpServer.h"
#include "LoopbackPorts.h"
#include "TemporaryFolder.h"
#include "engine/App.h"
#include "engine/PictureDecoder.h"
#include "profilesvc/ProfileStore.h"
#include "profilesvc/ServicesServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {
namespace {

class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() {
        mApp.log().setEnabled(false);
        mApp.context<engine::PictureDecoder>().mDecode = [](const std::string& bytes) -> std::optional<engine::Sprite> {
            std::string problem;
            const auto picture = profilesvc::decodePicture(profilesvc::Bytes(bytes.begin(), bytes.end()), problem);
            if (!picture) {
                return std::nullopt;
            }
            return engine::Sprite{picture->mWidth, picture->mHeight, picture->mPixels, {}};
        };
    }

    // A profile service on a free loopback port; `names` fill a new database (ids 1, 2, ...)
    // instead of the seeded profiles.
    void startService(const std::vector<std::string>& names = {}) {
        profilesvc::ServicesOptions options;
        options.mPort = 0;
        options.mThreads = 2;
        options.mDatabase = mFolder.path() / "profiles.db";
        if (!names.empty()) {
            std::string problem;
            auto store = profilesvc::ProfileStore::openForWriting(options.mDatabase, problem);
            ASSERT_TRUE(store) << problem;
            for (const std::string& name : names) {
                ASSERT_TRUE(store->addProfile({0, name, 7, "avatar1"}, problem)) << problem;
            }
        }
        mService = std::make_unique<profilesvc::ServicesServer>(options);
        ASSERT_FALSE(mService->start());
        useAddress(mService->publicAddress());
    }

    void useAddress(const std::string& address) { mApp.settings().set("profiles.address", address); }

    // Frames until `done` holds; the answer comes from a real server, so this is a deadline.
    void runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            mApp.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "no answer in time";
    }

    ProfileAnswer fetchProfiles(int localId) {
        std::optional<ProfileAnswer> answer;
        const auto mainThread = std::this_thread::get_id();
        WebClient::of(mApp).fetchRandomProfiles(localId, [&](const ProfileAnswer& arrived) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread); // delivered during a frame
            answer = arrived;
        });
        runUntil([&] { return answer.has_value(); });
        return answer.value_or(ProfileFailure{"none"});
    }

    std::optional<engine::Sprite> fetchAvatar(const std::string& address) {
        bool arrived = false;
        std::optional<engine::Sprite> picture;
        WebClient::of(mApp).fetchAvatar(address, [&](std::optional<engine::Sprite> sprite) {
            picture = std::move(sprite);
            arrived = true;
        });
        runUntil([&] { return arrived; });
        return picture;
    }

    testing::TemporaryFolder mFolder{"velmora-webclient-test-"};
    engine::App mApp;
    std::unique_ptr<profilesvc::ServicesServer> mService;
};

TEST_F(WebClientTest, FetchesProfilesAndTheirAvatarsFromTheService) {
    startService();
    const ProfileAnswer answer = fetchProfiles(4);
    const auto* list = std::get_if<ProfileList>(&answer);
    ASSERT_TRUE(list) << std::get<ProfileFailure>(answer).mReason;
    ASSERT_EQ(list->mProfiles.size(), 3u);
    for (const RemoteProfile& profile : list->mProfiles) {
        EXPECT_TRUE(pictureForName(profile.mName).has_value()) << profile.mName; // a seeded name
        ASSERT_TRUE(profile.mAvatarUrl.starts_with(mService->publicAddress())) << profile.mAvatarUrl;
    }
    // An address with a query part is asked for without it, at 400 x 400.
    const auto picture = fetchAvatar(list->mProfiles[0].mAvatarUrl + "?width=12&height=12&v=3");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->mWidth, 400);
    EXPECT_EQ(picture->mHeight, 400);
}

TEST_F(WebClientTest, AnEmptyListKeepsThePreviousProfiles) {
    startService({"Asha"});
    std::vector<RemoteProfile> held{{"Monica", "", 10}};
    ASSERT_TRUE(std::holds_alternative<ProfileList>(fetchProfiles(2)));
    // Asking as the only profile there is: the service answers an empty list.
    const ProfileAnswer empty = fetchProfiles(1);
    EXPECT_FALSE(applyProfileAnswer(held, empty));
    EXPECT_EQ(held, (std::vector<RemoteProfile>{{"Monica", "", 10}}));
}

TEST_F(WebClientTest, ABodyThatIsNotJsonOrAServiceThatIsDownGivesNoProfiles) {
    testing::LocalHttpServer site;
    site.get(Constants::SERVER_SCRIPT, [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body>Service Unavailable</body></html>", "text/html");
    });
    site.start();
    useAddress(site.url(""));
    const ProfileAnswer notJson = fetchProfiles(1);
    ASSERT_TRUE(std::holds_alternative<ProfileFailure>(notJson));
    EXPECT_NE(std::get<ProfileFailure>(notJson).mReason.find("JSON"), std::string::npos);

    mApp.settings().set("profiles.address", testing::loopbackUrl(testing::closedLoopbackPort(), ""));
    WebClient down(mApp);
    std::optional<std::string> text;
    down.GET(down.serverUrl() + "?command=getRandomPlayers&id=1", [&](const std::string& body) { text = body; });
    runUntil([&] { return text.has_value(); });
    EXPECT_EQ(*text, "");

    mApp.settings().set("profiles.address", "");
    WebClient unset(mApp);
    std::optional<ProfileAnswer> answer;
    unset.fetchRandomProfiles(1, [&](const ProfileAnswer& arrived) { answer = arrived; });
    ASSERT_TRUE(answer); // answered at once: there is nothing to ask
    EXPECT_TRUE(std::holds_alternative<ProfileFailure>(*answer));
}

TEST_F(WebClientTest, AvatarsAreNeverAskedOfAHostThatIsNotAllowed) {
    std::atomic<int> requests = 0;
    testing::LocalHttpServer site;
    site.get("/avatars/a.png", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.status = 404;
    });
    site.start();
    useAddress(site.url("")); // the allowed host is 127.0.0.1 ...
    const std::string elsewhere = "http://localhost:" + std::to_string(site.port()) + "/avatars/a.png";
    EXPECT_FALSE(fetchAvatar(elsewhere)); // ... so localhost, the same machine, is not asked
    EXPECT_FALSE(fetchAvatar(""));
    EXPECT_EQ(requests.load(), 0);
    EXPECT_FALSE(fetchAvatar(site.url("/avatars/a.png"))); // allowed, asked, not found
    EXPECT_EQ(requests.load(), 1);

    mApp.settings().set(AVATAR_HOSTS_KEY, "localhost");
    WebClient widened(mApp);
    EXPECT_EQ(widened.avatarHosts(), std::vector<std::string>{"localhost"});
}

} // namespace
} // namespace velmora
