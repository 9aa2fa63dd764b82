// A seat's downloaded picture: the address asked for, the picture shown in the profile panel
// through the app's decoder, and the built-in picture kept (with the panel still shown) when
// the download, the decoder or the decoding fails. Served by a real HTTP server on loopback.
#include "TableTestSupport.h"

#include "profile/AvatarHosts.h"

#include "LocalHttpServer.h"
#include "engine/PictureDecoder.h"
#include "engine/SpriteLibrary.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Picture bytes the fake decoder knows: "PIC" followed by the side length.
constexpr const char* PICTURE_BYTES = "PIC4";

class PictureServer {
public:
    PictureServer() {
        mServer.get(R"(/avatars/(\w+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mMutex);
                mRequests.push_back(request.path + "?" + queryOf(request));
            }
            if (request.matches[1] == "missing") {
                response.status = 404;
                return;
            }
            response.set_content(request.matches[1] == "garbled" ? "not a picture" : PICTURE_BYTES, "image/png");
        });
        mServer.start();
    }

    std::string url(const std::string& path) const { return mServer.url(path); }
    std::vector<std::string> requests() {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

private:
    static std::string queryOf(const httplib::Request& request) {
        std::string query;
        for (const auto& [name, value] : request.params) {
            query += (query.empty() ? "" : "&") + name + "=" + value;
        }
        return query;
    }

    std::mutex mMutex;
    std::vector<std::string> mRequests;
    LocalHttpServer mServer; // last, so it stops before the requests it records go
};

std::optional<engine::Sprite> fakeDecode(const std::string& bytes) {
    if (bytes.rfind("PIC", 0) != 0) {
        return std::nullopt;
    }
    const int side = std::stoi(bytes.substr(3));
    return engine::Sprite::filled(side, side, 10, 20, 30);
}

class Pictures : public ::testing::Test {
protected:
    Pictures() {
        // Avatars come only from an allowed origin: here the picture server's.
        scenario.app().settings().set(AVATAR_HOSTS_KEY, server.url(""));
        // The deal shows every seat's built-in picture first.
        EXPECT_TRUE(scenario.runUntil(
            [this] { return scenario.table().mPlayers.size() == 2 && scenario.table().mGameBegun; }, 5.0));
        seat = &scenario.seat(2);
        builtIn = seat->mPicSprite;
        seat->mProfile->setActive(false);
    }

    // The picture's image in the seat's profile panel.
    const std::string& shown() const {
        return seat->mProfile->find("profileMask/profile")->getComponent<engine::Image>()->mSprite;
    }

    // Runs the seat's loadImage to its end: the answer comes from the server in real time, so
    // frames are stepped until it has arrived (bounded by a real deadline).
    void load(const std::string& url) {
        seat->mAvatarUrl = url;
        engine::RoutineHandle routine = scenario.table().startRoutine(scenario.table().loadImage(seat->mID, url));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (routine.isRunning() && std::chrono::steady_clock::now() < deadline) {
            scenario.app().step();
            std::this_thread::yield();
        }
        EXPECT_FALSE(routine.isRunning()) << "no answer from the picture server";
    }

    void useFakeDecoder() { scenario.app().context<engine::PictureDecoder>().mDecode = fakeDecode; }

    PictureServer server;
    TableScenario scenario{2, 4};
    TablePlayer* seat = nullptr;
    std::string builtIn;
};

TEST_F(Pictures, ADownloadedPictureIsShownInTheProfilePanel) {
    useFakeDecoder();
    load(" " + server.url("/avatars/seven.png?size=small&v=2") + " ");
    ASSERT_EQ(server.requests(), std::vector<std::string>{"/avatars/seven.png?height=400&width=400"});
    EXPECT_NE(seat->mPicSprite, builtIn);
    EXPECT_EQ(shown(), seat->mPicSprite);
    EXPECT_EQ(seat->mProfileTexture, seat->mPicSprite);
    const engine::Sprite* picture = scenario.app().context<engine::SpriteLibrary>().find(seat->mPicSprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mWidth, 4);
    EXPECT_TRUE(seat->mProfile->activeSelf());
}

struct Failure {
    const char* mName;
    const char* mPath;
    bool mDecoder;
};

class PictureFailure : public Pictures, public ::testing::WithParamInterface<Failure> {};

TEST_P(PictureFailure, KeepsTheBuiltInPictureAndStillShowsThePanel) {
    if (GetParam().mDecoder) {
        useFakeDecoder();
    }
    load(server.url(GetParam().mPath));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(seat->mPicSprite, builtIn);
    EXPECT_EQ(shown(), builtIn);
    EXPECT_TRUE(seat->mProfileTexture.empty());
    EXPECT_TRUE(seat->mProfile->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFailure,
                         ::testing::Values(Failure{"NotFound", "/avatars/missing.png", true},
                                           Failure{"NotAPicture", "/avatars/garbled.png", true},
                                           Failure{"NoDecoder", "/avatars/seven.png", false}),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST_F(Pictures, AnEmptyAddressAsksForNothingAndChangesNothing) {
    useFakeDecoder();
    load("");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(seat->mPicSprite, builtIn);
    EXPECT_FALSE(seat->mProfile->activeSelf());
}

} // namespace
} // namespace velmora::testing
