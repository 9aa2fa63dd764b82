// Whole online games in one process: a room server on a free loopback port and headless
// game apps, each with its own table, network component and local bot, exactly as the
// game runs them. Messages are real; every app's time is virtual (1/60 s a frame), and
// real time only caps how long a test may wait. Every client writes its own trace, and
// the traces of one table must agree on the shoe, the draws, the discards, the
// declarations and the results.
#include "OnlineTableSupport.h"

#include "cards/CardNotation.h"
#include "table/CardHolder.h"
#include "table/TableTexts.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"
#include "ui/ShareRoomCodeDialog.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

class OnlineTableTest : public OnlineTables {
protected:
    // The client's person draws from the stock in its next turn and shows at once with the
    // hand's first card face down: a hand that is no show.
    void showInItsNextTurn(OnlineClient& client) {
        ASSERT_TRUE(stepUntil([&] {
            return client.local() != nullptr && client.table().holdsTurn(client.local()->mID) &&
                   !client.table().dealing();
        }));
        GameManager& table = client.table();
        ASSERT_TRUE(table.addToPlayerCard(table.stockTop()));
        ASSERT_TRUE(stepOnly({&client}, [&] { return client.local()->mCards.size() == NUM_OF_CARDS + 1; }));
        const double drawn = client.app().clock().time();
        ASSERT_TRUE(stepOnly({&client}, [&] { return client.app().clock().time() > drawn + 1.0; }));
        table.selectCard(*objectOf(client.local()->mCards[0]));
        table.onShow();
        ASSERT_TRUE(table.inShowMode());
        table.onDeclare();
    }

    // The client's app comes back after `away` seconds in the background, in one frame of
    // that length: its clock catches up with the others', which ran on meanwhile.
    static void comeBack(OnlineClient& client, double away) {
        client.app().headless()->setStep(away);
        client.app().headless()->pause(false);
        client.app().step();
        client.app().headless()->setStep(engine::HeadlessBackend::kDefaultStep);
    }

    // Every client plays the game to its results, and all of them saw the same game.
    void expectTheGameEndsAlike() {
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        expectTracesAgree(true);
        for (const auto& client : mClients) {
            EXPECT_EQ(client->table().mModelDisagreements, 0);
        }
    }
};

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
    for (const Case c : {Case{4, 2}, Case{3, 3}, Case{4, 4}}) {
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

// Ben draws a card and discards that very card, and both reach Ann in one frame, as a
// slow network hands them over: the card does not fly on to Ben's seat once it lies open
// on the pile. (It did, hidden there, and Ann's next turn could take nothing.)
TEST_F(OnlineTableTest, ADrawAndItsDiscardArrivingTogetherLeaveTheCardOpenOnThePile) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("seated") && ben.traced("seated"); }));
    ben.bot()->setEnabled(false); // Ben's turn is made below
    const int benSeat = ben.local()->mID;
    ASSERT_TRUE(stepUntil([&] {
        return holdsOwnTurn(ben) && ann.table().holdsTurn(benSeat) && ann.net().roomClient().waitingEvents() == 0;
    }));
    // Only Ben's frames run: his draw and discard wait for Ann's next frame together.
    Card* drawn = ben.table().stockTop();
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(ben.table().addToPlayerCard(drawn));
    ASSERT_TRUE(stepOnly({&ben}, [&] { return ben.app().clock().time() > 0.5 + ben.trace("draw").back()["t"].get<double>(); }));
    ASSERT_TRUE(ben.table().discardPlayerCard(drawn));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ann.net().roomClient().waitingEvents() < 2 && std::chrono::steady_clock::now() < end) {
        ben.app().step();
    }
    ASSERT_GE(ann.net().roomClient().waitingEvents(), 2u);
    ann.app().step();
    const json draw = ann.trace("draw").back();
    const json discard = ann.trace("discard").back();
    ASSERT_EQ(draw["seat"], benSeat);
    ASSERT_EQ(discard["seat"], benSeat);
    ASSERT_EQ(draw["card"], discard["card"]);
    ASSERT_EQ(draw["t"], discard["t"]);

    // Past the card's flight, before Ann's bot can have moved in her turn.
    const double at = ann.app().clock().time();
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.app().clock().time() > at + 0.42; }));
    Card* open = ann.table().pileTop();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(toNotation(*open), discard["card"]);
    const engine::SceneObject* object = objectOf(open);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(object->parent(), ann.table().mDiscardArea.get());
    EXPECT_TRUE(holderOf(*open).mIsDiscardCard);

    ben.bot()->setEnabled(true);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectTracesAgree(true);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
}

TEST_F(OnlineTableTest, APersonLeavingBeforeDrawingInTheirTurnIsPlayedAtOnceByTheMaster) {
    // Two people and two computer seats after the master client's wait.
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4, false); // Ben does not play: his turn waits
    ASSERT_TRUE(stepUntil([&] { return ann.traced("seated") && ben.traced("seated"); }));
    const int benSeat = ben.local()->mID;
    ASSERT_TRUE(stepUntil([&] {
        TablePlayer* seat = ann.table().getPlayer(benSeat);
        return seat != nullptr && ann.table().holdsTurn(benSeat) && ben.table().holdsTurn(benSeat);
    }));
    EXPECT_FALSE(ben.table().hasDrawn(benSeat));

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
    ASSERT_TRUE(stepUntil([&] {
        return ben.local() != nullptr && ben.table().holdsTurn(ben.local()->mID) &&
               ben.table().stockTop();
    }));
    const int benSeat = ben.local()->mID;
    rooms::RoomClient& annRoom = ann.net().roomClient();
    const std::size_t before = annRoom.waitingEvents();
    ben.bot()->drag(*ben.table().stockTop(), true);
    for (int frame = 0; frame < 3; ++frame) {
        ben.app().step(); // the draw goes out
    }
    ASSERT_TRUE(ben.table().hasDrawn(ben.local()->mID));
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
    ASSERT_TRUE(stepUntil(
        [&] { return ann.local() != nullptr && ann.table().holdsTurn(ann.local()->mID); }));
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

// The room opens for newcomers when the result table opens, not while the chips still fly
// to the winner: a newcomer must not seat a table whose results are still to come.
TEST_F(OnlineTableTest, TheRoomOpensAgainOnlyWhenTheResultTableOpens) {
    OnlineClient& ann = join("Ann", 2);
    join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.table().animated; }));
    const rooms::RoomClient& room = ann.net().roomClient();
    EXPECT_FALSE(room.room().open);
    bool openTooSoon = false;
    ASSERT_TRUE(stepUntil([&] {
        openTooSoon = room.room().open && !resultTableOpen(ann);
        return resultTableOpen(ann) || openTooSoon;
    }));
    EXPECT_FALSE(openTooSoon) << "the room opened while the results were still to come";
    ASSERT_TRUE(stepUntil([&] { return room.room().open && room.room().visible; }));
}

// Cleo leaves after the game; Dan fills the room again while Ben's chips still fly. Ben's
// results are settled before he is seated again (they come before the new seating in his
// trace, and no result table stays over the new game). Ann then plays again elsewhere in
// the middle of the new deal: nothing of that deal goes on on her table, and although she
// last wrote "gameover" her seat goes to the computer, so Ben and Dan finish the game.
TEST_F(OnlineTableTest, ANewcomerFillingTheRoomAgainSeatsEveryoneForTheNextGameAlike) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3);
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepEachUntil([](OnlineClient& client) { return client.table().animated; }));
    // Only Ann's table reaches its result table, and opens the room.
    ASSERT_TRUE(stepOnly({&ann}, [&] { return resultTableOpen(ann); }));
    // From here Ann's frames run only as the service's answers come in, so her result
    // table's countdown cannot run out before they do on a slow machine.
    ASSERT_TRUE(stepOnArrivals(ann, [&] { return ann.net().roomClient().room().open; }));
    ASSERT_FALSE(resultTableOpen(ben));
    mClients[slotOf(cleo)].reset();
    ASSERT_TRUE(stepOnArrivals(ann, [&] { return ann.net().roomPlayerCount() == 2; }));
    ASSERT_TRUE(resultTableOpen(ann));
    OnlineClient& dan = join("Dan", 3);
    // Each of Ann and Dan stops at the new seating, and Ben's clock stands still, so no
    // table deals ahead while the others' messages are on their way.
    ASSERT_TRUE(stepEachUntil([&](OnlineClient& client) {
        return &client == &ben || client.trace("seated").size() == (&client == &dan ? 1u : 2u);
    }));

    // Ben now reads the departure, the newcomer and the new seating at once.
    ASSERT_TRUE(stepOnly({&ben}, [&] { return ben.trace("seated").size() == 2; }));
    const std::vector<json> benLines = ben.trace();
    const auto firstAt = [&](const std::string& event, std::size_t nth) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < benLines.size(); ++i) {
            if (benLines[i]["ev"] == event && seen++ == nth) {
                return i;
            }
        }
        return benLines.size();
    };
    ASSERT_LT(firstAt("results", 0), firstAt("seated", 1)) << "the first game's results come before the new seating";
    EXPECT_FALSE(ben.table().mResultScreen->isShowing);

    // Ann goes in the middle of the new deal.
    ASSERT_TRUE(stepUntil([&] { return ann.trace("deal").size() >= 39 + 20; }));
    playAgain(ann);
    const std::size_t annDeals = ann.trace("deal").size();
    const double left = ann.app().clock().time();
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.app().clock().time() > left + 3.0; }));
    EXPECT_EQ(ann.trace("deal").size(), annDeals) << "the deal of the table Ann left went on";
    EXPECT_EQ(ann.trace("open").size(), 1u);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    mClients[slotOf(ann)].reset();

    ASSERT_TRUE(stepUntil([&] { return ben.traced("takeover") && dan.traced("takeover"); }));
    ASSERT_TRUE(stepUntil([&] { return ben.trace("results").size() == 2 && dan.traced("results"); }));
    const auto lastGame = [](const OnlineClient& client) {
        const std::vector<json> lines = client.trace();
        std::size_t seated = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            seated = lines[i]["ev"] == "seated" ? i : seated;
        }
        return agreedTraceEvents(std::vector<json>(lines.begin() + static_cast<std::ptrdiff_t>(seated), lines.end()));
    };
    EXPECT_EQ(lastGame(ben), lastGame(dan));
    EXPECT_EQ(ben.table().mModelDisagreements, 0);
    EXPECT_EQ(dan.table().mModelDisagreements, 0);
}

// The next game in the room while a person of the last one leaves: Ben has read Cleo's
// departure, Ann (the master client) has not when she seats the room again, so her list
// still holds Cleo. Everyone seats from the master client's list: Ben seats Cleo too and
// hands her seat to the computer when he has seated it, as Ann does when the departure
// reaches her, and both play the same game. Dan, who came into Cleo's place meanwhile, is
// not on the list: he leaves for another table, and the game is not started again for him.
TEST_F(OnlineTableTest, APersonLeavingAsTheRoomIsSeatedAgainIsSeatedAlikeOnEveryClient) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3);
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepEachUntil([](OnlineClient& client) { return resultTableOpen(client); }));
    const int cleoSeat = cleo.local()->mID;
    mClients[slotOf(cleo)].reset();
    ASSERT_TRUE(stepOnArrivals(ben, [&] { return ben.net().roomPlayerCount() == 2; }));
    ASSERT_EQ(ann.net().roomPlayerCount(), 3);
    // Dan takes Cleo's place in the open room, unseen by Ann too.
    OnlineClient& dan = join("Dan", 3);
    const std::string room = ann.net().roomClient().room().name;
    ASSERT_EQ(dan.net().roomClient().room().name, room);
    // Ann's next game starts now, before her next frame reads the departure and Dan.
    ann.table().startPrivateRematch();
    ASSERT_TRUE(stepOnArrivals(ben, [&] { return ben.trace("seated").size() == 2; }));
    // Dan is not at that table: he looks for another.
    ASSERT_TRUE(stepOnly({&dan}, [&] {
        return dan.net().roomClient().inRoom() && dan.net().roomClient().room().name != room;
    }));
    EXPECT_FALSE(dan.traced("seated"));
    mClients[slotOf(dan)].reset();
    const auto seating = [](const OnlineClient& client) {
        const json seated = client.trace("seated").back();
        std::vector<json> seats;
        for (const json& seat : seated["seats"]) {
            seats.push_back(json{{"id", seat["id"]}, {"actor", seat["actor"]}, {"ai", seat["ai"]}});
        }
        std::sort(seats.begin(), seats.end());
        return seats;
    };
    EXPECT_EQ(seating(ben), seating(ann));

    ASSERT_TRUE(stepEachUntil([](OnlineClient& client) { return client.trace("results").size() == 2; }));
    for (OnlineClient* client : {&ann, &ben}) {
        SCOPED_TRACE(client->app().name());
        const std::vector<json> takeovers = client->trace("takeover");
        ASSERT_EQ(takeovers.size(), 1u);
        EXPECT_EQ(takeovers[0]["seat"], cleoSeat);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    expectTracesAgree(true);
}

// Dan comes into the room of a table of two people and two computer seats under way (the
// room open for a moment, as a seating that a join slipped past leaves it): he has no seat
// there and his table takes none of its moves; when he leaves again the people at the
// table are still two, so the master client's computer seats are still heard.
TEST_F(OnlineTableTest, SomeoneWithoutASeatLeavingTheRoomLeavesThePeopleAtTheTableAsTheyWere) {
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4);
    ASSERT_TRUE(stepUntil([&] {
        return ann.trace("turn").size() >= 2 && ben.trace("turn").size() >= 2;
    }));
    ann.net().openRoom();
    ASSERT_TRUE(stepUntil([&] { return ann.net().roomClient().room().open; }));
    OnlineClient& dan = join("Dan", 4);
    ASSERT_EQ(dan.net().roomClient().room().name, ann.net().roomClient().room().name);
    ASSERT_TRUE(stepUntil([&] {
        return ann.net().roomPlayerCount() == 3 && ben.net().roomPlayerCount() == 3 &&
               dan.logged("this client is not seated at the table");
    }));
    EXPECT_FALSE(dan.traced("deal"));
    mClients[slotOf(dan)].reset();
    ASSERT_TRUE(stepUntil([&] {
        return ann.net().roomPlayerCount() == 2 && ben.net().roomPlayerCount() == 2;
    }));
    EXPECT_EQ(ann.net().mNumOfActivePlayers, 2);
    EXPECT_EQ(ben.net().mNumOfActivePlayers, 2);
    ASSERT_TRUE(stepEachUntil([](OnlineClient& client) { return client.traced("results"); }));
    expectTracesAgree(true);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    EXPECT_EQ(ben.table().mModelDisagreements, 0);
}

// Dan joins a room that two people left open after their game; they leave one after the
// other ("gameover"), so Dan ends up the room's master client alone: he waits the 20 s of
// a random table and plays at a bot-filled table, whose next game looks for people again.
TEST_F(OnlineTableTest, ANewcomerLeftAloneInAnOldRoomWaitsAndThenPlaysTheComputer) {
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& ben = join("Ben", 4);
    ASSERT_TRUE(stepUntil([&] {
        return resultTableOpen(ann) && resultTableOpen(ben) && ann.net().roomClient().room().open;
    }));
    OnlineClient& dan = join("Dan", 4);
    EXPECT_EQ(dan.net().roomClient().room().name, ann.net().roomClient().room().name);
    mClients[slotOf(ann)].reset();
    mClients[slotOf(ben)].reset();
    ASSERT_TRUE(stepUntil([&] { return dan.net().isMasterClient() && dan.net().roomPlayerCount() == 1; }));
    const double alone = dan.app().clock().time();
    ASSERT_TRUE(stepUntil([&] { return dan.traced("deal") || dan.app().clock().time() > alone + 60.0; }));
    ASSERT_TRUE(dan.traced("deal")) << "nobody gave the table its start";
    EXPECT_EQ(dan.table().gameMode(), GameMode::FAKE_MULTIPLAYER);
    EXPECT_LE(dan.trace("deal").at(0)["t"].get<double>() - alone, 22.0);

    ASSERT_TRUE(stepUntil([&] { return resultTableOpen(dan); }));
    playAgain(dan);
    ASSERT_TRUE(stepUntil([&] { return dan.net().roomClient().inRoom(); }, std::chrono::seconds(30)));
    EXPECT_EQ(dan.table().gameMode(), GameMode::MULTIPLAYER);
}

// Shoe orders only come from the master client, once a seating: Ben's order, and a second
// one from Ann in the middle of the game, are both ignored and the game goes on. Melds a
// peer sends for a seat never overflow what a seat holds.
TEST_F(OnlineTableTest, AForgedShoeOrderOrMeldFloodIsIgnoredAndTheGameGoesOn) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("turn") && ben.traced("turn"); }));
    std::vector<int> reversed(106);
    for (int i = 0; i < 106; ++i) {
        reversed[static_cast<std::size_t>(i)] = 105 - i;
    }
    const auto forge = [](OnlineClient& from, const TableMessage& message) {
        const EncodedMessage encoded = encodeTableMessage(message);
        from.net().roomClient().call(rooms::CallTargets::Others, encoded.name, encoded.args);
    };
    forge(ben, SetCardIndices{reversed});
    forge(ann, SetCardIndices{reversed});
    ASSERT_TRUE(stepUntil([&] {
        return ann.logged("\"setCardIndices\" from actor") && ben.logged("\"setCardIndices\" from actor");
    }));
    EXPECT_TRUE(ann.logged("only the master client"));
    EXPECT_TRUE(ben.logged("dealt already"));

    // Once declarations are under way, Ben sends more melds for his seat than it can hold.
    ASSERT_TRUE(stepUntil([&] { return ann.table().inShowMode() && ben.table().inShowMode(); }));
    const WireCard ace{1, 3, 0};
    forge(ben, SetPlayerMelds{ben.local()->mID, WireMelds(10, WireMeld{wireMeldCard(ace)})});
    forge(ben, SetPlayerMelds{ben.local()->mID, WireMelds(10, WireMeld{wireMeldCard(ace)})});
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    EXPECT_TRUE(ann.logged("more melds than a seat can hold"));
    for (OnlineClient* client : {&ann, &ben}) {
        EXPECT_EQ(client->trace("deal").size(), 26u);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    expectTracesAgree(true);
}

// Rooms are matched by their seat count: Ann's table for three never takes Dan, who looks
// for four; after the wait each plays alone against the computer.
TEST_F(OnlineTableTest, ATableForThreeIsNeverJoinedByAClientLookingForFour) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& dan = join("Dan", 4);
    EXPECT_NE(dan.net().roomClient().room().name, ann.net().roomClient().room().name);
    EXPECT_EQ(ann.net().roomPlayerCount(), 1);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("deal") && dan.traced("deal"); }));
    EXPECT_FALSE(ann.traced("seated"));
    EXPECT_FALSE(dan.traced("seated"));
    EXPECT_EQ(ann.table().gameMode(), GameMode::FAKE_MULTIPLAYER);
    EXPECT_EQ(dan.table().gameMode(), GameMode::FAKE_MULTIPLAYER);
}

// The master client goes away in the middle of the game, in its own turn or in another
// person's: the service names another master client, the departed seat is played by the
// computer, and the other two finish the game alike.
TEST_F(OnlineTableTest, WhenTheMasterClientLeavesTheRolePassesAndTheGameGoesOn) {
    struct Case {
        const char* name;
        bool inItsOwnTurn;
    };
    for (const Case c : {Case{"in its own turn", true}, Case{"in another's turn", false}}) {
        SCOPED_TRACE(c.name);
        mClients.clear();
        OnlineClient& ann = join("Ann", 3);
        OnlineClient& ben = join("Ben", 3);
        OnlineClient& cleo = join("Cleo", 3);
        ASSERT_TRUE(stepUntil([&] { return allTraced("seated"); }));
        const int annSeat = ann.local()->mID;
        // A few turns in, at the chosen moment.
        ASSERT_TRUE(stepUntil([&] {
            const TablePlayer* seat = ann.table().getPlayer(annSeat);
            return ann.trace("discard").size() >= 4 &&
                   ann.table().holdsTurn(seat->mID) == c.inItsOwnTurn && !ann.table().inShowMode();
        }));
        mClients[slotOf(ann)].reset();
        ASSERT_TRUE(stepUntil([&] { return ben.net().isMasterClient() || cleo.net().isMasterClient(); }));
        ASSERT_TRUE(stepUntil([&] { return ben.traced("takeover") && cleo.traced("takeover"); }));
        EXPECT_EQ(ben.trace("takeover").at(0)["seat"], annSeat);
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        expectTracesAgree(true);
        EXPECT_EQ(ben.table().mModelDisagreements, 0);
        EXPECT_EQ(cleo.table().mModelDisagreements, 0);
    }
}

// Ann, the master client, goes to the background in her own turn and comes back before
// her turn time is out. She hands the role to Ben first; his computer plays her seat at
// once, and the moves it makes wait for no acknowledgement from her app while it is away,
// so the turn passes within the computer's own delays. Back, she applies what she missed before she
// says so, and the three tables end the game alike.
TEST_F(OnlineTableTest, TheMasterClientInTheBackgroundInItsOwnTurnHoldsNothingUp) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3);
    OnlineClient& cleo = join("Cleo", 3);
    ASSERT_TRUE(stepUntil([&] {
        return ann.local() != nullptr && ann.table().holdsTurn(ann.local()->mID) && !ann.table().dealing() &&
               ann.trace("discard").size() >= 3 && ben.table().holdsTurn(ann.local()->mID);
    }));
    const int annSeat = ann.local()->mID;
    const std::size_t turnsBefore = ben.trace("turn").size();
    ann.app().headless()->pause(true);
    ann.app().step();
    const double pausedAt = ben.app().clock().time();
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] { return ben.net().isMasterClient(); }));
    // Well inside the turn time (30 s) and the grace a stalled seat is given. The clocks run
    // on while messages cross the loopback, so the bound leaves room for a loaded machine;
    // waiting for the stalled seat would take 35 s.
    const double masterSince = ben.app().clock().time();
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] {
        return ben.trace("turn").size() > turnsBefore || ben.app().clock().time() > masterSince + 30.0;
    }));
    ASSERT_GT(ben.trace("turn").size(), turnsBefore);
    EXPECT_NE(ben.trace("turn").back()["seat"], annSeat);
    EXPECT_LT(ben.trace("turn").back()["t"].get<double>() - masterSince, 20.0);
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] { return ben.app().clock().time() > pausedAt + 10.0; }));
    comeBack(ann, 10.0);
    EXPECT_TRUE(ann.trace("dialog").empty());
    expectTheGameEndsAlike();
}

// Ann, the master client, goes to the background once her own deal is done, just as Ben's
// and Cleo's acknowledgements of theirs reach her app, which reads them no more. Ben, the
// master client from then, has them again at once (each client sends its acknowledgement
// anew to the new master client) and waits for none from Ann while she is away: the first
// turn comes within moments, not after the 35 s a silent seat is given. Back, Ann finds the
// game under way, and the three end it alike.
TEST_F(OnlineTableTest, TheMasterClientInTheBackgroundDuringTheDealHoldsNothingUp) {
    OnlineClient& ann = join("Ann", 3);
    OnlineClient& ben = join("Ben", 3);
    OnlineClient& cleo = join("Cleo", 3);
    const auto dealt = [](OnlineClient& client) {
        return client.table().mGameBegun && !client.table().mDealInFlight;
    };
    ASSERT_TRUE(stepOnly({&ann}, [&] { return dealt(ann); }));
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] { return dealt(ben) && dealt(cleo); }));
    ASSERT_TRUE(ann.trace("turn").empty());
    ann.app().headless()->pause(true);
    ann.app().step();
    const double pausedAt = ben.app().clock().time();
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] { return ben.net().isMasterClient(); }));
    const double masterSince = ben.app().clock().time();
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] {
        return ben.traced("turn") || ben.app().clock().time() > masterSince + 40.0;
    }));
    ASSERT_TRUE(ben.traced("turn"));
    EXPECT_EQ(ben.trace("turn").front()["seat"], ben.local()->mID);
    EXPECT_LT(ben.trace("turn").front()["t"].get<double>() - masterSince, 5.0);
    EXPECT_FALSE(ben.logged("has not acknowledged the deal"));
    ASSERT_TRUE(stepOnly({&ben, &cleo}, [&] { return ben.app().clock().time() > pausedAt + 10.0; }));
    comeBack(ann, 10.0);
    EXPECT_TRUE(ann.trace("dialog").empty());
    expectTheGameEndsAlike();
}

// Ann, the master client, goes away (her app is gone) once declarations are under way,
// before the results: at a random table and at a private one, of two and of three, her
// successor lays down what is left to declare (her hand among it) and announces, and
// everyone left ends the game alike, every seat declared once.
TEST_F(OnlineTableTest, AMasterClientGoneDuringTheDeclarationsLeavesTheResultsToItsSuccessor) {
    struct Case {
        const char* name;
        GameMode mode;
        int seats;
    };
    for (const Case c : {Case{"random table of three", GameMode::MULTIPLAYER, 3},
                         Case{"private table of three", GameMode::PRIVATE_TABLE, 3},
                         Case{"random table of two", GameMode::MULTIPLAYER, 2},
                         Case{"private table of two", GameMode::PRIVATE_TABLE, 2}}) {
        SCOPED_TRACE(c.name);
        mClients.clear();
        const std::vector<std::string> names = {"Ann", "Ben", "Cleo"};
        if (c.mode == GameMode::MULTIPLAYER) {
            for (int k = 0; k < c.seats; ++k) {
                join(names[k], c.seats);
            }
        } else {
            const std::string code = createTable(privateClient(names[0], c.seats), c.seats);
            for (int k = 1; k < c.seats; ++k) {
                joinByCode(privateClient(names[k], c.seats), code);
            }
        }
        OnlineClient& ann = *mClients[0];
        ASSERT_TRUE(stepUntil([&] { return ann.traced("declare") && !ann.traced("results"); }));
        const int annSeat = ann.local()->mID;
        mClients[0].reset();
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        int masters = 0;
        for (std::size_t k = 1; k < mClients.size(); ++k) {
            OnlineClient& client = *mClients[k];
            SCOPED_TRACE(names[k]);
            masters += client.net().isMasterClient() ? 1 : 0;
            EXPECT_EQ(client.trace("results").size(), 1u);
            EXPECT_EQ(client.trace("declare").size(), static_cast<std::size_t>(c.seats));
            const json results = client.trace("results").back();
            EXPECT_TRUE(results["winner"] == annSeat || results["points"].contains(std::to_string(annSeat)))
                << results.dump();
            EXPECT_EQ(client.table().mModelDisagreements, 0);
        }
        EXPECT_EQ(masters, 1);
        expectTracesAgree(true);
    }
}

// Ben's app goes to the background in Ann's turn, with his own turn timer at rest (30 s
// left). Back after 10 s he finds the table as he left it, and the game goes on with his
// seat his own again; back after 40 s (more than the time left and the service's 5 s of
// grace) he has left the table. His app is suspended meanwhile: no frame runs, and the
// first one after it carries the time away.
TEST_F(OnlineTableTest, APauseShorterThanTheTurnTimeLeftGoesUnnoticedALongerOneLeavesTheTable) {
    struct Case {
        double away;
        bool leaves;
    };
    for (const Case c : {Case{10.0, false}, Case{40.0, true}}) {
        SCOPED_TRACE(std::to_string(c.away) + " s away");
        mClients.clear();
        OnlineClient& ann = join("Ann", 2);
        OnlineClient& ben = join("Ben", 2);
        ASSERT_NO_FATAL_FAILURE(sendBenAwayInAnnsTurn(ann, ben));
        const int benSeat = ben.local()->mID;
        const double pausedAt = ann.app().clock().time();
        ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.app().clock().time() > pausedAt + c.away; }));
        comeBack(ben, c.away);
        ben.app().step();

        const std::vector<json> dialogs = ben.trace("dialog");
        if (!c.leaves) {
            EXPECT_TRUE(dialogs.empty());
            ASSERT_TRUE(stepUntil([&] { return !ann.table().getPlayer(benSeat)->mIsAI; }));
            ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
            EXPECT_FALSE(ann.traced("takeover"));
            expectTracesAgree(true);
        } else {
            ASSERT_FALSE(dialogs.empty());
            EXPECT_EQ(dialogs.front()["title"], LEFT_TABLE_TEXT.title);
            EXPECT_EQ(dialogs.front()["message"], LEFT_TABLE_TEXT.message);
            EXPECT_FALSE(ben.net().isConnected());
            ASSERT_TRUE(stepUntil([&] { return ann.traced("takeover"); }));
            ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("results"); }));
        }
        EXPECT_EQ(ann.table().mModelDisagreements, 0);
        EXPECT_EQ(ben.table().mModelDisagreements, 0);
    }
}

// Ben comes back from the background while the computer plays his seat. From which move
// he plays again is the master client's to say: his own table keeps the computer on the
// seat until Ann's "handBackSeat", as every other table does, so no table can take his
// move and the computer's in one turn.
TEST_F(OnlineTableTest, BackFromTheBackgroundTheSeatWaitsForTheMasterClientToHandItBack) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_NO_FATAL_FAILURE(sendBenAwayInAnnsTurn(ann, ben));
    const int benSeat = ben.local()->mID;
    ben.app().headless()->pause(false);
    ben.app().step();
    // Ann has not read his return yet.
    EXPECT_TRUE(ben.table().getPlayer(benSeat)->mIsAI);
    EXPECT_FALSE(ben.traced("seatBack"));
    ASSERT_TRUE(stepUntil([&] { return ben.traced("seatBack"); }));
    EXPECT_TRUE(ann.traced("seatBack"));
    EXPECT_FALSE(ben.table().getPlayer(benSeat)->mIsAI);
    EXPECT_FALSE(ann.table().getPlayer(benSeat)->mIsAI);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectTracesAgree(true);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
    EXPECT_EQ(ben.table().mModelDisagreements, 0);
}

// Cleo joins Ann's room while it still waits for players: a shoe order that reaches her
// before any seating (she joined between the master's "onPlayersFound" and its order)
// deals nothing on her table; the seating that follows deals once.
TEST_F(OnlineTableTest, AShoeOrderBeforeTheSeatingDealsNothing) {
    OnlineClient& ann = join("Ann", 4);
    OnlineClient& cleo = join("Cleo", 4);
    std::vector<int> order(106);
    for (int i = 0; i < 106; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    const EncodedMessage encoded = encodeTableMessage(SetCardIndices{order});
    ann.net().roomClient().call(rooms::CallTargets::Others, encoded.name, encoded.args);
    ASSERT_TRUE(stepUntil([&] { return cleo.traced("deal") || cleo.logged("not seated at ignored"); },
                          std::chrono::seconds(30)));
    EXPECT_FALSE(cleo.traced("deal"));
    ASSERT_TRUE(stepUntil([&] { return cleo.traced("turn"); }));
    EXPECT_EQ(cleo.trace("deal").size(), 52u);
    EXPECT_EQ(cleo.trace("open").size(), 1u);
    EXPECT_EQ(cleo.table().mModelDisagreements, 0);
}

// Ben shows with a hand that is no show: with two people at the table the game ends for
// both at once, Ben charged 80 and Ann the winner, and both tables show the same results.
TEST_F(OnlineTableTest, AWrongShowWithTwoPeopleEndsTheGameForBothAlike) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2, false); // Ben's moves are made by hand below
    ASSERT_NO_FATAL_FAILURE(showInItsNextTurn(ben));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    for (OnlineClient* client : {&ann, &ben}) {
        const json results = client->trace("results").at(0);
        EXPECT_EQ(results["winner"], ann.local()->mID);
        EXPECT_EQ(results["points"][std::to_string(ben.local()->mID)], 80);
        EXPECT_EQ(client->table().mModelDisagreements, 0);
    }
    // The shower is told by a hint and stays at the table for the results and the next
    // game: no dialog whose only way out is the title.
    EXPECT_TRUE(ben.trace("dialog").empty());
    bool hinted = false;
    for (const json& hint : ben.trace("hint")) {
        hinted = hinted || hint["text"] == std::string(TableTexts::WRONG_SHOW_HINT) + "80";
    }
    EXPECT_TRUE(hinted);
    expectTracesAgree(true);
    ASSERT_TRUE(stepUntil([&] { return ann.trace("seated").size() == 2 && ben.trace("seated").size() == 2; }));
    EXPECT_EQ(ann.net().roomClient().room().name, ben.net().roomClient().room().name);
}

// Ann is the last person at a random table (Ben's app went away, his seat is played by the
// computer) and shows wrongly: the computer seat declares for itself and the results follow
// without anyone else to judge the show: Ben's seat wins, Ann pays 80.
TEST_F(OnlineTableTest, AWrongShowOfTheLastPersonAtTheTableStillEndsWithResults) {
    OnlineClient& ann = join("Ann", 2, false); // Ann's moves are made by hand below
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ben.traced("turn"); }));
    const int benSeat = ben.local()->mID;
    mClients[slotOf(ben)].reset();
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("takeover"); }));
    ASSERT_NO_FATAL_FAILURE(showInItsNextTurn(ann));
    ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("results"); }));
    const json results = ann.trace("results").at(0);
    EXPECT_EQ(results["winner"], benSeat);
    EXPECT_EQ(results["points"][std::to_string(ann.local()->mID)], 80);
    const std::vector<json> declarations = ann.trace("declare");
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[1]["seat"], benSeat);
    EXPECT_EQ(ann.table().mModelDisagreements, 0);
}

// A wrong first show at a table of three people: the shower sees "WRONG SHOW", sends its
// melds, hands the master client's role on first when it holds it, and leaves the room a
// second later; the other two see the seat leave ("wrongshow"), take it off the table with
// 80 points and play the game out alike.
TEST_F(OnlineTableTest, AWrongShowWithThreePeopleRemovesTheShowerAndTheOthersPlayOn) {
    for (const bool showerIsMaster : {true, false}) {
        SCOPED_TRACE(showerIsMaster ? "the master client shows" : "another person shows");
        mClients.clear();
        // The shower's moves are made by hand below.
        OnlineClient& ann = join("Ann", 3, !showerIsMaster);
        OnlineClient& ben = join("Ben", 3, showerIsMaster);
        OnlineClient& cleo = join("Cleo", 3);
        OnlineClient& shower = showerIsMaster ? ann : ben;
        const std::vector<OnlineClient*> others =
            showerIsMaster ? std::vector{&ben, &cleo} : std::vector{&ann, &cleo};
        ASSERT_NO_FATAL_FAILURE(showInItsNextTurn(shower));
        const int seat = shower.local()->mID;
        const std::vector<json> dialogs = shower.trace("dialog");
        ASSERT_FALSE(dialogs.empty());
        ASSERT_EQ(dialogs.front()["title"], TableTexts::WRONG_SHOW_TITLE) << "the show was meant to be wrong";
        // Only the shower's clock runs until it has gone: a second after its show.
        const double shown = shower.app().clock().time();
        ASSERT_TRUE(stepOnly({&shower}, [&] { return !shower.net().isConnected(); }));
        EXPECT_GT(shower.app().clock().time() - shown, 0.99);
        mClients[slotOf(shower)].reset();

        ASSERT_TRUE(stepEachUntil([](OnlineClient& client) { return client.traced("results"); }));
        for (OnlineClient* client : others) {
            SCOPED_TRACE(client->app().name());
            const std::vector<json> left = client->trace("left");
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0]["seat"], seat);
            EXPECT_EQ(left[0]["reason"], "wrongshow");
            const std::vector<json> hints = client->trace("hint");
            EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](const json& hint) {
                return hint["text"].get<std::string>().ends_with(TableTexts::REMOVED_AFTER_WRONG_SHOW);
            }));
            EXPECT_GT(client->trace("turn").size(), 2u) << "play went on";
            const json results = client->trace("results").at(0);
            EXPECT_NE(results["winner"], seat);
            EXPECT_EQ(results["points"][std::to_string(seat)], 80);
            EXPECT_EQ(client->table().mModelDisagreements, 0);
            if (showerIsMaster) {
                // The role was handed on before the shower left, not chosen by the service.
                EXPECT_LT(client->loggedAt("the master client is now actor"),
                          client->loggedAt("actor " + std::to_string(seat) + " left the room"));
            }
        }
        expectTracesAgree(true);
    }
}

// The back key over the online dialogs that come later: the creator's share-code dialog,
// a rematch request, and the info dialog of a random table whose service cannot be
// reached. Each closes with the dim layer and the table is left.
TEST_F(OnlineTableTest, TheBackKeyOverTheOnlineDialogsClosesThemAndLeavesTheTable) {
    struct Case {
        const char* name;
        std::function<Dialog&()> open;
    };
    const Case cases[] = {
        {"share code", [this]() -> Dialog& {
             OnlineClient& ann = privateClient("Ann", 2);
             ann.table().mDialogs.mPrivateTableDialog->onCreateRoom();
             createTable(ann, 2);
             return *ann.table().mDialogs.mShareDialog;
         }},
        {"rematch request", [this]() -> Dialog& {
             OnlineClient& ann = privateClient("Ann", 2);
             ann.table().mDialogs.mPrivateTableDialog->hide();
             ann.table().showRematchRequest(99);
             return *ann.table().mDialogs.mRematchRequestDialog;
         }},
        {"no network", [this]() -> Dialog& {
             mClients.push_back(std::make_unique<OnlineClient>("Ann", 1, 2, 7, true)); // port 1: nobody
             OnlineClient& ann = *mClients.back();
             EXPECT_TRUE(stepUntil([&] { return ann.traced("dialog"); }, std::chrono::seconds(30)));
             return *ann.table().mDialogs.mInfoDialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mClients.clear();
        Dialog& dialog = c.open();
        ASSERT_TRUE(dialog.isShowing);
        OnlineClient& ann = *mClients.back();
        ann.app().headless()->backKey();
        ann.app().step();
        EXPECT_FALSE(dialog.isShowing);
        EXPECT_FALSE(ann.table().mDialogBG->activeSelf());
        // It leaves for the title a quarter of a second later.
        EXPECT_TRUE(stepUntil([&] { return ann.logged("no title scene to return to"); },
                              std::chrono::seconds(30), &ann));
    }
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

// Friends without names of their own keep the name made up for them through the games of
// the room, on every client.
TEST_F(OnlineTableTest, AFriendKeepsTheirNameThroughTheGamesOfTheRoom) {
    OnlineClient& ann = privateClient("Ann", 2);
    const std::string code = createTable(ann, 2);
    OnlineClient& ben = privateClient("Ben", 2);
    joinByCode(ben, code);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    const auto otherName = [](OnlineClient& client) {
        for (const auto& seat : client.table().mPlayers) {
            if (!seat->mNetPlayer.mIsLocal) {
                return seat->mName;
            }
        }
        return std::string();
    };
    const std::string bensName = otherName(ann);
    const std::string annsName = otherName(ben);
    ASSERT_FALSE(bensName.empty());
    ASSERT_FALSE(annsName.empty());

    ann.table().sendRematchRequest();
    RematchRequestDialog& question = *ben.table().mDialogs.mRematchRequestDialog;
    ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
    question.onRematchAccepted();
    ASSERT_TRUE(stepUntil([&] { return ann.trace("seated").size() == 2 && ben.trace("seated").size() == 2; }));
    ASSERT_TRUE(stepUntil([&] { return ann.trace("deal").size() > 26 && ben.trace("deal").size() > 26; }));
    // The seats of the new game are named once their profiles are set, a little after the deal.
    ASSERT_TRUE(stepUntil([&] { return otherName(ann) != "You" && otherName(ben) != "You"; }));
    EXPECT_EQ(otherName(ann), bensName) << "Ben got a new name for the second game";
    EXPECT_EQ(otherName(ben), annsName) << "Ann got a new name for the second game";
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

// Ben's app goes to the background for a moment and comes back: his seat counts among the
// clients that acknowledge again, so were he to become master client he would wait for
// every acknowledgement.
TEST_F(OnlineTableTest, APersonBackFromTheBackgroundCountsAmongTheAcknowledgersAgain) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("turn") && ben.traced("turn"); }));
    EXPECT_EQ(ben.net().getAckReqdCount(), 2);
    ben.app().headless()->pause(true);
    const double away = ben.app().clock().time();
    ASSERT_TRUE(stepUntil([&] { return ben.app().clock().time() > away + 1.0; }));
    EXPECT_EQ(ben.net().getAckReqdCount(), 1);
    ben.app().headless()->pause(false);
    ASSERT_TRUE(stepUntil([&] { return ben.app().clock().time() > away + 2.0; }));
    EXPECT_FALSE(ben.local()->mPaused);
    EXPECT_EQ(ben.net().getAckReqdCount(), 2);
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectTracesAgree(true);
}

// The connection ends once the game is over (the room service goes away): nothing is
// left to lose, so no "No Network" covers the results.
TEST_F(OnlineTableTest, LosingTheConnectionAfterTheResultsShowsNoDialog) {
    OnlineClient& ann = join("Ann", 2);
    OnlineClient& ben = join("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return resultTableOpen(ann) && resultTableOpen(ben); }));
    mServer.stop();
    ASSERT_TRUE(stepUntil([&] { return !ann.net().isConnected() && !ben.net().isConnected(); }));
    for (OnlineClient* client : {&ann, &ben}) {
        for (const json& dialog : client->trace("dialog")) {
            EXPECT_NE(dialog["title"], "No Network") << dialog.dump();
        }
    }
}

} // namespace
} // namespace velmora::testing
