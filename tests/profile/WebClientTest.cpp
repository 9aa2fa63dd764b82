// The profile client against the real profile service on a free loopback port (and a
// plain web server for answers the service never gives): profiles in answer order, the
// avatar at the seats' size even when its address carries a query, the previous list
// kept on an empty list, a body that is not JSON or a service that is down, and avatars
// asked only of the avatar paths of an allowed origin, redirects only followed there, one
// download per address and a few new addresses per seat.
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
#include <map>
#include <mutex>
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
    EXPECT_EQ(widened.avatarOrigins(), (std::vector<AvatarOrigin>{{"http", "localhost", site.port()}}));
}

TEST_F(WebClientTest, AvatarsComeOnlyFromTheAvatarPathOfTheServicesOwnPort) {
    std::atomic<int> requests = 0;
    testing::LocalHttpServer site;
    site.get(R"(/.*)", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.status = 404;
    });
    site.start();
    useAddress(site.url(""));
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(site.port() + 1) + "/avatars/a.png";
    for (const std::string& address : {site.url("/webserver/Rummy_Server.php"), site.url("/avatar.png"),
                                       site.url("/avatars/../webserver/a.png"), otherPort}) {
        EXPECT_FALSE(fetchAvatar(address)) << address;
    }
    EXPECT_EQ(requests.load(), 0);
}

class AvatarDownloadsTest : public WebClientTest {
protected:
    AvatarDownloadsTest() {
        // The site answers "picture" for a picture: the test counts requests, not pixels.
        mApp.context<engine::PictureDecoder>().mDecode = [](const std::string& bytes) -> std::optional<engine::Sprite> {
            return bytes == "picture" ? std::optional(engine::Sprite::filled(1, 1, 9, 9, 9)) : std::nullopt;
        };
        mSite.get(R"(/avatars/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string name = request.matches[1];
            {
                std::lock_guard lock(mMutex);
                ++mRequests[name];
            }
            if (name == "away.png") {
                response.set_redirect("http://localhost:" + std::to_string(mSite.port()) + "/avatars/a.png");
            } else if (name == "near.png") {
                response.set_redirect("/avatars/a.png");
            } else if (name == "outside.png") {
                response.set_redirect("/webserver/a.png");
            } else {
                response.set_content("picture", "image/png");
            }
        });
        mSite.start();
        useAddress(mSite.url(""));
    }

    int requestsOf(const std::string& name) {
        std::lock_guard lock(mMutex);
        return mRequests[name];
    }

    int allRequests() {
        std::lock_guard lock(mMutex);
        int total = 0;
        for (const auto& [name, count] : mRequests) {
            total += count;
        }
        return total;
    }

    testing::LocalHttpServer mSite;
    std::mutex mMutex;
    std::map<std::string, int> mRequests;
};

TEST_F(AvatarDownloadsTest, ARedirectIsFollowedOnlyToAnAllowedAvatarAddress) {
    EXPECT_FALSE(fetchAvatar(mSite.url("/avatars/away.png"))) << "localhost is not on the list";
    EXPECT_FALSE(fetchAvatar(mSite.url("/avatars/outside.png"))) << "not an avatar path";
    EXPECT_EQ(requestsOf("a.png"), 0);
    EXPECT_TRUE(fetchAvatar(mSite.url("/avatars/near.png")));
    EXPECT_EQ(requestsOf("a.png"), 1);
}

TEST_F(AvatarDownloadsTest, OneDownloadPerAddressWhetherAnsweredOrUnderWay) {
    WebClient& client = WebClient::of(mApp);
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        client.fetchAvatar(mSite.url("/avatars/b.png"), [&](std::optional<engine::Sprite> picture) {
            answers += picture ? 1 : 0;
        }, 5);
    }
    runUntil([&] { return answers == 3; });
    EXPECT_TRUE(fetchAvatar(mSite.url("/avatars/b.png?width=1"))) << "the same request, remembered";
    EXPECT_EQ(requestsOf("b.png"), 1);
}

TEST_F(AvatarDownloadsTest, ASeatBringsOnlyAFewNewAddressesAMinute) {
    WebClient& client = WebClient::of(mApp);
    int answers = 0;
    int pictures = 0;
    const int asked = 3 * AvatarFetches::NEW_ADDRESSES_PER_REQUESTER;
    for (int i = 0; i < asked; ++i) {
        client.fetchAvatar(mSite.url("/avatars/p" + std::to_string(i) + ".png"),
                           [&](std::optional<engine::Sprite> picture) {
                               ++answers;
                               pictures += picture ? 1 : 0;
                           },
                           7);
    }
    runUntil([&] { return answers == asked; });
    EXPECT_EQ(pictures, AvatarFetches::NEW_ADDRESSES_PER_REQUESTER);
    EXPECT_EQ(allRequests(), AvatarFetches::NEW_ADDRESSES_PER_REQUESTER);
    // Another seat is served all the same, and the first one again a minute later.
    bool other = false;
    client.fetchAvatar(mSite.url("/avatars/q.png"), [&](std::optional<engine::Sprite> picture) { other = picture.has_value(); }, 8);
    runUntil([&] { return other; });
    mApp.runFor(AvatarFetches::REQUESTER_WINDOW_SECONDS);
    bool later = false;
    client.fetchAvatar(mSite.url("/avatars/r.png"), [&](std::optional<engine::Sprite> picture) { later = picture.has_value(); }, 7);
    runUntil([&] { return later; });
}

} // namespace
} // namespace velmora
