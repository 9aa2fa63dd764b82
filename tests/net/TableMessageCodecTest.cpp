// The table message catalogue against the agreed list (names, argument order and types,
// receivers, senders), the wire form of cards and meld lists, round trips of every
// message, and the argument lists a peer may send that must be refused with a reason.
#include "net/TableMessageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace velmora {
namespace {

using nlohmann::json;

// Checks the codec between typed table messages and their wire form, a name plus a JSON array of
// arguments. Encoding turns a message into that pair, and decoding gives back either a
// TableMessage or a MessageRefusal with a reason, so the tests ask which alternative is held
// before reading it. The catalogue rows here are a second, hand-written statement of the protocol
// that the specs are compared with. Further tests fix the exact arrays for cards and melds, send
// each message type there and back, and feed the decoder malformed arguments.
struct CatalogueRow {
    const char* name;
    const char* arguments;
    Receivers receivers;
    SenderRule sender;
};

TEST(TableMessageCatalogue, ListsEveryMessageWithItsArgumentsReceiversAndSenders) {
    const CatalogueRow rows[] = {
        {"onPlayersFound", "player...", Receivers::All, SenderRule::MasterClient},
        {"setCardIndices", "int[]", Receivers::All, SenderRule::MasterClient},
        {"sendPlayerInfo", "int, int, string, string", Receivers::Others, SenderRule::SeatPlayer},
        {"dealACK", "player", Receivers::MasterClient, SenderRule::AnyMember},
        {"setFirstTurn", "int", Receivers::All, SenderRule::MasterClient},
        {"setPlayerTurn", "int", Receivers::All, SenderRule::MasterClient},
        {"onNewCardTaken", "int", Receivers::All, SenderRule::SeatPlayer},
        {"onDiscardCardTaken", "int", Receivers::All, SenderRule::SeatPlayer},
        {"cardAddedAck", "int", Receivers::MasterClient, SenderRule::AnyMember},
        {"onCardDroppedByOtherPlayer", "int, int, int, int", Receivers::All, SenderRule::SeatPlayer},
        {"cardDiscardedAck", "int", Receivers::MasterClient, SenderRule::AnyMember},
        {"declarePlayer", "int, int[], int[], int[], int[], int[], int[], int", Receivers::Others,
         SenderRule::SeatPlayer},
        {"announceResults", "none", Receivers::All, SenderRule::MasterClient},
        {"setPlayerMelds", "int, int[], int[], int[], int[], int[], int[]", Receivers::Others,
         SenderRule::SeatPerson},
        {"changePlayerStatus", "int, bool", Receivers::All, SenderRule::SeatPerson},
        {"rematchRequest", "int", Receivers::MasterClient, SenderRule::SeatPerson},
        {"broadcastRematchRequest", "int", Receivers::All, SenderRule::MasterClient},
        {"rematchResponse", "int, bool", Receivers::All, SenderRule::SeatPerson},
        {"updateAllPlayers", "player...", Receivers::Others, SenderRule::MasterClient},
        {"resyncTable", "int, string, int[], int[], int[], int[], int[], int", Receivers::Others, SenderRule::MasterClient},
        {"handBackSeat", "int", Receivers::All, SenderRule::MasterClient},
        {"playerGone", "int", Receivers::All, SenderRule::MasterClient},
    };
    ASSERT_EQ(std::size(rows), TABLE_MESSAGE_COUNT);
    std::set<std::string> names;
    for (const CatalogueRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto arguments = argumentsOf(row.name);
        ASSERT_TRUE(arguments.has_value());
        EXPECT_EQ(describeArguments(*arguments), row.arguments);
        names.insert(row.name);
    }
    // Every alternative of the message type is one of the rows, with the same columns.
    auto check = [&](const auto& typed) {
        const MessageSpec& spec = std::remove_cvref_t<decltype(typed)>::spec;
        SCOPED_TRACE(spec.name);
        const auto row = std::find_if(std::begin(rows), std::end(rows),
                                      [&](const CatalogueRow& r) { return r.name == std::string(spec.name); });
        ASSERT_NE(row, std::end(rows));
        EXPECT_EQ(spec.receivers, row->receivers);
        EXPECT_EQ(spec.sender, row->sender);
        EXPECT_NE(std::string(spec.effect), "");
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (check(std::variant_alternative_t<I, TableMessage>{}), ...);
    }(std::make_index_sequence<TABLE_MESSAGE_COUNT>());
    EXPECT_EQ(names.size(), TABLE_MESSAGE_COUNT);
    EXPECT_FALSE(argumentsOf("setplayerturn").has_value()); // names are matched exactly
}

// Cards are given as face value, suit and deck; wireMeldCard adds the points and rank that meld
// cards also carry on the wire.
WireMeld meldOf(std::initializer_list<WireCard> cards) {
    WireMeld meld;
    for (const WireCard& card : cards) {
        meld.push_back(wireMeldCard(card));
    }
    return meld;
}

TEST(TableMessageWireForm, ACardTravelsAsFaceValueSuitAndDeck) {
    // A discard sends only the seat id and the three values that identify the card. Points and
    // rank travel with melds alone.
    const EncodedMessage encoded =
        encodeTableMessage(OnCardDroppedByOtherPlayer{3, WireCard{12, 3, 1}});
    EXPECT_EQ(encoded.name, "onCardDroppedByOtherPlayer");
    EXPECT_EQ(encoded.args, json::parse("[3, 12, 3, 1]"));
}

TEST(TableMessageWireForm, MeldsOfThreeFourAndSixTravelAsSixParallelArraysAndComeBackAlike) {
    // The three melds cover a run mixing both decks, aces with a printed joker (face value -5,
    // suit 4), and a run up to the king. Their sizes 3, 4 and 6 make 13 cards in all.
    const WireMelds melds{
        meldOf({{5, 2, 0}, {6, 2, 0}, {7, 2, 1}}),
        meldOf({{1, 3, 0}, {1, 0, 1}, {1, 1, 0}, {-5, 4, 1}}),
        meldOf({{8, 1, 0}, {9, 1, 0}, {10, 1, 0}, {11, 1, 1}, {12, 1, 0}, {13, 1, 0}}),
    };
    const EncodedMessage encoded = encodeTableMessage(DeclarePlayer{2, melds, 3});
    // Eight arguments: the player id, five arrays with one entry per card, one array with an entry
    // per meld, and the number of players declared.
    ASSERT_EQ(encoded.args.size(), 8u);
    EXPECT_EQ(encoded.args[0], 2);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(encoded.args[i].size(), 13u) << "array " << i;
    }
    EXPECT_EQ(encoded.args[1], json::parse("[5,6,7,1,1,1,-5,8,9,10,11,12,13]"));  // face values
    // Aces, jacks, queens and kings count 10 points, other cards their face value, and the printed
    // joker keeps -5.
    EXPECT_EQ(encoded.args[2], json::parse("[5,6,7,10,10,10,-5,8,9,10,10,10,10]")); // points
    // The rank differs from the face value only for the ace, which is 1 there and 14 here.
    EXPECT_EQ(encoded.args[3], json::parse("[5,6,7,14,14,14,-5,8,9,10,11,12,13]"));  // ranks
    EXPECT_EQ(encoded.args[4], json::parse("[2,2,2,3,0,1,4,1,1,1,1,1,1]"));          // suits
    EXPECT_EQ(encoded.args[5], json::parse("[0,0,1,0,1,0,1,0,0,0,1,0,0]"));          // decks
    // These counts are all that marks where melds end in the flat arrays: entries 0 to 2 are the
    // first meld, 3 to 6 the second and 7 to 12 the third.
    EXPECT_EQ(encoded.args[6], json::parse("[3,4,6]"));
    EXPECT_EQ(encoded.args[7], 3);

    const DecodedMessage decoded = decodeTableMessage(encoded.name, encoded.args);
    ASSERT_TRUE(std::holds_alternative<TableMessage>(decoded));
    const auto& declared = std::get<DeclarePlayer>(std::get<TableMessage>(decoded));
    EXPECT_EQ(declared.playerID, 2);
    // Whole melds are compared, so the cards must come back in the same order and grouping.
    EXPECT_EQ(declared.melds, melds);
    EXPECT_EQ(declared.playersDeclared, 3);
}

TEST(TableMessageWireForm, EmptyMeldListsTravelAsEmptyArraysAndEmptyMeldsAreLeftOut) {
    const EncodedMessage none = encodeTableMessage(SetPlayerMelds{4, {}});
    EXPECT_EQ(none.args, json::parse("[4, [], [], [], [], [], []]"));
    const EncodedMessage withEmpty =
        encodeTableMessage(SetPlayerMelds{4, {{}, meldOf({{2, 0, 0}, {3, 0, 0}})}});
    // Two melds went in but only the one with two cards is counted. A count of 0 must not be sent,
    // because the decoder refuses it.
    EXPECT_EQ(withEmpty.args[6], json::parse("[2]"));
    const auto decoded = decodeTableMessage(withEmpty.name, withEmpty.args);
    ASSERT_TRUE(std::holds_alternative<TableMessage>(decoded));
    EXPECT_EQ(std::get<SetPlayerMelds>(std::get<TableMessage>(decoded)).melds.size(), 1u);
}

TEST(TableMessageWireForm, EveryMessageSurvivesARoundTrip) {
    std::vector<int> shoe(106);
    std::iota(shoe.begin(), shoe.end(), 0);
    const std::vector<TableMessage> messages{
        OnPlayersFound{{NetIdentity{1, "Ann"}, NetIdentity{2, "Ben"}}},
        SetCardIndices{shoe},
        SendPlayerInfo{2, 5, "Dana", "http://127.0.0.1:7080/avatars/2.png"},
        DealACK{NetIdentity{2, "Dana"}},
        SetFirstTurn{1},
        SetPlayerTurn{4},
        OnNewCardTaken{3},
        OnDiscardCardTaken{3},
        CardAddedAck{3},
        OnCardDroppedByOtherPlayer{3, WireCard{-5, 4, 0}},
        CardDiscardedAck{3},
        DeclarePlayer{1, {meldOf({{4, 0, 0}, {4, 1, 0}, {4, 2, 1}})}, 1},
        AnnounceResults{},
        SetPlayerMelds{2, {meldOf({{13, 3, 1}, {1, 3, 1}})}},
        ChangePlayerStatus{2, true},
        RematchRequest{2},
        BroadcastRematchRequest{2},
        RematchResponse{3, false},
        UpdateAllPlayers{{NetIdentity{1, "Ann"}, NetIdentity{3, ""}}},
        ResyncTable{2, "{\"version\":1}", {7, 105}, {0}, {2, 4}, {4}, {2}, 4},
        HandBackSeat{2},
        PlayerGone{2},
    };
    ASSERT_EQ(messages.size(), TABLE_MESSAGE_COUNT);
    for (const TableMessage& message : messages) {
        const EncodedMessage encoded = encodeTableMessage(message);
        SCOPED_TRACE(encoded.name);
        EXPECT_EQ(encoded.name, specOf(message).name);
        const DecodedMessage decoded = decodeTableMessage(encoded.name, encoded.args);
        ASSERT_TRUE(std::holds_alternative<TableMessage>(decoded))
            << std::get<MessageRefusal>(decoded).reason;
        EXPECT_EQ(std::get<TableMessage>(decoded).index(), message.index());
        EXPECT_EQ(encodeTableMessage(std::get<TableMessage>(decoded)).args, encoded.args);
    }
}

TEST(TableMessageDecoder, RefusesWhatAPeerMaySendWithAReason) {
    struct Case {
        const char* name;
        const char* args;
        const char* reason; // a part of the refusal
    };
    // The int limits are probed one step outside, at 2147483648 and -2147483649, and 2.0 is
    // refused although it is whole. Most meld rows break one rule only: the counts [0, 1] add up
    // to the one card sent, so just the zero is wrong, and points of 50 for a five show that
    // values which follow from the face value are still checked. Suit 4 belongs to the printed
    // joker, so a three may not carry it.
    const Case cases[] = {
        {"dropEverything", "[]", "no table message is called \"dropEverything\""},
        {"setPlayerTurn", "[]", "0 arguments where 1 (int) belong"},
        {"setPlayerTurn", "[1, 2]", "2 arguments where 1 (int) belong"},
        {"announceResults", "[1]", "1 arguments where 0 (none) belong"},
        {"onPlayersFound", "[1]", "expected a player, got number"},
        {"setPlayerTurn", "[\"2\"]", "argument 1: expected a 32-bit int, got string"},
        {"setPlayerTurn", "[2.0]", "expected a 32-bit int, got number"},
        {"setPlayerTurn", "[2147483648]", "expected a 32-bit int"},
        {"setPlayerTurn", "[-2147483649]", "expected a 32-bit int"},
        {"setPlayerTurn", "[null]", "expected a 32-bit int, got null"},
        {"changePlayerStatus", "[2, 1]", "argument 2: expected a bool, got number"},
        {"sendPlayerInfo", "[2, 1, 7, \"\"]", "argument 3: expected a string"},
        {"setCardIndices", "[5]", "expected an int array, got number"},
        {"setCardIndices", "[[0, 1, \"2\"]]", "entry 2 of the array is not a 32-bit int"},
        {"onCardDroppedByOtherPlayer", "[2, 5, 7, 0]", "suit 7 is not 0 to 4"},
        {"onCardDroppedByOtherPlayer", "[2, 5, 1, 2]", "deck 2 is not 0 or 1"},
        {"onCardDroppedByOtherPlayer", "[2, 14, 1, 0]", "face value 14 is not 1 to 13"},
        {"onCardDroppedByOtherPlayer", "[2, 3, 4, 0]", "a printed joker has face value -5"},
        {"onCardDroppedByOtherPlayer", "[2, 3, 1]", "3 arguments where 4"},
        {"setPlayerMelds", "[2, [5], [5], [5], [2], [0, 1], [1]]", "the card arrays differ in length"},
        {"setPlayerMelds", "[2, [5,6], [5,6], [5,6], [2,2], [0,0], [3]]",
         "the meld counts add up to 3, not to the 2 cards"},
        {"setPlayerMelds", "[2, [5], [5], [5], [2], [0], [0, 1]]", "a meld count of 0 is not positive"},
        {"setPlayerMelds", "[2, [5], [50], [5], [2], [0], [1]]",
         "value 50 and rank 5 do not belong to face value 5"},
        {"setPlayerMelds", "[2, [5,5,5,5,5,5,5,5,5,5,5,5,5,5,5], [5,5,5,5,5,5,5,5,5,5,5,5,5,5,5], [5,5,5,5,5,5,5,5,5,5,5,5,5,5,5], [2,2,2,2,2,2,2,2,2,2,2,2,2,2,2], [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], [15]]",
         "a meld list of 15 cards is more than a hand holds"},
        {"declarePlayer", "[2, [], [], [], [], [], []]", "7 arguments where 8"},
        {"dealACK", "[3]", "expected a player, got number"},
        {"dealACK", "[{\"nick\": \"x\"}]", "a player needs a positive integer actor"},
        {"updateAllPlayers", "[{\"actor\": 1, \"nick\": \"a\"}, {\"actor\": 2}]",
         "argument 2: a player needs a string nick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args);
        // The arguments are parsed from text so that the decoder meets the JSON types a peer's
        // message would produce, such as 2.0 as a floating-point number.
        const DecodedMessage decoded = decodeTableMessage(c.name, json::parse(c.args));
        ASSERT_TRUE(std::holds_alternative<MessageRefusal>(decoded));
        EXPECT_NE(std::get<MessageRefusal>(decoded).reason.find(c.reason), std::string::npos)
            << std::get<MessageRefusal>(decoded).reason;
    }
    // Arguments that are not an array at all must also end in a refusal, even though the message
    // name is known.
    EXPECT_TRUE(std::holds_alternative<MessageRefusal>(decodeTableMessage("setPlayerTurn", json::object())));
}

} // namespace
} // namespace velmora
