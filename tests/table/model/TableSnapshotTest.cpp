// A snapshot rebuilds an equal table that goes on exactly as the original (random games,
// the snapshot taken at random moments and sent through its JSON text); a seat's view
// shows that seat's cards and only counts of the others'; bad JSON and impossible tables
// give a reason, never a crash.
#include "table/model/SnapshotJson.h"

#include "cards/CardNotation.h"
#include "table/model/TableModel.h"

#include "ShuffledTable.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace velmora {
namespace {

// A move that fits the table now, chosen at random; a refused one now and then; none
// once the game is over.
std::optional<Move> someMove(const TableModel& table, std::mt19937& random) {
    // Gives an index from 0 to bound - 1. The bound must be at least 1, because for 0 the unsigned
    // subtraction would wrap to a huge value.
    auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    const int seatCount = static_cast<int>(table.seats().size());
    if (pick(8) == 0) {
        return Move::drawFromStock(static_cast<int>(pick(static_cast<std::size_t>(seatCount))) + 1); // often refused
    }
    const int turn = table.turn();
    switch (table.phase()) {
    case TurnPhase::Dealing:
    case TurnPhase::Passing:
        if (pick(30) == 0) {
            // Someone leaves; the last seat stays.
            for (const SeatState& seat : table.seats()) {
                // Takes the first seat that is still in, is not the one due, and is not alone: for
                // the last seat left, nextSeat() returns that same seat. If none fits, the code
                // falls through to an ordinary turn.
                if (!seat.mLeft && seat.mId != table.seatDue() && table.nextSeat(seat.mId) != seat.mId) {
                    return Move::leave(seat.mId);
                }
            }
        }
        return Move::beginTurn(table.seatDue());
    case TurnPhase::Drawing:
        // An empty stock forces the open card; otherwise it is taken one time in three when there
        // is one. With neither stock nor open card there is nothing to draw, and the empty result
        // ends the game loop.
        if (table.stock().empty() || (table.openCard() && pick(3) == 0)) {
            return table.openCard() ? std::optional<Move>(Move::takeOpenCard(turn, *table.openCard())) : std::nullopt;
        }
        return Move::drawFromStock(turn);
    case TurnPhase::Discarding: {
        const std::vector<CardId>& hand = table.seat(turn)->mHand;
        const CardId card = hand[pick(hand.size())];
        // One choice in 80 is a show and the rest are discards, so games can run long enough to
        // use up a stock, which the test below counts on.
        return pick(80) == 0 ? Move::show(turn, card) : Move::discard(turn, card);
    }
    case TurnPhase::Declaring:
        for (const SeatState& seat : table.seats()) {
            // A departed seat lays its whole hand down as one group, on half of the occasions.
            // Otherwise it is passed over, so games also finish with such a hand not laid down.
            // The mDeclared test matters because a hand already declared cannot be laid down
            // again.
            if (seat.mLeft && !seat.mLaidDown && !seat.mDeclared && pick(2) == 0) {
                return Move::layDown(seat.mId, {seat.mHand});
            }
            if (!seat.mDeclared && !seat.mLeft) {
                std::vector<std::vector<CardId>> groups;
                // Cuts the hand into threes, stepping 3 or 4 so that a card is sometimes left
                // ungrouped. For 13 cards, steps of 3 start at 0, 3, 6 and 9, and steps of 4 at 0,
                // 4 and 8. Writing i + 3 <= size avoids an unsigned subtraction.
                for (std::size_t i = 0; i + 3 <= seat.mHand.size(); i += 3 + pick(2)) {
                    groups.emplace_back(seat.mHand.begin() + static_cast<std::ptrdiff_t>(i),
                                        seat.mHand.begin() + static_cast<std::ptrdiff_t>(i + 3));
                }
                return Move::declare(seat.mId, groups);
            }
        }
        return std::nullopt;
    case TurnPhase::Finished: return std::nullopt;
    }
    return std::nullopt;
}

void expectSameResult(const MoveResult& original, const MoveResult& rebuilt) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller has to
    // look at HasFailure() afterwards. It also guards the reads below, since refusal() and
    // events() belong to opposite outcomes.
    ASSERT_EQ(original.ok(), rebuilt.ok());
    if (!original.ok()) {
        EXPECT_EQ(original.refusal().mCode, rebuilt.refusal().mCode);
        return;
    }
    ASSERT_EQ(original.events().size(), rebuilt.events().size());
    for (std::size_t i = 0; i < original.events().size(); ++i) {
        const TableEvent& a = original.events()[i];
        const TableEvent& b = rebuilt.events()[i];
        EXPECT_EQ(a.mKind, b.mKind);
        EXPECT_EQ(a.mSeat, b.mSeat);
        EXPECT_EQ(a.mCard, b.mCard);
        EXPECT_EQ(a.mFromStock, b.mFromStock);
        EXPECT_EQ(a.mCount, b.mCount);
        EXPECT_EQ(a.mPoints, b.mPoints);
    }
}

TEST(TableSnapshotTest, ARebuiltTableAppliesTheSameMovesToTheSameEvents) {
    int rebuilds = 0;
    int reshuffled = 0;
    int finished = 0;
    int departures = 0;
    for (int seats = 2; seats <= 4; ++seats) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(testing::Message() << seats << " seats, seed " << seed);
            // The seed drives both the shuffle and every choice of move, and SCOPED_TRACE prints
            // it, so a failing game can be played again. The draws for snapshots come from the
            // same generator, so an added draw changes every game after it.
            std::mt19937 random(seed);
            TableModel original = shuffledTable(seats, random, 1);
            std::optional<TableModel> rebuilt;
            for (int step = 0; step < 3000; ++step) {
                // The range 0 to 40 has 41 values, so about one step in 41 takes a snapshot. Each
                // one replaces the rebuilt table, so the comparison starts again from the latest
                // text.
                if (std::uniform_int_distribution<int>(0, 40)(random) == 0) {
                    const std::string text = snapshotText(original.snapshot());
                    Parsed<TableSnapshot> read = tableSnapshotFromText(text);
                    ASSERT_TRUE(read) << read.error;
                    // Equality is checked before a table is built, which separates a loss in the
                    // JSON text from a fault in fromSnapshot().
                    ASSERT_EQ(*read.value, original.snapshot());
                    Parsed<TableModel> model = TableModel::fromSnapshot(*read.value);
                    ASSERT_TRUE(model) << model.error;
                    rebuilt = std::move(model.value);
                    ++rebuilds;
                }
                // The move is chosen from the original alone and then given to both tables.
                // Choosing separately would draw from the generator twice and the games would
                // part.
                const std::optional<Move> move = someMove(original, random);
                if (!move) {
                    break;
                }
                const MoveResult result = original.apply(*move);
                departures += result.ok() && move->mKind == MoveKind::Leave;
                if (rebuilt) {
                    expectSameResult(result, rebuilt->apply(*move));
                    // The whole state is compared after every move, refused ones included, so a
                    // difference is caught at the step that caused it and not many moves later.
                    ASSERT_EQ(rebuilt->snapshot(), original.snapshot());
                }
                if (HasFailure()) {
                    return;
                }
            }
            reshuffled += original.reshuffles();
            finished += original.phase() == TurnPhase::Finished;
        }
    }
    // These totals over 75 games, three table sizes with 25 seeds each, guard the test itself.
    // Without them a change in someMove() could leave games that never finish, lose a seat or
    // rebuild a stock, and the comparisons would still pass.
    EXPECT_GT(finished, 10) << "games played out to their declarations";
    EXPECT_GT(departures, 10);
    EXPECT_GT(rebuilds, 100);
    EXPECT_GT(reshuffled, 0) << "the games ran through a stock at least once";
}

TEST(TableSnapshotTest, ASeatSeesItsOwnCardsAndOnlyCountsOfTheOthers) {
    std::mt19937 random(3);
    TableModel table = shuffledTable(3, random, 1);
    ASSERT_TRUE(table.apply(Move::beginTurn(1)));
    ASSERT_TRUE(table.apply(Move::drawFromStock(1)));
    const SeatView view = table.seatView(2);
    EXPECT_EQ(view.mSeat, 2);
    EXPECT_EQ(view.mHand, table.seat(2)->mHand);
    ASSERT_EQ(view.mSeats.size(), 3u);
    // Seat 1 has drawn and not discarded, so the count shown to seat 2 is 14. The number of cards
    // is open to all; the cards are not.
    EXPECT_EQ(view.mSeats[0].mCardCount, NUM_OF_CARDS + 1);
    EXPECT_TRUE(view.mSeats[0].mGroups.empty());
    EXPECT_EQ(view.mStockCount, static_cast<int>(table.stock().size()));
    EXPECT_EQ(view.mPile, table.pile());
    EXPECT_EQ(view.mTurn, 1);
    EXPECT_EQ(view.mPhase, TurnPhase::Discarding);
    const std::string text = seatViewText(view);
    for (const CardId card : table.seat(1)->mHand) {
        // The quotes make this a search for the whole JSON string. Without them a short notation
        // would be found inside a longer one, as Ks is in Ks:1, and another copy of the card would
        // raise a false alarm.
        EXPECT_EQ(text.find('"' + toNotation(cardOf(card)) + '"'), std::string::npos)
            << "another seat's card is in the view";
    }
    const Parsed<SeatView> read = seatViewFromText(text);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.value, view);

    // The declarations made so far are there for everyone.
    const CardId closing = table.seat(1)->mHand.back();
    ASSERT_TRUE(table.apply(Move::show(1, closing)));
    // The reference is taken after the show, so it sees the 13 cards that remain and the closing
    // card cannot end up in the groups.
    const std::vector<CardId>& hand = table.seat(1)->mHand;
    const std::vector<std::vector<CardId>> groups{{hand[0], hand[1], hand[2]}};
    ASSERT_TRUE(table.apply(Move::declare(1, groups)));
    const SeatView after = table.seatView(3);
    EXPECT_TRUE(after.mClosed);
    EXPECT_TRUE(after.mSeats[0].mDeclared);
    EXPECT_EQ(after.mSeats[0].mGroups, groups);
    EXPECT_EQ(after.mSeats[0].mPoints, table.seat(1)->mPoints);
    EXPECT_FALSE(after.mSeats[1].mDeclared);
}

TEST(TableSnapshotTest, BadTextGivesAReasonAndNoTable) {
    std::mt19937 random(5);
    TableModel table = shuffledTable(2, random, 1);
    ASSERT_TRUE(table.apply(Move::beginTurn(1)));
    const nlohmann::json good = snapshotJson(table.snapshot());
    // These name a card in the stock and one in seat 1's hand, so the cases below can put a real
    // card in a wrong place. Both are copied out as strings and stay the same while each case
    // spoils its own JSON.
    const std::string stockCard = good["stock"][0].get<std::string>();
    const std::string handCard = good["seats"][0]["hand"][0].get<std::string>();
    // One way to spoil a good snapshot. spoil edits the JSON in place, and the name appears in the
    // trace when the case fails.
    struct BadCase {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
    };
    const BadCase cases[] = {
        {"another version", [](nlohmann::json& j) { j["version"] = 2; }},
        {"no phase", [](nlohmann::json& j) { j.erase("phase"); }},
        {"an unknown phase", [](nlohmann::json& j) { j["phase"] = "napping"; }},
        {"a turn as text", [](nlohmann::json& j) { j["turn"] = "1"; }},
        {"a huge number", [](nlohmann::json& j) { j["turn"] = 1e300; }},
        {"seats not a list", [](nlohmann::json& j) { j["seats"] = 4; }},
        {"a seat not an object", [](nlohmann::json& j) { j["seats"][0] = 1; }},
        {"a card that is no card", [](nlohmann::json& j) { j["pile"][0] = "Xz:9"; }},
        {"a card as a number", [](nlohmann::json& j) { j["pile"][0] = 12; }},
        {"a card in two places", [&](nlohmann::json& j) { j["pile"].push_back(stockCard); }},
        {"a card left out and one twice", [&](nlohmann::json& j) { j["seats"][1]["hand"][0] = handCard; }},
        {"the turn with no seat", [](nlohmann::json& j) { j["turn"] = 7; }},
        {"two seats with one id", [](nlohmann::json& j) { j["seats"][1]["id"] = 1; }},
        {"a seat with a huge hand", [&](nlohmann::json& j) {
             // Moves five cards from the stock to seat 1, giving it 18. Each card still lies in
             // exactly one place, so the size of the hand is what must be refused.
             for (int i = 0; i < 5; ++i) {
                 j["seats"][0]["hand"].push_back(j["stock"][0]);
                 j["stock"].erase(0);
             }
         }},
        {"a declaration of cards not held", [&](nlohmann::json& j) { j["seats"][0]["groups"] = {{stockCard}}; }},
        {"points above the cap", [](nlohmann::json& j) { j["seats"][0]["points"] = 81; }},
        {"a hand laid down by a seat that did not leave", [](nlohmann::json& j) { j["seats"][0]["laidDown"] = true; }},
        {"laid down as text", [](nlohmann::json& j) {
             // The seat is marked as having left so that laidDown would be permitted there, and
             // the text in place of a boolean is the one thing wrong.
             j["seats"][0]["left"] = true;
             j["seats"][0]["laidDown"] = "yes";
         }},
        {"a shoe order outside the shoe", [](nlohmann::json& j) { j["shoeOrder"][0] = 106; }},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.name);
        nlohmann::json spoiled = good;
        bad.spoil(spoiled);
        // The refusal must come from reading the text. Impossible tables, such as a card in two
        // places, are stopped here and never reach fromSnapshot().
        const Parsed<TableSnapshot> read = tableSnapshotFromText(spoiled.dump());
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error.empty());
    }
    for (const char* text : {"", "{", "[]", "null", "{\"version\":1}", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tableSnapshotFromText(text));
        EXPECT_FALSE(seatViewFromText(text));
    }
    // Any byte of a good text spoiled: a reason or a table, never a crash.
    const std::string text = good.dump();
    for (std::size_t i = 0; i < text.size(); i += 7) {
        std::string spoiled = text;
        // XOR with a value other than zero changes the byte every time: the digit 1 (0x31) becomes
        // k (0x6B), a quote (0x22) becomes x (0x78). Both broken syntax and altered values come up
        // this way.
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);
        const Parsed<TableSnapshot> read = tableSnapshotFromText(spoiled);
        // Some spoiled texts may still read. Whatever the reader accepts, fromSnapshot() must be
        // able to turn into a table, so the two have to agree on what is valid.
        if (read) {
            EXPECT_TRUE(TableModel::fromSnapshot(*read.value));
        }
    }
    EXPECT_TRUE(tableSnapshotFromText(text)) << "the good text itself reads";
    // A text written before hands of departed seats were laid down in the table: none was.
    nlohmann::json older = good;
    for (nlohmann::json& seat : older["seats"]) {
        seat.erase("laidDown");
    }
    const Parsed<TableSnapshot> olderRead = tableSnapshotFromText(older.dump());
    ASSERT_TRUE(olderRead) << olderRead.error;
    // A missing laidDown is read as false. No hand has been laid down in this table, so the older
    // text must give exactly the same snapshot.
    EXPECT_EQ(*olderRead.value, table.snapshot());
}

} // namespace
} // namespace velmora
