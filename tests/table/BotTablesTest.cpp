// Computer seats under other users' profiles, with the room server and the profile server
// on free loopback ports: a random table that finds nobody becomes a bot-filled table named
// from the fetched profiles in answer order (built-in names when the service is down), the
// seats' pictures follow their names, the next bot-filled game keeps the first profiles,
// the computer seats of a table that did not fill look the same on every client, and a
// random table plays on in its room with the people who are there.
#include "OnlineTableSupport.h"

#include "LoopbackPorts.h"
#include "profile/ProfileNames.h"
#include "profilesvc/ProfileStore.h"
#include "profilesvc/ServicesServer.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace velmora::testing {
namespace {

class BotTables : public OnlineTables {
protected:
    void TearDown() override {
        OnlineTables::TearDown();
        if (mService) {
            mService->stop();
        }
    }

    // The profile service on a free loopback port, holding exactly `names` (ids 1, 2, ...);
    // the clients made from here on ask it.
    void startProfiles(const std::vector<std::string>& names) {
        profilesvc::ServicesOptions options;
        options.mPort = 0;
        options.mThreads = 4;
        options.mDatabase = mFolder.path() / "profiles.db";
        std::string problem;
        auto store = profilesvc::ProfileStore::openForWriting(options.mDatabase, problem);
        ASSERT_TRUE(store) << problem;
        for (const std::string& name : names) {
            ASSERT_TRUE(store->addProfile({0, name, 100, ""}, problem)) << problem;
        }
        store.reset();
        mService = std::make_unique<profilesvc::ServicesServer>(options);
        ASSERT_FALSE(mService->start());
        mProfilesAddress = mService->publicAddress();
    }

    // Frames (with a pause each, in real time) until the client's table has the profile
    // service's answer: the answer comes from a real server.
    void waitForProfiles(OnlineClient& client) {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!client.traced("profiles") && std::chrono::steady_clock::now() < cap) {
            client.app().step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(client.traced("profiles"));
    }

    // The names of the computer seats of the client's table, by seat id.
    static std::vector<std::string> computerNames(OnlineClient& client) {
        std::vector<std::string> names;
        for (const auto& seat : client.table().mPlayers) {
            if (!seat->mNetPlayer.mIsLocal) {
                names.push_back(seat->mName);
            }
        }
        return names;
    }

    // The built-in picture shown for a name the table holds.
    static std::string pictureOf(OnlineClient& client, const std::string& name) {
        return client.table().mProfPics.at(static_cast<std::size_t>(*pictureForName(name)));
    }

    TemporaryFolder mFolder{"velmora-bots-"};
    std::unique_ptr<profilesvc::ServicesServer> mService;
};

// Alone at a random table for four: after 20 s the three computer seats carry the three
// profiles the service answered, in its order, and wear the pictures of their names (a
// name the table does not hold gets one of the built-in pictures).
TEST_F(BotTables, AloneAfterTheWaitTheComputerSeatsCarryTheFetchedProfilesInAnswerOrder) {
    // The requester's own profile (id 1, the local seat's id) is never answered.
    startProfiles({"Owner", "Monica", "Josh", "Quintessa"});
    OnlineClient& ann = join("Ann", 4);
    waitForProfiles(ann);
    std::vector<std::string> answered = ann.trace("profiles").at(0)["names"];
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(std::set<std::string>(answered.begin(), answered.end()),
              (std::set<std::string>{"Monica", "Josh", "Quintessa"}));

    ASSERT_TRUE(stepUntil([&] { return ann.traced("botTable") && ann.table().mGameBegun; }));
    EXPECT_EQ(ann.table().context().mGameMode, GameMode::FAKE_MULTIPLAYER);
    EXPECT_EQ(computerNames(ann), answered);
    EXPECT_FALSE(ann.net().isConnected());
    EXPECT_FALSE(ann.traced("dialog"));
    const std::vector<std::string>& pictures = ann.table().mProfPics;
    for (const auto& seat : ann.table().mPlayers) {
        SCOPED_TRACE(seat->mName);
        if (seat->mName == "Quintessa") {
            EXPECT_NE(std::find(pictures.begin(), pictures.end(), seat->mPicSprite), pictures.end());
        } else if (!seat->mNetPlayer.mIsLocal) {
            EXPECT_EQ(seat->mPicSprite, pictureOf(ann, seat->mName)); // "Monica" always wears 2
        }
    }
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results"); }));
}

// The service down: three distinct built-in names, never "Grace", each with its picture;
// and when the game is over and the result screen's countdown ran out, the next game is
// bot-filled again under the same first profiles.
TEST_F(BotTables, WithTheServiceDownBuiltInNamesServeAndTheNextGameKeepsThem) {
    mProfilesAddress = loopbackUrl(closedLoopbackPort());
    OnlineClient& ann = join("Ann", 4);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("botTable"); }));
    const std::vector<std::string> first = computerNames(ann);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);
    for (const std::string& name : first) {
        SCOPED_TRACE(name);
        EXPECT_NE(name, "Grace");
        ASSERT_TRUE(pictureForName(name));
    }
    EXPECT_FALSE(ann.traced("profiles"));

    ASSERT_TRUE(stepUntil([&] { return ann.trace("botTable").size() == 2 && ann.table().mGameBegun; }));
    EXPECT_EQ(ann.table().context().mGameMode, GameMode::FAKE_MULTIPLAYER);
    EXPECT_EQ(computerNames(ann), first);
    for (const auto& seat : ann.table().mPlayers) {
        if (!seat->mNetPlayer.mIsLocal) {
            EXPECT_EQ(seat->mPicSprite, pictureOf(ann, seat->mName)) << seat->mName;
        }
    }
    EXPECT_FALSE(ann.traced("dialog"));
}

// The table's own next-game start at a bot-filled table goes back to matchmaking: a new
// random table, where a person who comes is seated with the player.
TEST_F(BotTables, ANewGameFromABotFilledTableLooksForPeopleAgain) {
    mProfilesAddress = loopbackUrl(closedLoopbackPort());
    OnlineClient& ann = join("Ann", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("botTable") && ann.table().mGameBegun; }));
    ann.table().createNewGame();
    EXPECT_EQ(ann.table().context().mGameMode, GameMode::MULTIPLAYER);
    ASSERT_TRUE(stepUntil([&] { return ann.net().roomClient().inRoom(); }, std::chrono::seconds(60), &ann));
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("seated") && ben.traced("seated"); }));
    EXPECT_EQ(ann.trace("seated").back()["seats"].size(), 2u);
    EXPECT_EQ(ann.net().roomClient().room().name, ben.net().roomClient().room().name);
    EXPECT_EQ(ann.trace("botTable").size(), 1u);
}

// An answer without profiles, or one that is not JSON, leaves the table's list as it was.
TEST_F(BotTables, AnAnswerWithoutProfilesKeepsThePreviousList) {
    mProfilesAddress = loopbackUrl(closedLoopbackPort());
    OnlineClient& ann = join("Ann", 2);
    GameManager& table = ann.table();
    table.onFetchFakePlayers(parseProfileAnswer(R"({"Profiles":{"player":[{"name":"Iris","avatarUrl":"","score":5}]}})"));
    ASSERT_EQ(table.mFakePlayers.size(), 1u);
    for (const char* body : {R"({"Profiles":{"player":[]}})", "<html>busy</html>", ""}) {
        SCOPED_TRACE(body);
        table.onFetchFakePlayers(parseProfileAnswer(body));
        ASSERT_EQ(table.mFakePlayers.size(), 1u);
        EXPECT_EQ(table.mFakePlayers[0]->mName, "Iris");
        EXPECT_EQ(table.mFakePlayers[0]->mChips, 5);
    }
}

// Two people at a table for four: each client names the two computer seats from its own
// fetched profiles, and the master client's names and pictures reach everyone.
TEST_F(BotTables, TheComputerSeatsOfATableThatDidNotFillLookTheSameOnEveryClient) {
    startProfiles({"Owner", "Brook", "Cyrus", "Dalia", "Ember", "Fenwick", "Galen", "Hollis", "Ines"});
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4);
    waitForProfiles(ben);
    ASSERT_TRUE(stepUntil([&] { return ann.trace("turn").size() >= 2 && ben.trace("turn").size() >= 2; }));
    ASSERT_TRUE(ann.net().isMasterClient());
    int computers = 0;
    for (const auto& seat : ann.table().mPlayers) {
        if (!GameManager::isComputerSeat(*seat)) {
            continue;
        }
        ++computers;
        SCOPED_TRACE(seat->mID);
        const TablePlayer* same = ben.table().getPlayer(seat->mID);
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->mName, seat->mName);
        EXPECT_EQ(same->mPicSprite, seat->mPicSprite);
        EXPECT_NE(seat->mName, "Owner");
    }
    EXPECT_EQ(computers, 2);
}

// Two people and two computer seats play a game; the result screen's countdown ends and the
// same room plays on as a table of two; a third person who came between games makes the
// next one a table of three.
TEST_F(BotTables, ARandomTablePlaysOnInItsRoomWithThePeopleInIt) {
    mProfilesAddress = loopbackUrl(closedLoopbackPort());
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4);
    const std::string room = ann.net().roomClient().room().name;
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    EXPECT_EQ(ann.trace("seated").at(0)["seats"].size(), 4u);

    const auto seatedAgain = [&](std::size_t games) {
        return stepUntil([&] { return allTraced("seated") && ann.trace("seated").size() == games &&
                                      ben.trace("seated").size() == games; });
    };
    ASSERT_TRUE(seatedAgain(2));
    for (OnlineClient* client : {&ann, &ben}) {
        const json seated = client->trace("seated").back();
        EXPECT_EQ(seated["seats"].size(), 2u);
        for (const json& seat : seated["seats"]) {
            EXPECT_FALSE(seat["ai"].get<bool>());
        }
        EXPECT_EQ(client->net().roomClient().room().name, room);
    }
    ASSERT_TRUE(stepUntil([&] { return ann.trace("results").size() == 2 && ben.trace("results").size() == 2; }));

    OnlineClient& cleo = join("Cleo", 4);
    EXPECT_EQ(cleo.net().roomClient().room().name, room);
    ASSERT_TRUE(stepUntil([&] { return cleo.traced("seated") && ann.trace("seated").size() == 3 &&
                                       ben.trace("seated").size() == 3; }));
    for (OnlineClient* client : {&ann, &ben, &cleo}) {
        EXPECT_EQ(client->trace("seated").back()["seats"].size(), 3u);
        EXPECT_EQ(client->table().context().mTotalPlayers, 3);
    }
    ASSERT_TRUE(stepUntil([&] { return cleo.traced("results") && ann.trace("results").size() == 3; }));
    json cleoResults = cleo.trace("results").back();
    json annResults = ann.trace("results").back();
    cleoResults.erase("t");
    annResults.erase("t");
    EXPECT_EQ(cleoResults, annResults); // the same third game
    for (OnlineClient* client : {&ann, &ben, &cleo}) {
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
}

} // namespace
} // namespace velmora::testing
