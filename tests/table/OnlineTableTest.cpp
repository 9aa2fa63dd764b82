// Whole online games in one process: a room server on a free loopback port and headless
// game apps, each with its own table, network component and local bot, exactly as the
// game runs them. Messages are real; every app's time is virtual (1/60 s a frame), and
// real time only caps how long a test may wait. Every client writes its own trace, and
// the traces of one table must agree on the shoe, the draws, the discards, the
// declarations and the results.
#include "OnlineTableSupport.h"

#include "table/TableTexts.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ShareRoomCodeDialog.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using OnlineTableTest = OnlineTables;

TEST_F(OnlineTableTest, TwoPeoplePlayAWholeGameAndEveryClientSawTheSameGame) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));

    const json seatedAnn = ann.trace("seated").at(0);
    const json seatedBen = ben.trace("seated").at(0);
    EXPECT_EQ(seatedAnn["seats"].size(), 2u);
    EXPECT_NE(seatedAnn["local"], seatedBen["local"]);
    // Each client sits at the bottom itself, and sees the other person across the table.
    EXPECT_EQ(seatedAnn["seats"][0]["id"], seatedBen["seats"][1]["id"]);
    EXPECT_EQ(seatedAnn["seats"][1]["actor"], seatedBen["local"]);

    EXPECT_EQ(ann.trace("deal").size(), 26u);
    EXPECT_FALSE(ann.trace("draw").empty());
    EXPECT_EQ(ann.trace("declare").size(), 2u);
    expectTracesAgree(true);
    // No client's table disagreed with its own model on the way.
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    EXPECT_EQ(ben.table().mModelDisagreements, 0);
}

// Fuller tables: every person plays through its bot; computer seats fill the seats the
// room did not fill after the master client's wait, and the master client plays and
// declares them for everyone.
TEST_F(OnlineTableTest, FullerTablesPlayToTheResultsAlikeOnEveryClient) {
    struct Case {
        int seats;
        int people;
    };
    for (const Case c : {Case{4, 2}, Case{3, 3}}) {
        SCOPED_TRACE(std::to_string(c.people) + " people at " + std::to_string(c.seats) + " seats");
        mClients.clear();
        for (int i = 0; i < c.people; ++i) {
            join("P" + std::to_string(i), c.seats);
        }
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        const json seated = mClients.front()->trace("seated").at(0);
        ASSERT_EQ(seated["seats"].size(), static_cast<std::size_t>(c.seats));
        int computers = 0;
        for (const json& seat : seated["seats"]) {
            computers += seat["ai"].get<bool>() ? 1 : 0;
        }
        EXPECT_EQ(computers, c.seats - c.people);
        EXPECT_EQ(mClients.front()->trace("deal").size(), static_cast<std::size_t>(13 * c.seats));
        EXPECT_EQ(mClients.front()->trace("declare").size(), static_cast<std::size_t>(c.seats));
        expectTracesAgree(true);
        for (const auto& client : mClients) {
            EXPECT_EQ(client->table().mModelDisagreements, 0);
        }
    }
}

TEST_F(OnlineTableTest, APersonLeavingBeforeDrawingInTheirTurnIsPlayedAtOnceByTheMaster) {
    // Two people and two computer seats after the master client's wait.
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4, false); // Ben does not play: his turn waits
    ASSERT_TRUE(stepUntil([&] { return ann.traced("seated") && ben.traced("seated"); }));
    const int benSeat = ben.local()->mID;
    ASSERT_TRUE(stepUntil([&] {
        TablePlayer* seat = ann.table().getPlayer(benSeat);
        return seat != nullptr && seat->mIsTurn && ben.local()->mIsTurn;
    }));
    EXPECT_FALSE(ben.local()->mIsCardTaken);

    // Ben's app goes away abruptly (its connection closes) in his turn.
    mClients[1].reset();
    const double left = [&] {
        stepUntil([&] { return ann.traced("takeover"); });
        return ann.app().clock().time();
    }();
    ASSERT_TRUE(ann.traced("takeover"));
    EXPECT_EQ(ann.trace("takeover").at(0)["seat"], benSeat);
    EXPECT_TRUE(ann.table().getPlayer(benSeat)->mIsAI);

    // The master plays the seat's turn at once: a draw within a computer's thinking time,
    // then its discard, and the turn goes on to the next seat.
    ASSERT_TRUE(stepUntil([&] {
        for (const json& draw : ann.trace("draw")) {
            if (draw["seat"] == benSeat) {
                return true;
            }
        }
        return false;
    }));
    const std::vector<json> draws = ann.trace("draw");
    const json& benDraw = draws.back();
    EXPECT_EQ(benDraw["seat"], benSeat);
    EXPECT_LE(benDraw["t"].get<double>() - left, 7.5);
    ASSERT_TRUE(stepUntil([&] {
        const std::vector<json> turns = ann.trace("turn");
        return !turns.empty() && turns.back()["seat"] != benSeat &&
               ann.trace("discard").back()["seat"] == benSeat;
    }));
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
}

TEST_F(OnlineTableTest, APersonLeavingRightAfterDrawingHasTheirDiscardPlayedByTheMaster) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    // Ben's bot thinks for ever; the test makes his draw through it when his turn comes.
    ben.bot()->mThinkSeconds = 1e6;
    ASSERT_TRUE(stepUntil([&] { return ben.local() != nullptr && ben.local()->mIsTurn && ben.table().mTopCard; }));
    const int benSeat = ben.local()->mID;
    rooms::RoomClient& annRoom = ann.net().roomClient();
    const std::size_t before = annRoom.waitingEvents();
    ben.bot()->drag(*ben.table().mTopCard, true);
    for (int frame = 0; frame < 3; ++frame) {
        ben.app().step(); // the draw goes out
    }
    ASSERT_TRUE(ben.local()->mIsCardTaken);
    // Ann's frames stand still: the draw waits, unread, at her connection.
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (annRoom.waitingEvents() == before && std::chrono::steady_clock::now() < cap) {
        std::this_thread::yield();
    }
    const std::size_t drawn = annRoom.waitingEvents();
    ASSERT_GT(drawn, before);

    // Ben's app goes away: Ann reads his draw and his departure in one frame, before the
    // drawn card has started its flight to his place.
    mClients[1].reset();
    while (annRoom.waitingEvents() == drawn && std::chrono::steady_clock::now() < cap) {
        std::this_thread::yield();
    }
    ASSERT_GT(annRoom.waitingEvents(), drawn);
    ann.app().step();
    ASSERT_TRUE(ann.traced("takeover"));

    // The seat has drawn already, so the master's computer puts a card down for it and the
    // turn goes back to Ann.
    ASSERT_TRUE(stepUntil([&] {
        const std::vector<json> discards = ann.trace("discard");
        const std::vector<json> turns = ann.trace("turn");
        return !discards.empty() && discards.back()["seat"] == benSeat && turns.back()["seat"] != benSeat;
    }, std::chrono::seconds(60)));
    const auto bySeat = [&](const std::string& event) {
        const std::vector<json> lines = ann.trace(event);
        return std::count_if(lines.begin(), lines.end(), [&](const json& line) { return line["seat"] == benSeat; });
    };
    EXPECT_EQ(bySeat("draw"), bySeat("discard")); // one draw, never a second
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
}

TEST_F(OnlineTableTest, AForgedMoveIsIgnoredWithALogLineAndTheGameGoesOn) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.local() != nullptr && ann.local()->mIsTurn; }));
    const int benSeat = ben.local()->mID;
    // Ben's client speaks for his own seat out of turn, and with a card he cannot hold.
    auto forge = [&](const TableMessage& message) {
        const EncodedMessage encoded = encodeTableMessage(message);
        ben.net().roomClient().call(rooms::CallTargets::Others, encoded.name, encoded.args);
    };
    const std::size_t drawsBefore = ann.trace("draw").size();
    forge(OnNewCardTaken{benSeat});
    forge(OnCardDroppedByOtherPlayer{benSeat, WireCard{1, 3, 0}});
    // A declaration with no show made: the game would end on Ann's table.
    forge(DeclarePlayer{benSeat, {}, 1});
    ASSERT_TRUE(stepUntil([&] {
        return ann.logged("\"onNewCardTaken\" from actor") && ann.logged("\"onCardDroppedByOtherPlayer\" from actor") &&
               ann.logged("\"declarePlayer\" from actor");
    }));
    EXPECT_FALSE(ann.traced("declare"));
    for (const json& draw : ann.trace("draw")) {
        EXPECT_NE(draw["seat"], benSeat) << "a forged draw was applied";
    }
    EXPECT_LE(ann.trace("draw").size(), drawsBefore + 1);

    // The game goes on: both people take turns, and both tables agree.
    ASSERT_TRUE(stepUntil([&] { return ann.trace("discard").size() >= 5 && ben.trace("discard").size() >= 5; }));
    expectTracesAgree(false);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    EXPECT_EQ(ben.table().mModelDisagreements, 0);
}

// Ann creates a table for two and gets its code before anyone arrives; Ben, who chose no
// size, joins with the code and plays at hers; both tables play the same game.
TEST_F(OnlineTableTest, FriendsMeetAtAPrivateTableByItsCodeAndPlayTheSameGame) {
    OnlineClient& ann = privateClient("Ann", 4);
    ann.app().settings().set("share.androidLink", "https://velmora.test/a");
    ann.app().settings().set("share.iosLink", "https://velmora.test/i");
    GameManager& annTable = ann.table();
    annTable.mDialogs.mPrivateTableDialog->onCreateRoom();
    ASSERT_TRUE(annTable.mDialogs.mChoosePlayerDialog->isShowing);
    annTable.onPlayersChosen(2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("roomCode") && ann.net().roomClient().inRoom(); }));

    const std::string code = annTable.mJoinRoomCode;
    ASSERT_EQ(code.size(), 4u);
    EXPECT_GE(std::stoi(code), 1000);
    EXPECT_EQ(ann.net().mRoomCode, code);
    EXPECT_TRUE(annTable.mDialogs.mShareDialog->isShowing);
    EXPECT_FALSE(ann.traced("seated")); // nobody else is there yet
    annTable.shareRoomCode();
    EXPECT_EQ(ann.app().clipboard().text(),
              "Hey let's play Velmora.\n\nYou can download the app from here:\nAndroid: https://velmora.test/a"
              "\niOS: https://velmora.test/i\n\nPlease use this code " + code +
              " to play Velmora with me. Tap on 'Play with Friends' and select 'Join Table' to enter the code.");

    OnlineClient& ben = privateClient("Ben", 3);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));

    EXPECT_FALSE(annTable.mDialogs.mShareDialog->isShowing); // closed once the table filled
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("seated").at(0)["seats"].size(), 2u);
        EXPECT_EQ(client->table().context().mTotalPlayers, 2);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    EXPECT_EQ(ann.trace("declare").size(), 2u);
    expectTracesAgree(true);
}

// A table for three with two friends in the room keeps waiting, however long; the third
// friend's arrival starts the game for all three.
TEST_F(OnlineTableTest, APrivateTableForThreeWaitsForTheThirdFriend) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 3);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return ben.net().roomClient().inRoom(); }));
    const double arrived = ann.app().clock().time();
    ASSERT_TRUE(stepUntil([&] { return ann.app().clock().time() > arrived + 60.0; }));
    EXPECT_FALSE(ann.traced("seated"));
    EXPECT_FALSE(ben.traced("seated"));

    OnlineClient& cleo = privateClient("Cleo", 2);
    joinByCode(cleo, code);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    for (OnlineClient* client : {&ann, &ben, &cleo}) {
        const json seated = client->trace("seated").at(0);
        EXPECT_EQ(seated["seats"].size(), 3u);
        for (const json& seat : seated["seats"]) {
            EXPECT_FALSE(seat["ai"].get<bool>()); // three people, no computer seat
        }
    }
    expectTracesAgree(true);
}

// After the first game Ann asks for a rematch and Ben accepts: the same room is seated
// again, a new shoe is dealt, and both tables play the second game alike.
TEST_F(OnlineTableTest, ARematchAcceptedByTheFriendPlaysTheNextGameInTheSameRoom) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    const std::string firstRoom = ann.net().roomClient().room().name;

    ann.table().sendRematchRequest();
    EXPECT_TRUE(ann.table().mRematchRequested);
    RematchRequestDialog& question = *ben.table().mDialogs.mRematchRequestDialog;
    ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
    question.onRematchAccepted();
    ASSERT_TRUE(stepUntil([&] { return ann.trace("seated").size() == 2 && ben.trace("seated").size() == 2; }));
    EXPECT_EQ(ann.net().roomClient().room().name, firstRoom);
    ASSERT_TRUE(stepUntil([&] { return ann.trace("results").size() == 2 && ben.trace("results").size() == 2; }));
    // A new shoe order: the second game's deal is not the first one's again.
    std::vector<json> deals = ann.trace("deal");
    ASSERT_EQ(deals.size(), 52u);
    for (json& deal : deals) {
        deal.erase("t");
    }
    EXPECT_FALSE(std::equal(deals.begin(), deals.begin() + 26, deals.begin() + 26));
    EXPECT_FALSE(ann.table().mRematchRequested);
    expectTracesAgree(true);
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
}

// With the friend gone after the game there is nobody to ask: the request is refused with
// the rematch dialog's message and nothing is sent.
TEST_F(OnlineTableTest, NoRematchCanBeAskedForOnceTheFriendHasLeft) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    mClients[1].reset();
    ASSERT_TRUE(stepUntil([&] { return ann.net().roomPlayerCount() == 1; }));

    ann.table().sendRematchRequest();
    const std::vector<json> dialogs = ann.trace("dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()["title"], TableTexts::REMATCH_TITLE);
    EXPECT_EQ(dialogs.back()["message"], TableTexts::NOBODY_LEFT_FOR_REMATCH);
    EXPECT_FALSE(ann.table().mRematchRequested);
    EXPECT_EQ(ann.table().mNoOfRematchAccepted, 0);
}

// The back key over any of the private table's first dialogs closes it with the dim layer
// and leaves the table.
TEST_F(OnlineTableTest, TheBackKeyOverAPrivateTableDialogClosesItAndLeavesTheTable) {
    struct Case {
        const char* name;
        std::function<Dialog&(TableDialogs&)> open;
    };
    const Case cases[] = {
        {"create or join", [](TableDialogs& d) -> Dialog& { return *d.mPrivateTableDialog; }},
        {"seat count", [](TableDialogs& d) -> Dialog& {
             d.mPrivateTableDialog->onCreateRoom();
             return *d.mChoosePlayerDialog;
         }},
        {"join code", [](TableDialogs& d) -> Dialog& {
             d.mPrivateTableDialog->onJoinRoom();
             return *d.mJoinRoomDialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mClients.clear();
        OnlineClient& ann = privateClient("Ann", 2);
        Dialog& dialog = c.open(ann.table().mDialogs);
        ASSERT_TRUE(dialog.isShowing);
        ann.app().headless()->backKey();
        ann.app().step();
        EXPECT_FALSE(dialog.isShowing);
        EXPECT_FALSE(ann.table().mDialogBG->activeSelf());
        // It leaves for the title a quarter of a second later.
        EXPECT_TRUE(stepUntil([&] { return ann.logged("no title scene to return to"); },
                              std::chrono::seconds(30), &ann));
    }
}

// A code that names no table, and one that is no code at all, end in the same dialog.
TEST_F(OnlineTableTest, JoiningAPrivateTableThatIsNotThereSaysSo) {
    for (const std::string code : {"4321", "12a4"}) {
        SCOPED_TRACE(code);
        mClients.clear();
        OnlineClient& ben = privateClient("Ben", 2);
        ben.table().joinRoom(code);
        ASSERT_TRUE(stepUntil([&] { return ben.traced("dialog"); }, std::chrono::seconds(30)));
        const json dialog = ben.trace("dialog").at(0);
        EXPECT_EQ(dialog["title"], TableTexts::ERROR_TITLE);
        EXPECT_EQ(dialog["message"], TableTexts::WRONG_ROOM_CODE);
        EXPECT_TRUE(ben.table().mInfoDialog->isShowing);
        EXPECT_FALSE(ben.traced("seated"));
    }
}

} // namespace
} // namespace velmora::testing
