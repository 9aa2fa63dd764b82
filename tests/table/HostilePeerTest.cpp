// A seated person whose client sends what no honest client sends: forged rematch answers,
// early results, a wrong show dressed as a declaration, or nothing at all in its turn. The
// honest clients ignore or outwait it, and every one of them ends the game with results
// that agree.
#include "OnlineTableSupport.h"

#include "net/OnlineDialogTexts.h"
#include "profile/AvatarFetches.h"
#include "table/CardHolder.h"

#include "LocalHttpServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace velmora::testing {
namespace {

class HostilePeerTest : public OnlineTables {
protected:
    // The peer's client speaks for itself, to everyone else, past its own table.
    static void forge(OnlineClient& from, const TableMessage& message) {
        const EncodedMessage encoded = encodeTableMessage(message);
        from.net().roomClient().call(rooms::CallTargets::Others, encoded.name, encoded.args);
    }

    // Two friends at a private table, seated and dealt.
    void seatFriends(int seats) {
        OnlineClient& ann = privateClient("Ann", seats);
        const std::string code = createTable(ann, seats);
        for (int k = 1; k < seats; ++k) {
            OnlineClient& friendClient = privateClient("Friend" + std::to_string(k), seats);
            joinByCode(friendClient, code);
        }
        ASSERT_TRUE(stepUntil([&] { return allTraced("turn"); }));
    }
};

// Rematch answers in the middle of a game, five of them from one person, count for nothing:
// the game is not seated again and ends with results on both tables.
TEST_F(HostilePeerTest, RematchAnswersWithoutARequestDoNotRestartTheGame) {
    seatFriends(2);
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    for (int k = 0; k < 5; ++k) {
        forge(ben, RematchResponse{ben.local()->mID, true});
    }
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    // Well past the 2 s a rematch would take to seat the room again.
    const double end = ann.app().clock().time() + 5.0;
    ASSERT_TRUE(stepUntil([&] { return ann.app().clock().time() > end; }));
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("seated").size(), 1u);
        EXPECT_EQ(client->trace("results").size(), 1u);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_TRUE(ann.logged("no rematch request is pending"));
    expectTracesAgree(true);
}

// A pending request at a table of three: one person answering yes three times is one
// answer, so the rematch waits for the third person.
TEST_F(HostilePeerTest, ARepeatedRematchAnswerCountsOnce) {
    seatFriends(3);
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    OnlineClient& cleo = *mClients[2];
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    ann.table().sendRematchRequest();
    RematchRequestDialog& benQuestion = *ben.table().mDialogs.mRematchRequestDialog;
    RematchRequestDialog& cleoQuestion = *cleo.table().mDialogs.mRematchRequestDialog;
    ASSERT_TRUE(stepUntil([&] { return benQuestion.isShowing && cleoQuestion.isShowing; }));
    benQuestion.onRematchAccepted();
    forge(ben, RematchResponse{ben.local()->mID, true});
    forge(ben, RematchResponse{ben.local()->mID, true});
    const double end = ann.app().clock().time() + 5.0;
    ASSERT_TRUE(stepUntil([&] { return ann.app().clock().time() > end; }));
    EXPECT_EQ(ann.trace("seated").size(), 1u);
    EXPECT_TRUE(ann.logged("a second rematch answer from actor"));

    cleoQuestion.onRematchAccepted();
    ASSERT_TRUE(stepUntil([&] { return std::all_of(mClients.begin(), mClients.end(), [](const auto& c) {
        return c->trace("results").size() == 2;
    }); }));
    expectTracesAgree(true);
}

// Results announced as soon as a show is made, before every seat declared: by the person
// who is not the master client (only the master client announces) or by the master client
// itself (not every seat has declared). The other table refuses them and waits for the
// last declaration, and both end with the same results, at a random table and a private one.
struct EarlyResultsCase {
    const char* name;
    GameMode mode;
    bool fromMaster;
};

class EarlyResultsTest : public HostilePeerTest, public ::testing::WithParamInterface<EarlyResultsCase> {};

TEST_P(EarlyResultsTest, AreRefusedAndTheGameEndsWithTheRealOnes) {
    const EarlyResultsCase c = GetParam();
    if (c.mode == GameMode::PRIVATE_TABLE) {
        ASSERT_NO_FATAL_FAILURE(seatFriends(2));
    } else {
        join("Ann", 2);
        join("Ben", 2);
    }
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    ASSERT_TRUE(ann.net().isMasterClient());
    OnlineClient& sender = c.fromMaster ? ann : ben;
    OnlineClient& receiver = c.fromMaster ? ben : ann;
    // The show is in on both tables, the other declaration still to come.
    ASSERT_TRUE(stepUntil([&] { return ann.trace("declare").size() == 1 && ben.trace("declare").size() == 1; }));
    forge(sender, AnnounceResults{});
    const std::string refusal = "\"announceResults\" from actor " + std::to_string(sender.net().localActor()) +
                                " ignored: " +
                                (c.fromMaster ? "not every seat has declared" : "only the master client");
    // Only the receiver's frames run, and only for what arrives: no declaration can
    // overtake the forged results.
    ASSERT_TRUE(stepOnArrivals(receiver, [&] { return receiver.logged(refusal); })) << refusal;
    EXPECT_FALSE(receiver.traced("results"));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("declare").size(), 2u);
        EXPECT_EQ(client->trace("results").size(), 1u);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    expectTracesAgree(true);
}

INSTANTIATE_TEST_SUITE_P(
    EarlyResults, EarlyResultsTest,
    ::testing::Values(EarlyResultsCase{"RandomFromAnother", GameMode::MULTIPLAYER, false},
                      EarlyResultsCase{"RandomFromTheMaster", GameMode::MULTIPLAYER, true},
                      EarlyResultsCase{"PrivateFromAnother", GameMode::PRIVATE_TABLE, false},
                      EarlyResultsCase{"PrivateFromTheMaster", GameMode::PRIVATE_TABLE, true}),
    [](const ::testing::TestParamInfo<EarlyResultsCase>& info) { return std::string(info.param.name); });

// Ben's profile messages name pictures for his seat that every other client would fetch:
// another port of the profile service's host, a path outside its avatars, an avatar that
// redirects to that other port, and a flood of new avatar addresses, each sent twice.
// Ann's client asks only avatar addresses of the profile service, each once, and only a
// few new ones from Ben's seat; the game goes on alike on both tables.
TEST_F(HostilePeerTest, AvatarAddressesFromAPeerAreFetchedOnlyFromTheServiceAndOnlyAFew) {
    std::mutex mutex;
    std::vector<std::string> avatarsServed;
    int otherPortRequests = 0;
    testing::LocalHttpServer otherPort;
    otherPort.get(R"(/.*)", [&](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex);
        ++otherPortRequests;
        response.status = 404;
    });
    otherPort.start();
    testing::LocalHttpServer profiles;
    profiles.get(R"(/avatars/away\.png)", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            avatarsServed.push_back(request.path);
        }
        response.set_redirect(otherPort.url("/avatars/a.png"));
    });
    profiles.get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        if (request.path.rfind("/avatars/", 0) == 0) {
            avatarsServed.push_back(request.path);
        }
        response.status = 404;
    });
    profiles.start();
    mProfilesAddress = profiles.url("");

    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return allTraced("turn"); }));
    const int benSeat = ben.local()->mID;
    std::vector<std::string> addresses = {otherPort.url("/avatars/a.png"), profiles.url("/webserver/a.png"),
                                          profiles.url("/avatars/away.png")};
    for (int k = 0; k < 4 * AvatarFetches::NEW_ADDRESSES_PER_REQUESTER; ++k) {
        addresses.push_back(profiles.url("/avatars/p" + std::to_string(k) + ".png"));
    }
    for (int round = 0; round < 2; ++round) {
        for (const std::string& address : addresses) {
            forge(ben, SendPlayerInfo{benSeat, 0, "Ben", address});
        }
    }
    ASSERT_TRUE(stepUntil([&] { return ann.logged("handed over more than"); }));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    const auto refused = [&](const std::string& address) {
        const std::vector<std::string> lines = ann.logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(address) != std::string::npos && line.find("not fetched") != std::string::npos;
        });
    };
    EXPECT_TRUE(refused(otherPort.url("/avatars/a.png")));
    EXPECT_TRUE(refused(profiles.url("/webserver/a.png")));
    std::lock_guard lock(mutex);
    EXPECT_EQ(otherPortRequests, 0) << "asked another port, or followed the redirect there";
    const std::set<std::string> distinct(avatarsServed.begin(), avatarsServed.end());
    EXPECT_EQ(distinct.size(), avatarsServed.size()) << "an address downloaded twice";
    EXPECT_LE(avatarsServed.size(), static_cast<std::size_t>(AvatarFetches::NEW_ADDRESSES_PER_REQUESTER));
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    expectTracesAgree(true);
}

// Ben holds the turn at a table of three, draws, and sends a wrong show as his first
// declaration without leaving: he is removed from the game as a wrong shower is, charged
// 80, and the other two play the game to its results, alike.
TEST_F(HostilePeerTest, AWrongShowSentAsADeclarationRemovesTheShower) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3, false);
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepUntil([&] {
        return ben.local() != nullptr && ben.table().holdsTurn(ben.local()->mID) && !ben.table().dealing();
    }));
    GameManager& table = ben.table();
    ASSERT_TRUE(table.addToPlayerCard(table.stockTop()));
    ASSERT_TRUE(stepOnly({&ben}, [&] { return ben.local()->mCards.size() == NUM_OF_CARDS + 1; }));
    // Every card but one in a single group: no show.
    WireMeld group;
    for (std::size_t k = 0; k + 1 < ben.local()->mCards.size(); ++k) {
        group.push_back(wireMeldCard(wireCardOf(cardIdOf(*ben.local()->mCards[k]))));
    }
    const int benSeat = ben.local()->mID;
    forge(ben, DeclarePlayer{benSeat, WireMelds{group}, 1});
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && cleo.traced("results"); }));
    const std::set<int> honest = {ann.local()->mID, cleo.local()->mID};
    for (OnlineClient* client : {&ann, &cleo}) {
        const json results = client->trace("results").back();
        // One of the two honest people wins and is paid; the shower alone pays 80.
        EXPECT_TRUE(honest.count(results["winner"].get<int>()) == 1) << results.dump();
        EXPECT_GT(results["winnings"].get<int>(), 0) << results.dump();
        EXPECT_EQ(results["points"][std::to_string(benSeat)], 80) << results.dump();
        bool removed = false;
        for (const json& left : client->trace("left")) {
            removed = removed || (left["seat"] == benSeat && left["reason"] == "wrongshow");
        }
        EXPECT_TRUE(removed);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_EQ(ann.agreedEvents(), cleo.agreedEvents());
}

// Ben stays connected and never plays: his own turn timer never runs out. The master
// client gives his turn the turn time and a grace, then says so and its computer plays the
// seat; Cleo's table takes those moves from then on, and the two honest tables end the
// game alike.
TEST_F(HostilePeerTest, ASeatThatNeverPlaysIsPlayedByTheComputerAfterTheTurnTime) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3, false);
    ben.app().context<GameContext>().mTimerWaitTime = 1.0e6f;
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && cleo.traced("results"); },
                          std::chrono::seconds(240)));
    EXPECT_TRUE(ann.logged("has not played its turn"));
    EXPECT_TRUE(cleo.logged("is waited for no more; the master client's computer plays it"));
    for (OnlineClient* client : {&ann, &cleo}) {
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_EQ(ann.agreedEvents(), cleo.agreedEvents());
}

// Ben names his seat "a" and ten "é" (two bytes each, so a cut of the name by bytes splits
// one) and leaves in his own turn: every table writes the name whole into its trace, the
// master client's computer takes the seat, the turn passes and the game ends alike.
TEST_F(HostilePeerTest, AnAccentedNameLeavingInItsOwnTurnStopsNoTable) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3);
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepUntil([&] { return allTraced("turn"); }));
    const int benSeat = ben.local()->mID;
    std::string name = "a";
    for (int k = 0; k < 10; ++k) {
        name += "\u00e9";
    }
    forge(ben, SendPlayerInfo{benSeat, 0, name, ""});
    ASSERT_TRUE(stepUntil([&] {
        return ann.table().getPlayer(benSeat)->mName == name && cleo.table().getPlayer(benSeat)->mName == name &&
               ann.table().holdsTurn(benSeat) && ben.table().holdsTurn(benSeat) && !ann.table().inShowMode();
    }));
    mClients[slotOf(ben)].reset();
    ASSERT_TRUE(stepUntil([&] { return ann.traced("takeover") && cleo.traced("takeover"); }));
    const std::size_t turnsAtDeparture = ann.trace("turn").size();
    ASSERT_TRUE(stepUntil([&] { return ann.trace("turn").size() > turnsAtDeparture; }));
    EXPECT_NE(ann.trace("turn").back()["seat"], benSeat);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && cleo.traced("results"); }));
    for (OnlineClient* client : {&ann, &cleo}) {
        EXPECT_EQ(client->table().mModelDisagreements, 0);
        EXPECT_FALSE(client->logged("invalid UTF-8"));
    }
    EXPECT_EQ(ann.agreedEvents(), cleo.agreedEvents());
}

// Where a seated person goes silent while staying connected (its app's frames stand still):
// before its deal is acknowledged, while another's move waits for its acknowledgement, or
// after a show before it declares. Past the turn time and a grace the master client stops
// waiting: at a random table the computer plays (and declares) the seat; at a private table
// every client drops it, told so by the master client, and the silent person's own client,
// once it runs again, leaves with its hand dropped. The two honest tables end alike.
enum class Stall { Deal, Acknowledgement, Declaration };

struct StallCase {
    const char* name;
    GameMode mode;
    Stall stall;
};

class StalledSeatTest : public HostilePeerTest, public ::testing::WithParamInterface<StallCase> {
protected:
    // Ann (the master client), Ben (who will go silent: no bot, a short turn timer so his
    // turns pass by their time-outs, which never show) and Cleo, at a table for three.
    void seatThree(GameMode mode) {
        if (mode == GameMode::PRIVATE_TABLE) {
            OnlineClient& ann = privateClient("Ann", 3);
            const std::string code = createTable(ann, 3);
            for (const char* name : {"Ben", "Cleo"}) {
                OnlineClient& guest = privateClient(name, 3);
                if (mClients.size() == 2) {
                    quieten(guest);
                }
                joinByCode(guest, code);
            }
        } else {
            join("Ann", 3);
            quieten(join("Ben", 3, false));
            join("Cleo", 3);
        }
    }
    static void quieten(OnlineClient& client) {
        if (client.bot() != nullptr) {
            client.bot()->setEnabled(false);
        }
        client.app().context<GameContext>().mTimerWaitTime = 2.0f;
    }
};

TEST_P(StalledSeatTest, IsNoLongerWaitedForAfterTheTurnTime) {
    const StallCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seatThree(c.mode));
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    OnlineClient& cleo = *mClients[2];
    switch (c.stall) {
    case Stall::Deal:
        ASSERT_TRUE(stepUntil([&] { return ben.traced("seated"); }));
        break;
    case Stall::Acknowledgement:
        ASSERT_TRUE(stepUntil([&] {
            const TablePlayer* seat = ann.local();
            return seat != nullptr && ann.trace("discard").size() >= 2 && ann.table().holdsTurn(seat->mID) &&
                   !ann.table().hasDrawn(seat->mID) && ben.table().holdsTurn(seat->mID);
        }));
        break;
    case Stall::Declaration:
        ASSERT_TRUE(stepUntil([&] { return ann.traced("show"); }));
        break;
    }
    const int benSeat = ben.local()->mID;
    // From here Ben's app runs no frame: it sends nothing, but stays connected.
    ASSERT_TRUE(stepOnly({&ann, &cleo}, [&] { return ann.traced("results") && cleo.traced("results"); }));
    const char* logged = c.stall == Stall::Deal              ? "has not acknowledged the deal"
                         : c.stall == Stall::Acknowledgement ? "has not acknowledged the discard"
                                                             : "declarations incomplete";
    EXPECT_TRUE(ann.logged(logged)) << logged;
    for (OnlineClient* client : {&ann, &cleo}) {
        SCOPED_TRACE(client == &ann ? "Ann" : "Cleo");
        EXPECT_EQ(client->table().mModelDisagreements, 0);
        const json results = client->trace("results").back();
        EXPECT_NE(results["winner"], benSeat) << results.dump();
        if (c.mode == GameMode::PRIVATE_TABLE && c.stall != Stall::Declaration) {
            // Dropped as a departure drops a seat: departed mark, 80 points, skipped.
            EXPECT_EQ(results["points"][std::to_string(benSeat)], 80) << results.dump();
            ASSERT_FALSE(client->trace("left").empty());
            EXPECT_EQ(client->trace("left").front()["seat"], benSeat);
        }
        EXPECT_TRUE(client->logged(c.mode == GameMode::PRIVATE_TABLE
                                       ? "is waited for no more; its hand is dropped"
                                       : "is waited for no more; the master client's computer plays it"));
        if (c.mode == GameMode::PRIVATE_TABLE) {
            EXPECT_FALSE(client->traced("takeover"));
        }
        if (c.mode == GameMode::PRIVATE_TABLE) {
            // The master client put the dropped hand down for the results, once, as a fact of
            // every table's model: dropped before the show, the seat left and its hand was
            // laid down; dropped in the declarations, its hand was declared for it.
            const SeatState* dropped = client->table().model().seat(benSeat);
            ASSERT_NE(dropped, nullptr);
            const bool before = c.stall != Stall::Declaration;
            EXPECT_EQ(dropped->mLeft, before);
            EXPECT_EQ(dropped->mLaidDown, before);
            EXPECT_EQ(dropped->mDeclared, !before);
            const auto declares = client->trace("declare");
            EXPECT_EQ(std::count_if(declares.begin(), declares.end(),
                                    [&](const json& line) { return line["seat"] == benSeat; }),
                      1);
        }
    }
    EXPECT_EQ(ann.agreedEvents(), cleo.agreedEvents());
    // Running again, Ben's client reads that the table went on without him and leaves it.
    ASSERT_TRUE(stepOnly({&ben}, [&] { return !ben.net().roomClient().inRoom(); }));
    EXPECT_TRUE(ben.logged("the master client took its seat"));
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, StalledSeatTest,
    ::testing::Values(StallCase{"RandomDeal", GameMode::MULTIPLAYER, Stall::Deal},
                      StallCase{"RandomAcknowledgement", GameMode::MULTIPLAYER, Stall::Acknowledgement},
                      StallCase{"RandomDeclaration", GameMode::MULTIPLAYER, Stall::Declaration},
                      StallCase{"PrivateDeal", GameMode::PRIVATE_TABLE, Stall::Deal},
                      StallCase{"PrivateAcknowledgement", GameMode::PRIVATE_TABLE, Stall::Acknowledgement},
                      StallCase{"PrivateDeclaration", GameMode::PRIVATE_TABLE, Stall::Declaration}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// A friend at a private table of two who never plays the turn: after the turn time and a
// grace the master client drops the seat, and the one person left wins; the friend's own
// client says the hand was dropped.
TEST_F(HostilePeerTest, AFriendWhoNeverPlaysIsDroppedAndTheLastPersonWins) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    ben.bot()->setEnabled(false);
    ben.app().context<GameContext>().mTimerWaitTime = 1.0e6f;
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results"); }, std::chrono::seconds(240)));
    const int benSeat = ben.local()->mID;
    const json results = ann.trace("results").back();
    EXPECT_EQ(results["winner"], ann.local()->mID) << results.dump();
    EXPECT_EQ(results["points"][std::to_string(benSeat)], 80) << results.dump();
    EXPECT_TRUE(ann.logged("has not played its turn"));
    EXPECT_FALSE(ann.traced("takeover"));
    ASSERT_TRUE(stepUntil([&] { return ben.traced("dialog"); }));
    const json dialog = ben.trace("dialog").front();
    EXPECT_EQ(dialog["title"], PRIVATE_HAND_DROPPED_TEXT.title);
    EXPECT_EQ(dialog["message"], PRIVATE_HAND_DROPPED_TEXT.message);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
}

} // namespace
} // namespace velmora::testing
