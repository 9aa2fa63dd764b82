// The profile service against a real server on loopback: random profiles (never the
// requester's own), avatar pictures at the addresses it hands out and at requested sizes,
// the bad requests, and a database that serving leaves as it was.
#include "ServicesFixture.h"

#include "profilesvc/ProfileSeed.h"
#include "profilesvc/ProfileStore.h"

#include <fstream>
#include <set>
#include <sstream>

namespace velmora::testing {
namespace {

using nlohmann::json;
using profilesvc::Picture;
using profilesvc::ProfileRecord;
using profilesvc::ProfileStore;

// The tests prepare the database file if they need special contents, start the server on it, and
// then judge it by its HTTP answers. Preparation has to come first, because a server that finds an
// empty database seeds it. The address ends at "id=" so that each request appends its own
// requester.
constexpr const char* RANDOM_PLAYERS = "/webserver/Rummy_Server.php?command=getRandomPlayers&id=";

class ProfileServiceTest : public ServicesFixture {
protected:
    // A database holding exactly these profiles (ids 1, 2, ... in order), so nothing is seeded.
    void writeProfiles(const std::vector<std::string>& names) {
        // Call this before startServer(). A failed assertion here leaves only this helper, not the
        // test that called it. The store is closed on return, before the server opens the file.
        std::string problem;
        auto store = ProfileStore::openForWriting(defaultOptions().mDatabase, problem);
        ASSERT_TRUE(store) << problem;
        for (const std::string& name : names) {
            ASSERT_TRUE(store->addProfile({0, name, 100, "https://pictures.example.org/" + name + ".png"}, problem))
                << problem;
        }
    }

    // An error answer has no "Profiles", and indexing it then yields null, whose size is 0. Size
    // checks in the tests therefore fail plainly instead of throwing.
    json randomPlayers(const std::string& id) { return get(RANDOM_PLAYERS + id).json()["Profiles"]["player"]; }
};

// Reads in binary so that two snapshots can be compared byte for byte.
std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ProfileServiceTest, ANewDatabaseIsSeededAndAnswersThreeDistinctProfilesWithTheirPictures) {
    startServer();
    EXPECT_EQ(server().profileCount(), 22u);
    const Answer answer = get(std::string(RANDOM_PLAYERS) + "5");
    ASSERT_EQ(answer.mStatus, 200);
    EXPECT_EQ(answer.mContentType, "application/json");
    const json players = answer.json()["Profiles"]["player"];
    ASSERT_EQ(players.size(), 3u);
    std::set<std::string> names;
    for (const json& player : players) {
        names.insert(player["name"].get<std::string>());
        EXPECT_TRUE(player["score"].is_number_integer());
        const std::string avatarUrl = player["avatarUrl"];
        // Avatar addresses are absolute. get() strips the public address from the front before it
        // sends the request.
        ASSERT_TRUE(avatarUrl.starts_with(server().publicAddress() + "/avatars/")) << avatarUrl;
        // picture() returns an empty picture when the body cannot be decoded, so checking the
        // width also checks that a real picture came back.
        const Picture original = get(avatarUrl).picture();
        EXPECT_EQ(original.mWidth, profilesvc::SEED_AVATAR_SIZE);
        const Picture sized = get(avatarUrl + "?width=400&height=400").picture();
        EXPECT_EQ(sized.mWidth, 400);
        EXPECT_EQ(sized.mHeight, 400);
    }
    // The set drops repeated names, so three entries mean three different profiles.
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(ProfileServiceTest, NeverAnswersTheRequestersOwnProfile) {
    writeProfiles({"Asha", "Bela", "Caro", "Dina", "Edda"});
    startServer();
    std::set<std::string> seen;
    // With id 2 left out, four candidates remain and each answer holds three of them. If the picks
    // are even, a given name is missing from one answer in four, so missing it in all 60 rounds is
    // practically impossible.
    for (int round = 0; round < 60; ++round) {
        for (const json& player : randomPlayers("2")) {
            seen.insert(player["name"].get<std::string>());
        }
    }
    // Equality checks both directions: Bela, who has id 2, never appears, and everyone else does.
    EXPECT_EQ(seen, (std::set<std::string>{"Asha", "Caro", "Dina", "Edda"}));
    // Outside addresses are handed out as they were stored.
    EXPECT_EQ(randomPlayers("9").at(0)["avatarUrl"].get<std::string>().rfind("https://pictures.example.org/", 0), 0u);
}

TEST_F(ProfileServiceTest, AnswersFewerProfilesWhenFewerAreThere) {
    writeProfiles({"Asha", "Bela"});
    startServer();
    const json players = randomPlayers("1");
    // Asha is the requester, so one candidate is left. The answer is shorter than three rather
    // than filled up with repeats or with Asha.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]["name"], "Bela");
    EXPECT_EQ(get(std::string(RANDOM_PLAYERS) + "-4").mStatus, 200); // any whole number is an id
}

TEST_F(ProfileServiceTest, BadRequestsGetAJsonErrorAndTheServiceGoesOn) {
    startServer();
    const std::string avatar = "/avatars/avatar1.png";
    // All of these must give 400: a wrong or absent command, ids that are absent, not whole
    // numbers or too large for 64 bits, overlong queries, picture names with encoded slashes or
    // dots, a subfolder, another extension or no name, and sizes outside the limit. The padded
    // request has a valid command and id, so its length alone is the reason.
    const std::string targets[] = {
        "/webserver/Rummy_Server.php?command=getAllPlayers&id=3",
        "/webserver/Rummy_Server.php?id=3",
        "/webserver/Rummy_Server.php?command=getRandomPlayers",
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=abc",
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=12x",
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=99999999999999999999999",
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=3%27%3B%20DROP%20TABLE%20profiles",
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=3&pad=" + std::string(1500, 'x'),
        "/webserver/Rummy_Server.php?command=getRandomPlayers&id=" + std::string(9000, '1'),
        "/avatars/..%2Fprofiles.db",
        "/avatars/%2E%2E/%2E%2E/etc/passwd",
        "/avatars/sub/avatar1.png",
        "/avatars/avatar1.jpg",
        "/avatars/",
        avatar + "?width=0&height=400",
        avatar + "?width=400&height=-1",
        avatar + "?width=4000",
        avatar + "?width=wide",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        expectJsonError(get(target));
    }
    // A well-formed name or path that leads to nothing is 404, unlike the malformed ones above.
    expectJsonError(get("/avatars/no-such-picture.png"), 404);
    expectJsonError(get("/webserver/other.php"), 404);
    // The same server still answers in full, and the count shows that the SQL text sent as an id
    // removed nothing.
    EXPECT_EQ(randomPlayers("3").size(), 3u);
    EXPECT_EQ(server().profileCount(), 22u);
}

TEST_F(ProfileServiceTest, ServingLeavesTheDatabaseAsItWasSoACopyServesTheSame) {
    {
        std::string problem;
        auto store = ProfileStore::openForWriting(defaultOptions().mDatabase, problem);
        ASSERT_TRUE(store) << problem;
        ASSERT_FALSE(profilesvc::seedIfEmpty(*store));
        // Seeding and the checkpoint come before the snapshot, and the store closes with this
        // block. The server then finds a filled database and has nothing to seed, so a changed
        // byte could come only from serving.
        store->checkpoint();
    }
    const std::string before = fileContents(defaultOptions().mDatabase);
    startServer();
    // The rounds mix profile, resized picture and ad requests, since none of them may write to
    // this file.
    for (int round = 0; round < 5; ++round) {
        get(std::string(RANDOM_PLAYERS) + "1");
        get("/avatars/avatar3.png?width=64&height=64");
        get("/ads/v1/fill?network=primary&format=banner&app=a&unit=u");
    }
    EXPECT_EQ(fileContents(defaultOptions().mDatabase), before);

    auto copied = defaultOptions();
    copied.mDatabase = folder() / "copy.db";
    // Only the main file is copied, while the first server is still running, so that file alone
    // must hold every profile.
    std::filesystem::copy_file(defaultOptions().mDatabase, copied.mDatabase);
    profilesvc::ServicesServer second(copied);
    ASSERT_FALSE(second.start());
    // get() talks to the fixture's server, so the second one, on its own free port, needs its own
    // client.
    httplib::Client client("127.0.0.1", second.port());
    const auto answer = client.Get(std::string(RANDOM_PLAYERS) + "1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body)["Profiles"]["player"].size(), 3u);
    EXPECT_EQ(second.profileCount(), server().profileCount());
}

TEST_F(ProfileServiceTest, ABasePathGoesBeforeTheScript) {
    auto options = defaultOptions();
    options.mProfiles.mBasePath = "/game";
    startServer(options);
    EXPECT_EQ(get(std::string("/game") + RANDOM_PLAYERS + "1").json()["Profiles"]["player"].size(), 3u);
    // With a base path set, the address without it no longer exists.
    expectJsonError(get(std::string(RANDOM_PLAYERS) + "1"), 404);
    EXPECT_TRUE(profilesvc::isBasePath("/a/b-c_d"));
    // In turn: no leading slash, a trailing slash, a dot, an empty segment and brackets. The
    // accepted path above shows that several segments, hyphens and underscores are fine.
    for (const char* bad : {"game", "/game/", "/ga.me", "//game", "/g(a)"}) {
        EXPECT_FALSE(profilesvc::isBasePath(bad)) << bad;
    }
}

TEST_F(ProfileServiceTest, ANonWebAddressOrAFileThatIsNotAProfileDatabaseStopsTheStart) {
    auto options = defaultOptions();
    options.mPublicAddress = "javascript:alert(1)";
    // start() returns a problem when it refuses and nothing when it succeeds, so true means the
    // server did not start.
    EXPECT_TRUE(profilesvc::ServicesServer(options).start());
    // Back to the defaults, so that the second refusal comes from mHouseClickAddress alone.
    options = defaultOptions();
    options.mHouseClickAddress = "file:///etc/passwd";
    EXPECT_TRUE(profilesvc::ServicesServer(options).start());

    std::ofstream(defaultOptions().mDatabase) << "these are not the profiles";
    profilesvc::ServicesServer refused(defaultOptions());
    const auto problem = refused.start();
    ASSERT_TRUE(problem);
    // The message has to name the file, so that whoever starts the service knows which one was
    // refused.
    EXPECT_NE(problem->find("profiles.db"), std::string::npos) << *problem;
}

} // namespace
} // namespace velmora::testing
