// The rematch of a private table and leaving an online table, with the room server on a
// free loopback port and headless apps: the master client's own request handled inside its
// send, a rematch of three, a rejection that leaves with the reason "drop", and a person
// leaving a private table (dropped) or a random table (handed to the computer) mid-game,
// and a full private table refusing one more friend.
#include "OnlineTableSupport.h"

#include "engine/TextLabel.h"
#include "ui/RematchRequestDialog.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

class RematchAndLeaving : public OnlineTables {
protected:
    // A private table of `people` friends, played to its results.
    void playPrivateTable(int people) {
        OnlineClient& creator = privateClient("Ann", 2);
        const std::string code = createTable(creator, people);
        for (int i = 1; i < people; ++i) {
            joinByCode(privateClient(i == 1 ? "Ben" : "Cleo", 2), code);
        }
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    }

    static std::string progressText(OnlineClient& client) {
        engine::SceneObject* panel = client.table().mProgressDlg.get();
        if (panel == nullptr || !panel->activeSelf()) {
            return {};
        }
        return panel->find("msg")->getComponent<engine::TextLabel>()->mText;
    }

    static std::vector<json> after(const std::vector<json>& lines, double t) {
        std::vector<json> later;
        for (const json& line : lines) {
            if (line["t"].get<double>() >= t) {
                later.push_back(line);
            }
        }
        return later;
    }
};

// Three friends: the master client asks, the two others accept; 2 s after the last
// acceptance the master starts the rematch, 1 s later the table is seated and dealt anew,
// and the master client has the first turn.
TEST_F(RematchAndLeaving, ThreeFriendsAcceptTheMasterClientsRematch) {
    playPrivateTable(3);
    OnlineClient& ann = *mClients[0];
    ASSERT_TRUE(ann.net().isMasterClient());

    ann.table().sendRematchRequest();
    // Handled inside the send, before any frame: the request broadcast and counted.
    EXPECT_EQ(ann.net().mNoOfResponsesReceived, 1);
    EXPECT_EQ(ann.net().mNoOfRematchAccepted, 1);
    EXPECT_TRUE(ann.table().mRematchRequested);
    EXPECT_EQ(ann.table().mNoOfRematchAccepted, 1);
    EXPECT_EQ(progressText(ann), TableTexts::WAITING_FOR_ACCEPTANCE);

    for (std::size_t k = 1; k < 3; ++k) {
        RematchRequestDialog& question = *mClients[k]->table().mDialogs.mRematchRequestDialog;
        ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
        question.onRematchAccepted();
        EXPECT_EQ(progressText(*mClients[k]), TableTexts::WAITING_FOR_GAME);
    }
    ASSERT_TRUE(stepUntil([&] { return ann.net().mNoOfRematchAccepted == 3; }));
    const double accepted = ann.app().clock().time();
    ASSERT_TRUE(stepUntil([&] { return allTraced("seated") && ann.trace("seated").size() == 2; }));
    const double seated = ann.trace("seated").back()["t"];
    EXPECT_NEAR(seated - accepted, 3.0, 0.1);
    ASSERT_TRUE(stepUntil([&] {
        return std::all_of(mClients.begin(), mClients.end(),
                           [](const auto& client) { return client->trace("results").size() == 2; });
    }));
    const std::vector<json> turns = after(ann.trace("turn"), seated);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.front()["seat"], ann.local()->mID);
    EXPECT_EQ(after(ann.trace("deal"), seated).size(), 39u);
    for (const auto& client : mClients) {
        EXPECT_EQ(client->trace("seated").back()["seats"].size(), 3u);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    expectTracesAgree(true);
}

// The friend rejects: it leaves with the reason "drop", its seat is marked departed on
// the requester's table, and the requester, with nobody left to accept, is told so.
TEST_F(RematchAndLeaving, ARejectedRematchLeavesWithTheReasonDrop) {
    playPrivateTable(2);
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    const int benSeat = ben.local()->mID;
    ann.table().sendRematchRequest();
    RematchRequestDialog& question = *ben.table().mDialogs.mRematchRequestDialog;
    ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
    question.onRematchRejected();
    EXPECT_TRUE(stepUntil([&] { return !ben.net().isConnected(); }));

    ASSERT_TRUE(stepUntil([&] { return ann.traced("left"); }));
    const json left = ann.trace("left").at(0);
    EXPECT_EQ(left["seat"], benSeat);
    EXPECT_EQ(left["reason"], "drop");
    const TablePlayer* benAtAnns = ann.table().getPlayer(benSeat);
    EXPECT_TRUE(ann.table().hasLeft(benSeat));
    EXPECT_TRUE(benAtAnns->leftTexture->activeSelf());
    ASSERT_TRUE(stepUntil([&] { return ann.traced("dialog"); }));
    const std::vector<json> dialogs = ann.trace("dialog");
    ASSERT_EQ(dialogs.size(), 1u); // "DECLINED", and no "No Network"
    EXPECT_EQ(dialogs[0]["title"], TableTexts::DECLINED_TITLE);
    EXPECT_EQ(dialogs[0]["message"], TableTexts::ALL_DECLINED);
    EXPECT_EQ(progressText(ann), "");
    EXPECT_FALSE(ben.traced("dialog"));
}

// Three friends: Ann asks, Ben accepts and Cleo declines (she leaves the table): Ann and Ben
// play the next game as two.
TEST_F(RematchAndLeaving, ARematchDeclinedByOneOfThreeIsPlayedByTheTwoWhoAccepted) {
    playPrivateTable(3);
    OnlineClient& ann = *mClients[0];
    OnlineClient& ben = *mClients[1];
    OnlineClient& cleo = *mClients[2];
    ann.table().sendRematchRequest();
    RematchRequestDialog& benQuestion = *ben.table().mDialogs.mRematchRequestDialog;
    RematchRequestDialog& cleoQuestion = *cleo.table().mDialogs.mRematchRequestDialog;
    ASSERT_TRUE(stepUntil([&] { return benQuestion.isShowing && cleoQuestion.isShowing; }));
    benQuestion.onRematchAccepted();
    cleoQuestion.onRematchRejected();
    ASSERT_TRUE(stepUntil([&] { return ann.trace("results").size() == 2 && ben.trace("results").size() == 2; }));
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("seated").back()["seats"].size(), 2u);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_EQ(ann.agreedEvents(), ben.agreedEvents());
}

// A friend who leaves a private table of three mid-game is dropped with 80 points on the
// others' tables, which play on to the results; a person who leaves a random table is
// played by the computer. Neither leaver sees a dialog.
TEST_F(RematchAndLeaving, LeavingAnOnlineTableMidGameTellsTheOthersWhy) {
    {
        SCOPED_TRACE("private table");
        OnlineClient& ann = privateClient("Ann", 2);
        const std::string code = createTable(ann, 3);
        joinByCode(privateClient("Ben", 2), code);
        joinByCode(privateClient("Cleo", 2), code);
        ASSERT_TRUE(stepUntil([&] { return allTraced("turn") && mClients[2]->trace("discard").size() >= 3; }));
        OnlineClient& cleo = *mClients[2];
        const int cleoSeat = cleo.local()->mID;
        cleo.table().quitApp();
        EXPECT_TRUE(stepUntil([&] { return !cleo.net().isConnected(); }));
        EXPECT_FALSE(cleo.traced("dialog"));
        mClients[2].reset();
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        for (std::size_t k = 0; k < 2; ++k) {
            const json left = mClients[k]->trace("left").at(0);
            EXPECT_EQ(left["seat"], cleoSeat);
            EXPECT_EQ(left["reason"], "drop");
            EXPECT_EQ(mClients[k]->trace("results").at(0)["points"][std::to_string(cleoSeat)], 80);
        }
    }
    {
        SCOPED_TRACE("random table");
        mClients.clear();
        OnlineClient& ann = join("Ann", 2);
        OnlineClient& ben = join("Ben", 2);
        ASSERT_TRUE(stepUntil([&] { return ann.trace("discard").size() >= 2; }));
        const int benSeat = ben.local()->mID;
        ben.table().quitApp();
        EXPECT_TRUE(stepUntil([&] { return !ben.net().isConnected(); }));
        EXPECT_FALSE(ben.traced("dialog"));
        ASSERT_TRUE(stepUntil([&] { return ann.traced("takeover"); }));
        EXPECT_EQ(ann.trace("takeover").at(0)["seat"], benSeat);
        EXPECT_FALSE(ann.traced("dialog"));
    }
}

// A friend who leaves a private table of two mid-game gives the other the game: the hint
// says why, and the results follow with the leaver's 80 points.
TEST_F(RematchAndLeaving, AFriendLeavingATableOfTwoMidGameGivesTheOtherTheGame) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return ann.trace("discard").size() >= 2; }));
    const int annSeat = ann.local()->mID;
    const int benSeat = ben.local()->mID;
    const std::string benName = ann.table().getPlayer(benSeat)->mName;
    ben.table().quitApp();
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("left"); }));
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("results"); }));
    bool told = false;
    for (const json& hint : ann.trace("hint")) {
        told = told || hint["text"] == benName + TableTexts::WON_AFTER_DROP;
    }
    EXPECT_TRUE(told) << "no hint that the game is won by default";
    const json results = ann.trace("results").at(0);
    EXPECT_EQ(results["winner"], annSeat);
    EXPECT_EQ(results["points"][std::to_string(benSeat)], 80);
}

// A third friend with the code of a full table for two is told the table cannot be joined;
// the two at the table play on.
TEST_F(RematchAndLeaving, AFullPrivateTableCannotBeJoined) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("seated") && ben.traced("seated"); }));
    OnlineClient& cleo = privateClient("Cleo", 2);
    cleo.table().joinRoom(code);
    ASSERT_TRUE(stepUntil([&] { return cleo.traced("dialog"); }));
    EXPECT_EQ(cleo.trace("dialog").at(0)["title"], TableTexts::ERROR_TITLE);
    EXPECT_EQ(cleo.trace("dialog").at(0)["message"], TableTexts::WRONG_ROOM_CODE);
    EXPECT_FALSE(cleo.traced("seated"));
    ASSERT_TRUE(stepUntil([&] { return ann.traced("results") && ben.traced("results"); }));
    EXPECT_EQ(ann.trace("seated").size(), 1u);
}

} // namespace
} // namespace velmora::testing
