// The game scene on a headless app for scenario tests: a temporary data folder, a trace
// kept in memory, a shoe the test can stack, and pointer gestures at card positions.
#pragma once

#include "cards/CardNotation.h"
#include "cards/ShoeString.h"
#include "engine/App.h"
#include "engine/Preferences.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "table/CardHolder.h"
#include "table/CardView.h"
#include "table/GameManager.h"
#include "table/TraceWriter.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {

// Hands for show scenarios: VALID_HAND makes a valid show with a drawn Qc (stack the shoe
// with {"Qs", "8d", "Qc"} after the hands); the loose hands hold no meld worth showing.
inline const std::vector<std::string> VALID_HAND = {"Ah", "2h", "3h", "4s", "5s", "6s", "7s",
                                                    "9c", "9d", "9h", "Kc", "Kd", "Ks"};
// Its groups, in the order a person makes them.
inline const std::vector<std::vector<std::string>> VALID_HAND_MELDS = {
    {"Ah", "2h", "3h"}, {"4s", "5s", "6s", "7s"}, {"9c", "9d", "9h"}, {"Kc", "Kd", "Ks"}};
inline const std::vector<std::string> LOOSE_A = {"2c", "4c", "6c", "8c", "10c", "Qd", "2d",
                                                 "4d", "6d", "10d", "Jd", "3s", "Js"};
inline const std::vector<std::string> LOOSE_B = {"3c", "5c", "7c", "Jc", "3d", "5d", "7d",
                                                 "5h", "7h", "Jh", "2s", "10s", "Qh"};
inline const std::vector<std::string> LOOSE_C = {"2c:1", "5c:1", "8c:1", "Jc:1", "3d:1", "6d:1", "9d:1",
                                                 "Qd:1", "4h:1", "7h:1", "10h:1", "Kh:1", "6s:1"};

// The player's card written as `text` (notation), or null.
inline Card* held(TablePlayer& player, const std::string& text) {
    const std::string wanted = toNotation(*parseCardNotation(text).card);
    for (Card* card : player.mCards) {
        if (toNotation(*card) == wanted) {
            return card;
        }
    }
    return nullptr;
}

struct TraceLine {
    double t = 0.0;
    nlohmann::json json;
};

class TableScenario {
public:
    // Seats, the seed of the shoe and the computers' delays, and preferences to store
    // before the table starts (key, text value).
    explicit TableScenario(int seats = 4, std::uint64_t seed = 1,
                           const std::function<void(engine::Preferences&)>& preferences = {}) {
        mApp.setDataFolder(mFolder.path());
        mApp.log().setEnabled(false);
        mApp.random().seed(seed);
        if (preferences) {
            preferences(mApp.preferences());
            mApp.preferences().flush();
        }
        GameContext& shared = mApp.context<GameContext>();
        shared.mGameMode = GameMode::OFFLINE;
        shared.mTotalPlayers = seats;
        shared.mStartingLineup = seats;
        scenes::registerGameScene4P(mApp);
        mApp.loadScene(scenes::GAME_SCENE);
        mApp.step(); // the scene is built; the table starts in the next frame
        mTable = GameManager::instance(mApp);
        mTable->mRandomGen.seed(seed + 17);
        mTable->mTrace = &mTraceWriter;
        mApp.step();
    }

    engine::App& app() { return mApp; }
    GameManager& table() { return *mTable; }
    GameContext& shared() { return mApp.context<GameContext>(); }
    engine::HeadlessBackend& backend() { return *mApp.headless(); }
    TablePlayer& local() { return *mTable->getLocalPlayer(); }
    TablePlayer& seat(int id) { return *mTable->getPlayer(id); }

    // Replaces the shoe before the deal: `front` in deal order (seat 1, 2, ... per pass,
    // then the open card, the joker card, the stock's cards), then every other card in
    // creation order.
    void stackShoe(const std::vector<std::string>& front) {
        Deck& deck = *mTable->mCardsDeck;
        std::vector<std::string> order;
        std::vector<std::string> rest = deck.mDeck;
        for (const std::string& text : front) {
            const CardParseResult parsed = parseCardNotation(text);
            EXPECT_TRUE(parsed) << text;
            const std::string shoe = toShoeString(*parsed.card);
            order.push_back(shoe);
            auto found = std::find(rest.begin(), rest.end(), shoe);
            EXPECT_NE(found, rest.end()) << text << " used twice";
            if (found != rest.end()) {
                rest.erase(found);
            }
        }
        order.insert(order.end(), rest.begin(), rest.end());
        deck.mDeck = order;
        deck.mDeckTopPtr = 0;
    }

    // The deal order for given hands (seat 1 first), then the open card, joker, stock.
    static std::vector<std::string> dealOrder(const std::vector<std::vector<std::string>>& hands,
                                              const std::vector<std::string>& after) {
        std::vector<std::string> order;
        for (std::size_t pass = 0; pass < 13; ++pass) {
            for (const auto& hand : hands) {
                order.push_back(hand.at(pass));
            }
        }
        order.insert(order.end(), after.begin(), after.end());
        return order;
    }

    // Steps until the local seat's first turn is given.
    void dealAndWaitForLocalTurn() {
        ASSERT_TRUE(mApp.runUntil(
            [this] {
                return !mTable->mPlayers.empty() && mTable->holdsTurn(local().mID) &&
                       !mTable->dealing();
            },
            10.0));
    }
    bool runUntil(const std::function<bool()>& predicate, double timeout) {
        return mApp.runUntil(predicate, timeout);
    }
    void runFor(double seconds) { mApp.runFor(seconds); }

    // Pointer gestures on the headless backend, delivered in the next frame.
    static engine::Vector2 point(const engine::SceneObject& object, float dx = 0.0f) {
        const engine::Vector3 at = object.position();
        return {at.x + dx, at.y};
    }
    engine::Vector2 cardPoint(const Card* card) const {
        // The left part of a hand card stays visible under its right neighbour.
        const engine::SceneObject& object = *objectOf(card);
        return point(object, holderOf(*card).mIsPlayerCard ? -45.0f : 0.0f);
    }
    engine::Vector2 handPoint(int slot) const {
        const engine::Vector3 at = mTable->mPlayerTarget->position() + mTable->handSlot(slot);
        return {at.x, at.y};
    }
    engine::Vector2 outsideHand() const { return point(*mTable->mDiscardArea); }
    void drag(engine::Vector2 from, engine::Vector2 to) {
        backend().drag(from, to, 6);
        mApp.step();
    }
    void tap(engine::Vector2 at) {
        backend().tap(at);
        mApp.step();
    }
    // Lets card flights and flips end.
    void settle() { runFor(0.8); }

    // Taps each of the local hand's cards in turn (selecting or unselecting it).
    void tapCards(const std::vector<std::string>& cards) {
        for (const std::string& text : cards) {
            Card* card = held(local(), text);
            ASSERT_NE(card, nullptr) << text;
            tap(cardPoint(card));
        }
    }
    void tapButton(const engine::ObjectHandle& button) {
        ASSERT_TRUE(button->activeInHierarchy());
        tap(point(*button));
    }
    // Waits for the local seat's first turn and drags the stock's card into the hand.
    void drawTheStockCard() {
        dealAndWaitForLocalTurn();
        runFor(0.2);
        drag(cardPoint(mTable->stockTop()), handPoint(13));
        settle();
    }
    // With VALID_HAND dealt to the local seat and the Qc drawn: closes with the Qc, shows
    // and groups VALID_HAND_MELDS, as a person would; DECLARE is next.
    void showAndGroupTheValidHand() {
        tapCards({"Qc"});
        tapButton(mTable->mShowBtn);
        settle();
        for (const auto& meld : VALID_HAND_MELDS) {
            tapCards(meld);
            tapButton(mTable->mGroupBtn);
        }
        settle();
    }

    // The length of the trace so far (it only grows).
    std::size_t traceLength() const { return mTraceText.str().size(); }

    std::vector<TraceLine> trace(const std::string& event = {}) const {
        std::vector<TraceLine> lines;
        std::istringstream in(mTraceText.str());
        std::string text;
        while (std::getline(in, text)) {
            nlohmann::json json = nlohmann::json::parse(text);
            if (event.empty() || json["ev"] == event) {
                lines.push_back(TraceLine{json["t"].get<double>(), json});
            }
        }
        return lines;
    }

    static std::vector<std::string> notations(const CardList& cards) {
        std::vector<std::string> texts;
        for (const Card* card : cards) {
            texts.push_back(toNotation(*card));
        }
        return texts;
    }

private:
    TemporaryFolder mFolder{"velmora-table-"};
    engine::App mApp{"table-test"};
    std::ostringstream mTraceText;
    TraceWriter mTraceWriter{mTraceText, [this] { return mApp.clock().time(); }};
    GameManager* mTable = nullptr;
};

} // namespace velmora::testing

namespace velmora::testing {

inline const CardView& view(const Card* card) {
    return *viewOf(card);
}
inline std::string letter(const CardView& card) {
    return card.part("letter_top_left")->getComponent<engine::TextLabel>()->mText;
}
inline engine::Color letterColor(const CardView& card) {
    return card.part("letter_top_left")->getComponent<engine::TextLabel>()->mColor;
}
inline std::string sprite(const CardView& card, const char* part) {
    return card.part(part)->getComponent<engine::Image>()->mSprite;
}

} // namespace velmora::testing
