// A seated person whose client sends what no honest client sends: forged rematch answers,
// early results, a wrong show dressed as a declaration, or nothing at all in its turn. The
// honest clients ignore or outwait it, and every one of them ends the game with results
// that agree.
#include "OnlineTableSupport.h"

#include "table/CardHolder.h"

#include <gtest/gtest.h>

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

// Ben announces the results as soon as a show is made, before every seat declared: the
// other table waits for the last declaration, and both end with the same results.
TEST_F(HostilePeerTest, ResultsAnnouncedBeforeEverySeatDeclaredAreIgnored) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    // One declaration is in on Ann's table, the other still to come.
    ASSERT_TRUE(stepUntil([&] { return ann.trace("declare").size() == 1; }));
    forge(ben, AnnounceResults{});
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    EXPECT_TRUE(ann.logged("not every seat has declared"));
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("declare").size(), 2u);
        EXPECT_EQ(client->trace("results").size(), 1u);
    }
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
    ASSERT_TRUE(table.addToPlayerCard(table.mTopCard));
    ASSERT_TRUE(stepOnly({&ben}, [&] { return ben.local()->mCards.size() == NUM_OF_CARDS + 1; }));
    // Every card but one in a single group: no show.
    WireMeld group;
    for (std::size_t k = 0; k + 1 < ben.local()->mCards.size(); ++k) {
        group.push_back(wireMeldCard(wireCardOf(cardIdOf(*ben.local()->mCards[k]))));
    }
    const int benSeat = ben.local()->mID;
    forge(ben, DeclarePlayer{benSeat, WireMelds{group}, 1});
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && cleo.traced("results"); }));
    for (OnlineClient* client : {&ann, &cleo}) {
        const json results = client->trace("results").back();
        EXPECT_NE(results["winner"], benSeat) << results.dump();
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
// client gives his turn the turn time and a grace, then its computer plays the seat;
// Cleo's table takes those moves once the turn ran the turn time on her clock, and the two
// honest tables end the game alike.
TEST_F(HostilePeerTest, ASeatThatNeverPlaysIsPlayedByTheComputerAfterTheTurnTime) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3, false);
    ben.app().context<GameContext>().mTimerWaitTime = 1.0e6f;
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && cleo.traced("results"); },
                          std::chrono::seconds(240)));
    EXPECT_TRUE(ann.logged("has not played its turn"));
    EXPECT_TRUE(cleo.logged("ran past the turn time"));
    for (OnlineClient* client : {&ann, &cleo}) {
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_EQ(ann.agreedEvents(), cleo.agreedEvents());
}

} // namespace
} // namespace velmora::testing
