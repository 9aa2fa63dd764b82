// The result screen in virtual time: opening with the seats (order, texts, the credit of
// a local winner), the cards of each row, the next-game controls per mode, the countdown
// and closing.
#include "UiTestSupport.h"

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "profile/GameContext.h"
#include "core/GameMode.h"
#include "ui/ResultScreen.h"
#include "ui/ResultSeat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::FakeTable;

// Runs a ResultScreen component in an engine::App against a FakeTable that records the calls it
// gets in mCalls. ResultScene builds the objects the screen needs and wires them to it. A test
// adds seats and cards, puts the round's outcome into the shared GameContext with finishGame(),
// then opens the screen with setPlayers() and, where the next game matters, calls prepareTable().
// Time moves only through app.step() and app.runFor(), so the twenty-second countdown needs no
// real waiting. Results are read back from the row objects, the screen's fields and the order of
// entries in mCalls.
engine::SceneObject& labelled(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& child = parent.createChild(name);
    child.addComponent<engine::TextLabel>();
    return child;
}

// A row as the scene makes it, inactive until the screen shows it.
engine::SceneObject& makeRow(engine::SceneObject& parent) {
    // The child names form the paths that the tests look up, such as "chipsInfo/chips", so
    // renaming one here means changing those lookups too.
    engine::SceneObject& row = parent.createChild("row");
    row.setActive(false);
    // This and winnerPlate start switched off, so finding them active in the first row shows that
    // the screen turned them on for the winner.
    row.createChild("winnerBg").setActive(false);
    engine::SceneObject& local = row.createChild("localPlayer");
    local.createChild("profileMask").createChild("profile").addComponent<engine::Image>();
    labelled(local.createChild("namebg"), "name");
    labelled(row, "points");
    engine::SceneObject& chipsInfo = row.createChild("chipsInfo");
    chipsInfo.createChild("winnerPlate").setActive(false);
    labelled(chipsInfo, "chips");
    row.createChild("cardsTarget");
    return row;
}

// The path must lead to a child that carries a TextLabel, because both lookup results are
// dereferenced directly.
std::string textAt(const engine::SceneObject& row, const char* path) {
    return row.find(path)->getComponent<engine::TextLabel>()->mText;
}

// The fixture owns the app, seats and cards. The raw pointers below refer to objects and
// components that live in the app's scene, so they are borrowed and must not be deleted.
struct ResultScene {
    ResultScene() {
        engine::SceneObject& canvas = app.createObject("canvas");
        panel = &canvas.createChild("resultScreen");
        panel->setActive(false);
        view = &panel->createChild("playersView");
        rematch = &canvas.createChild("rematch");
        playAgain = &canvas.createChild("playAgain");
        // object() leads from the label back to the object carrying it, so countdownLine is the
        // text's own object and its active flag tells whether the line is visible.
        countdownLine = &labelled(canvas, "newGameText").getComponent<engine::TextLabel>()->object();
        countdownLine->setActive(false);
        table_ = &app.createObject("table");

        engine::SceneObject& controller = app.createObject("GameManager");
        table = &controller.addComponent<FakeTable>();
        screen = &controller.addComponent<ResultScreen>();
        // The references are assigned before the first step, so the screen already has them when
        // its first frame runs.
        screen->mResultScreen = *panel;
        screen->mPlayersView = *view;
        screen->mRowPrefab = makeRow;
        screen->mRematchButton = *rematch;
        screen->mPlayAgainBtn = *playAgain;
        screen->mNewGameText = countdownLine->getComponent<engine::TextLabel>();
        app.step();
    }

    // Seats are kept by pointer so a reference handed out stays valid as more are added.
    ResultSeat& addSeat(int id, const char* name, bool local, int points) {
        auto seat = std::make_unique<ResultSeat>();
        seat->mID = id;
        seat->mName = name;
        seat->mIsLocal = local;
        seat->mRoundPoints = points;
        // The picture number is one above the id: seat 4 gets "avatar5", which a later test
        // expects in its row.
        seat->mPicture = "avatar" + std::to_string(id + 1);
        seats.push_back(std::move(seat));
        return *seats.back();
    }

    // Copies the seats as they are at the moment of the call. Chips, melds or a dropped flag set
    // on a seat afterwards do not reach a list made earlier, so finish the seats first. The melds
    // in the copies still point at the cards owned by this fixture.
    std::vector<ResultSeat> seatList() const {
        std::vector<ResultSeat> list;
        for (const auto& seat : seats) {
            list.push_back(*seat);
        }
        return list;
    }

    // A card object of the table, with the children the result rows touch.
    Card& addCard(FaceCards face, CardSymbols suit) {
        auto card = std::make_unique<Card>();
        // The identity has to be set before toString() is used to name the card's object.
        setCardIdentity(*card, face, suit, 0);
        engine::SceneObject& object = app.createObject(card->toString(), table_);
        // Full scale and a 30 degree tilt differ from what a laid-out card must have, 0.6 and no
        // rotation, so the layout test can tell that the screen changed both.
        object.setLocalScale({1, 1, 1});
        object.setLocalEulerAngles({0, 0, 30});
        engine::SceneObject& faceSide = object.createChild("cardFace");
        faceSide.createChild("colorTint");
        faceSide.createChild("jokerIcon").setActive(false);
        // The map is keyed by the card's address. Holding cards by unique_ptr keeps that address
        // the same when the vector grows.
        table->mCardObjects[card.get()] = object;
        cards.push_back(std::move(card));
        return *cards.back();
    }

    GameContext& context() { return app.context<GameContext>(); }

    // Only writes the outcome into the shared context; nothing on the screen changes yet. Call it
    // before setPlayers(), which is given the seats but not the winner or the winnings.
    void finishGame(int winner, int winnings, GameMode mode = GameMode::OFFLINE) {
        context().mRoundWinner = winner;
        context().mRoundWinnings = winnings;
        context().mGameMode = mode;
    }

    // at() throws for a row that was not made, so a wrong index fails the test instead of reading
    // past the end.
    engine::SceneObject& row(std::size_t index) const { return *screen->mPlayerRows.at(index).get(); }

    engine::App app;
    std::vector<std::unique_ptr<ResultSeat>> seats;
    std::vector<std::unique_ptr<Card>> cards;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* view = nullptr;
    engine::SceneObject* rematch = nullptr;
    engine::SceneObject* playAgain = nullptr;
    engine::SceneObject* countdownLine = nullptr;
    // The scene object that card objects are first placed under, while `table` is the FakeTable
    // component on the GameManager object.
    engine::SceneObject* table_ = nullptr;
    FakeTable* table = nullptr;
    ResultScreen* screen = nullptr;
};

TEST(ResultScreenTest, ALocalWinnerIsListedFirstAndCreditedOnce) {
    ResultScene scene;
    scene.addSeat(1, "You", true, 0).mChips = 1000;
    scene.addSeat(2, "Lily", false, 12);
    scene.addSeat(3, "Thomas", false, 30);
    scene.finishGame(1, 42);

    scene.screen->setPlayers(scene.seatList());

    EXPECT_TRUE(scene.screen->isShowing);
    EXPECT_TRUE(scene.panel->activeSelf());
    // The credit is the old balance plus the winnings, 1000 + 42 = 1042, and it is saved after the
    // ads are hidden.
    EXPECT_THAT(scene.table->mCalls, ElementsAre("hideAds", "saveLocalChips 1042"));
    ASSERT_EQ(scene.screen->mPlayerRows.size(), 3u);
    EXPECT_EQ(textAt(scene.row(0), "localPlayer/namebg/name"), "You");
    EXPECT_EQ(textAt(scene.row(0), "chipsInfo/chips"), "+$42");
    EXPECT_EQ(scene.row(0).find("chipsInfo/chips")->getComponent<engine::TextLabel>()->mColor,
              (engine::Color{79, 14, 14, 255}));
    EXPECT_TRUE(scene.row(0).find("winnerBg")->activeSelf());
    EXPECT_TRUE(scene.row(0).find("chipsInfo/winnerPlate")->activeSelf());
    EXPECT_FALSE(scene.row(1).find("chipsInfo/winnerPlate")->activeSelf());
    EXPECT_EQ(textAt(scene.row(1), "chipsInfo/chips"), "-$12");
    EXPECT_EQ(textAt(scene.row(2), "chipsInfo/chips"), "-$30");
    EXPECT_FALSE(scene.row(2).find("winnerBg")->activeSelf());
    EXPECT_EQ(scene.row(2).find("chipsInfo/chips")->getComponent<engine::TextLabel>()->mColor,
              (engine::Color{255, 255, 255, 255}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(scene.row(i).activeSelf());
        EXPECT_EQ(scene.row(i).parent(), scene.view);
    }

    scene.table->mCalls.clear();
    // A second call on an open screen records nothing at all, not even hideAds, and the rows stay
    // at three instead of doubling.
    scene.screen->setPlayers(scene.seatList()); // the table never does; still no second credit
    EXPECT_THAT(scene.table->mCalls, IsEmpty());
    EXPECT_EQ(scene.screen->mPlayerRows.size(), 3u);
}

TEST(ResultScreenTest, AWinNearTheLargestBalanceStopsThere) {
    ResultScene scene;
    ResultSeat& local = scene.addSeat(1, "You", true, 0);
    // Ten below the maximum plus winnings of 42 would overflow a signed 64-bit integer, so the sum
    // has to stop at the maximum.
    local.mChips = std::numeric_limits<std::int64_t>::max() - 10;
    scene.addSeat(2, "Lily", false, 42);
    scene.finishGame(1, 42);
    scene.screen->setPlayers(scene.seatList());
    EXPECT_THAT(scene.table->mCalls,
                ElementsAre("hideAds", "saveLocalChips " +
                                           std::to_string(std::numeric_limits<std::int64_t>::max())));
}

TEST(ResultScreenTest, AComputerWinnerComesFirstThenTheLocalSeat) {
    ResultScene scene;
    scene.addSeat(1, "You", true, 25).mChips = 1000;
    scene.addSeat(2, "A profile name of twenty", false, 40);
    scene.addSeat(3, "Thomas", false, 0);
    scene.addSeat(4, "Robert", false, 12).mDropped = true;
    scene.finishGame(3, 77);

    scene.screen->setPlayers(scene.seatList());

    EXPECT_THAT(scene.table->mCalls, ElementsAre("hideAds")) << "only a local winner is credited here";
    std::vector<int> order;
    for (const ResultSeat& seat : scene.screen->mPlayers) {
        order.push_back(seat.mID);
    }
    // Winner 3 comes first, then local seat 1, then 2 and 4 in table order. The rows follow the
    // same order, so the row index is a position in mPlayers and not a seat id.
    EXPECT_THAT(order, ElementsAre(3, 1, 2, 4));
    EXPECT_EQ(textAt(scene.row(0), "localPlayer/namebg/name"), "Thomas");
    // The label named "points" does not show the round points: this seat has 0 of them, and the
    // row reads 3, the same as its id.
    EXPECT_EQ(textAt(scene.row(0), "points"), "3");
    EXPECT_EQ(textAt(scene.row(0), "chipsInfo/chips"), "+$77");
    EXPECT_EQ(textAt(scene.row(1), "localPlayer/namebg/name"), "You");
    EXPECT_EQ(textAt(scene.row(1), "chipsInfo/chips"), "-$25");
    EXPECT_EQ(textAt(scene.row(2), "localPlayer/namebg/name"), "A profile name...");
    EXPECT_EQ(textAt(scene.row(3), "chipsInfo/chips"), "-$80") << "a removed seat pays 80";
    EXPECT_EQ(scene.row(3).find("localPlayer/profileMask/profile")
                  ->getComponent<engine::Image>()
                  ->mSprite,
              "avatar5");
}

TEST(ResultScreenTest, WithoutALocalSeatNobodyIsCreditedOrCalledYou) {
    ResultScene scene;
    // This seat's own name is "You", so the row's text cannot show whether it counts as local. The
    // absent saveLocalChips call does.
    scene.addSeat(1, "You", false, 0).mChips = 500;
    scene.addSeat(2, "Lily", false, 20);
    scene.finishGame(1, 20);
    scene.screen->setPlayers(scene.seatList());
    EXPECT_EQ(textAt(scene.row(0), "localPlayer/namebg/name"), "You") << "its own name";
    EXPECT_EQ(textAt(scene.row(1), "localPlayer/namebg/name"), "Lily");
    EXPECT_THAT(scene.table->mCalls, ElementsAre("hideAds"));
}

TEST(ResultScreenTest, DeclaredCardsAreLaidOutFaceUpInTheirRow) {
    ResultScene scene;
    ResultSeat& winner = scene.addSeat(1, "You", true, 0);
    scene.addSeat(2, "Lily", false, 10);
    Card& joker = scene.addCard(FaceCards::Seven, CardSymbols::Club);
    // The table's joker is the seven of clubs, which makes the seven of spades below a wild card
    // by its rank. It is the one laid card whose jokerIcon must be on.
    scene.table->mJoker = &joker;
    Card& a = scene.addCard(FaceCards::Two, CardSymbols::Heart);
    Card& b = scene.addCard(FaceCards::Three, CardSymbols::Heart);
    Card& wild = scene.addCard(FaceCards::Seven, CardSymbols::Spade);
    Card& c = scene.addCard(FaceCards::King, CardSymbols::Diamond);
    winner.mPlayerMelds.push_back(Meld(CardList{&a, &b, &wild}));
    winner.mPlayerMelds.push_back(Meld(CardList{&c}));
    scene.finishGame(1, 10);

    scene.screen->setPlayers(scene.seatList());

    engine::SceneObject* target = scene.row(0).find("cardsTarget");
    // Asserted rather than expected, because the loop below reads four children by index.
    ASSERT_EQ(target->childCount(), 4u);
    const float xs[] = {40.0f, 80.0f, 120.0f, 232.0f};
    Card* laid[] = {&a, &b, &wild, &c};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::SceneObject& object = target->child(i);
        EXPECT_EQ(object.localPosition(), (engine::Vector3{xs[i], -40.0f, 0.0f}));
        EXPECT_EQ(object.localScale(), (engine::Vector3{0.6f, 0.6f, 0.6f}));
        EXPECT_EQ(object.localEulerAngles(), (engine::Vector3{}));
        EXPECT_TRUE(object.activeSelf());
        EXPECT_FALSE(object.find("cardFace/colorTint")->activeSelf());
        EXPECT_EQ(object.find("cardFace/jokerIcon")->activeSelf(), laid[i] == &wild);
    }
    // The credit comes before the cards are touched, and each card is turned and settled before
    // the next one starts. The balance was 0, so the saved value equals the winnings of 10. Names
    // are suit and rank, with the king as 13.
    EXPECT_THAT(scene.table->mCalls,
                ElementsAre("hideAds", "saveLocalChips 10", "turnFaceUp H2, 0", "settleCard H2, 0",
                            "turnFaceUp H3, 0", "settleCard H3, 0", "turnFaceUp S7, 0",
                            "settleCard S7, 0", "turnFaceUp D13, 0", "settleCard D13, 0"));
    EXPECT_FALSE(scene.context().mCardsSelectable) << "unselectable again afterwards";
    // A seat without melds still gets a row, with nothing in its card area.
    EXPECT_EQ(scene.row(1).find("cardsTarget")->childCount(), 0u);
}

TEST(ResultScreenTest, NextGameControlsFollowTheMode) {
    struct Case {
        GameMode mode;
        bool rematch;
        bool playAgain;
        bool countdown;
    };
    for (const Case& c : {Case{GameMode::OFFLINE, false, true, false},
                          Case{GameMode::PRIVATE_TABLE, true, false, false},
                          Case{GameMode::MULTIPLAYER, false, false, true},
                          Case{GameMode::FAKE_MULTIPLAYER, false, false, true}}) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
        // A new scene for each mode keeps the controls set by one case from leaking into the next.
        // setPlayers() is not called, so the mode passed to prepareTable() is enough to choose the
        // controls.
        ResultScene scene;
        scene.screen->prepareTable(c.mode);
        EXPECT_EQ(scene.rematch->activeSelf(), c.rematch);
        EXPECT_EQ(scene.playAgain->activeSelf(), c.playAgain);
        EXPECT_EQ(scene.countdownLine->activeSelf(), c.countdown);
        EXPECT_EQ(scene.screen->isCountingDown(), c.countdown);
    }
}

TEST(ResultScreenTest, TheCountdownStartsTheNextBotGameTwentySecondsLater) {
    ResultScene scene;
    scene.addSeat(1, "You", true, 0);
    scene.addSeat(2, "Lily", false, 5);
    // Seat 2 wins, so the local seat gets no credit.
    scene.finishGame(2, 5, GameMode::FAKE_MULTIPLAYER);
    scene.screen->setPlayers(scene.seatList());
    scene.screen->prepareTable(GameMode::FAKE_MULTIPLAYER);
    const std::string line = "<color=\"white\"> NEW GAME BEGINS IN </color>";
    auto shown = [&] { return scene.countdownLine->getComponent<engine::TextLabel>()->mText; };
    // The full twenty is shown as soon as prepareTable() returns, before any time has passed.
    EXPECT_EQ(shown(), line + "20");

    scene.app.runFor(1.0);
    EXPECT_EQ(shown(), line + "19");
    // After 19 seconds in total the line reads 1 and the screen is still open; the twentieth
    // second closes it and starts the game, so 0 is not a value the player waits on.
    scene.app.runFor(18.0);
    EXPECT_EQ(shown(), line + "1");
    EXPECT_TRUE(scene.screen->isShowing);
    scene.table->mCalls.clear();

    scene.app.runFor(1.0);
    EXPECT_FALSE(scene.screen->isShowing);
    // The screen closes first, which brings the ads back, and then asks for the rematch.
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds", "startRematch"));
    scene.app.runFor(30.0);
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds", "startRematch")) << "only once";
}

TEST(ResultScreenTest, OnlineOnlyTheMasterClientStartsTheRematch) {
    for (const GameMode mode : {GameMode::MULTIPLAYER, GameMode::PRIVATE_TABLE}) {
        for (const bool master : {true, false}) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
            ResultScene scene;
            scene.table->mMaster = master;
            // StartNewGame() takes no mode, and prepareTable() is not called here, so the mode has
            // to come from the context.
            scene.finishGame(1, 0, mode);
            scene.screen->StartNewGame();
            if (master) {
                // The screen was never opened, so closing it records no showAds and the rematch
                // call stands alone.
                EXPECT_THAT(scene.table->mCalls, ElementsAre("startRematch"));
            } else {
                EXPECT_THAT(scene.table->mCalls, IsEmpty());
            }
        }
    }
}

TEST(ResultScreenTest, PlayAgainOfflineResetsThenStartsTheNextGame) {
    ResultScene scene;
    scene.addSeat(1, "You", true, 0);
    scene.finishGame(1, 0);
    scene.screen->setPlayers(scene.seatList());
    scene.screen->prepareTable(GameMode::OFFLINE);
    scene.table->mCalls.clear();
    scene.screen->StartNewGame();
    // The order matters: the screen closes, the table's UI is reset, and the next game starts on
    // the cleared table. Offline play uses startNextGame where the online modes use startRematch.
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds", "resetUIForNextGame", "startNextGame"));
    EXPECT_FALSE(scene.screen->isShowing);
}

TEST(ResultScreenTest, AStoppedCountdownKeepsTheScreenOpen) {
    ResultScene scene;
    scene.addSeat(1, "You", true, 0);
    scene.finishGame(1, 0, GameMode::MULTIPLAYER);
    scene.screen->setPlayers(scene.seatList());
    scene.screen->prepareTable(GameMode::MULTIPLAYER);
    scene.app.runFor(5.0);
    scene.screen->stopCountdown();
    // Far longer than the 15 seconds that were left, so a countdown still running would have
    // closed the screen. Stopping freezes mCountDown at 20 - 5 = 15 rather than resetting it.
    scene.app.runFor(120.0);
    EXPECT_TRUE(scene.screen->isShowing);
    EXPECT_EQ(scene.screen->mCountDown, 15);
    // The local winner is saved even when the winnings are 0, so the call appears with an
    // unchanged balance.
    EXPECT_THAT(scene.table->mCalls, ElementsAre("hideAds", "saveLocalChips 0"));

    scene.screen->prepareTable(GameMode::MULTIPLAYER); // a new countdown starts afresh
    EXPECT_EQ(scene.screen->mCountDown, 20);
    EXPECT_FALSE(scene.screen->mStopCountdown);
    EXPECT_TRUE(scene.screen->isCountingDown());
}

TEST(ResultScreenTest, ClosingDropsTheRowsAndHandsTheCardsBack) {
    ResultScene scene;
    ResultSeat& winner = scene.addSeat(1, "You", true, 0);
    scene.addSeat(2, "Lily", false, 10);
    Card& card = scene.addCard(FaceCards::Ace, CardSymbols::Spade);
    winner.mPlayerMelds.push_back(Meld(CardList{&card}));
    scene.finishGame(1, 10, GameMode::FAKE_MULTIPLAYER);
    scene.screen->setPlayers(scene.seatList());
    scene.screen->prepareTable(GameMode::FAKE_MULTIPLAYER);
    // The handle is kept from before closing because hide() empties mPlayerRows. It turns false
    // once its object is gone, which a plain pointer could not show.
    const engine::ObjectHandle firstRow = scene.screen->mPlayerRows[0];
    scene.table->mCalls.clear();

    scene.screen->hide();
    EXPECT_FALSE(scene.screen->isShowing);
    EXPECT_FALSE(scene.panel->activeSelf());
    EXPECT_FALSE(scene.screen->isCountingDown()) << "a closed screen starts no game";
    EXPECT_TRUE(scene.screen->mPlayerRows.empty());
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds"));
    // The rows are checked as gone after one more frame, not straight after hide().
    scene.app.step();
    EXPECT_FALSE(firstRow) << "rows live only while the screen is open";
    EXPECT_EQ(scene.view->childCount(), 0u);
    engine::SceneObject* cardObject = scene.table->cardObject(card);
    ASSERT_NE(cardObject, nullptr) << "the table's card survives";
    // The card's object had been moved into the row's card area. Closing moves it to the panel,
    // out of the row that is being destroyed, so the table can use it again.
    EXPECT_EQ(cardObject->parent(), scene.panel);

    scene.screen->hide(); // closed already: only the flag
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds"));
    // Longer than the whole twenty-second countdown, so one left running would have added
    // startRematch to the calls.
    scene.app.runFor(25.0);
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds"));
}

} // namespace
} // namespace velmora
