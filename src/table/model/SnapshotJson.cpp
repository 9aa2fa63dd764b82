// Writing is direct; reading checks every field's presence and type as it goes and stops
// at the first fault with its name.
#include "table/model/SnapshotJson.h"

#include "cards/CardNotation.h"

#include <nlohmann/json.hpp>

namespace velmora {

namespace {

using nlohmann::json;

// A fault found while reading; caught in the *FromJson functions, never let out.
struct ReadFault {
    // Tells the person reading a log which field was at fault, so each throw builds it with the
    // field's name or the offending text.
    std::string mReason;
};

// The id goes through the card itself to its notation, the same spelling readCard takes back.
json cardJson(CardId card) {
    return toNotation(cardOf(card));
}

json cardsJson(const std::vector<CardId>& cards) {
    // Started as an array on purpose: a default json value is null, so an empty hand would be
    // written as null and readArray would refuse it on the way back.
    json list = json::array();
    for (const CardId card : cards) {
        list.push_back(cardJson(card));
    }
    return list;
}

json groupsJson(const std::vector<std::vector<CardId>>& groups) {
    json list = json::array();
    for (const auto& group : groups) {
        list.push_back(cardsJson(group));
    }
    return list;
}

// No card is written as null and the key stays in the object, because readOptionalCard tells "no
// card" (null) from "field missing" (a fault).
json optionalCardJson(const std::optional<CardId>& card) {
    return card ? cardJson(*card) : json(nullptr);
}

// Every named read goes through here, apart from the optional "laidDown" when it is absent. The
// reference points into object, so it must not outlive it.
const json& field(const json& object, const char* name) {
    // Asked first because find on a list or a number just finds nothing, and the reason would then
    // wrongly say that the field is missing.
    if (!object.is_object()) {
        throw ReadFault{std::string("an object was expected where \"") + name + "\" is read"};
    }
    const auto found = object.find(name);
    if (found == object.end()) {
        throw ReadFault{std::string("\"") + name + "\" is missing"};
    }
    return *found;
}

// Takes whole numbers only: 5 is read, while 5.0 is a floating-point number to the JSON library
// and is refused.
int readInt(const json& object, const char* name) {
    const json& value = field(object, name);
    if (!value.is_number_integer()) {
        throw ReadFault{std::string("\"") + name + "\" is not an integer"};
    }
    // Read wide and range-checked before the cast, so a large number is refused instead of being
    // cut down to some other int. 1000000 still passes, 1000001 does not.
    const auto number = value.get<long long>();
    if (number < -1000000 || number > 1000000) {
        throw ReadFault{std::string("\"") + name + "\" is out of range"};
    }
    return static_cast<int>(number);
}

// Strict about the type: 0, 1 and "true" are faults, not truth values.
bool readBool(const json& object, const char* name) {
    const json& value = field(object, name);
    if (!value.is_boolean()) {
        throw ReadFault{std::string("\"") + name + "\" is not true or false"};
    }
    return value.get<bool>();
}

// Written since hands of departed seats are laid down in the model; absent, none was.
bool readLaidDown(const json& seat) {
    return seat.contains("laidDown") && readBool(seat, "laidDown");
}

// The name is only for the message. Both ways a text can fail, not parsing and parsing to a card
// without a valid id, end in the same invalid CardId and so in one fault that quotes the text.
CardId readCard(const json& value, const char* name) {
    if (!value.is_string()) {
        throw ReadFault{std::string("a card of \"") + name + "\" is not a string"};
    }
    // A reference to the string inside value, not a copy. It needs the is_string check above,
    // since get_ref throws on another type.
    const std::string& text = value.get_ref<const std::string&>();
    const CardParseResult parsed = parseCardNotation(text);
    const CardId card = parsed ? cardIdOf(*parsed.card) : CardId{};
    if (!card.valid()) {
        throw ReadFault{"\"" + text + "\" in \"" + name + "\" is not a card of the shoe"};
    }
    return card;
}

// An empty list passes; only a missing field or another type is a fault.
const json& readArray(const json& object, const char* name) {
    const json& value = field(object, name);
    if (!value.is_array()) {
        throw ReadFault{std::string("\"") + name + "\" is not a list"};
    }
    return value;
}

// Every element of a JSON list, each read by readElement (which throws on a fault), in order.
template <typename T, typename ReadElement> std::vector<T> readEach(const json& list, ReadElement readElement) {
    std::vector<T> values;
    values.reserve(list.size());
    for (const json& element : list) {
        values.push_back(readElement(element));
    }
    return values;
}

// Split from readCards so that readGroups can use it on the inner lists, which have no field name
// of their own and report the name of the whole field.
std::vector<CardId> cardsIn(const json& list, const char* name) {
    return readEach<CardId>(list, [name](const json& value) { return readCard(value, name); });
}

std::vector<CardId> readCards(const json& object, const char* name) {
    return cardsIn(readArray(object, name), name);
}

std::vector<std::vector<CardId>> readGroups(const json& object, const char* name) {
    return readEach<std::vector<CardId>>(readArray(object, name), [name](const json& group) {
        // Checked here because an inner list does not pass through readArray. One bad group or
        // card fails the whole field, so no partial list comes back.
        if (!group.is_array()) {
            throw ReadFault{std::string("a group of \"") + name + "\" is not a list"};
        }
        return cardsIn(group, name);
    });
}

// A shoe index out of the shoe reads as -1, which snapshotFault names.
std::vector<int> readShoeOrder(const json& object) {
    return readEach<int>(readArray(object, "shoeOrder"), [](const json& index) {
        if (!index.is_number_integer()) {
            throw ReadFault{"\"shoeOrder\" holds something other than integers"};
        }
        // Compared as long long before narrowing. SHOE_SIZE - 1 is the last index kept; SHOE_SIZE
        // itself becomes -1. The list keeps its length, so the later positions do not shift.
        const auto number = index.get<long long>();
        return number < 0 || number >= SHOE_SIZE ? -1 : static_cast<int>(number);
    });
}

std::optional<CardId> readOptionalCard(const json& object, const char* name) {
    const json& value = field(object, name);
    if (value.is_null()) {
        return std::nullopt;
    }
    return readCard(value, name);
}

TurnPhase readPhase(const json& object) {
    const json& value = field(object, "phase");
    // A value that is not a string and a string that names no phase both end as an empty optional,
    // so one check serves both.
    const std::optional<TurnPhase> phase =
        value.is_string() ? turnPhaseNamed(value.get_ref<const std::string&>()) : std::nullopt;
    if (!phase) {
        throw ReadFault{"\"phase\" names no phase of the game"};
    }
    return *phase;
}

// Accepts exactly SNAPSHOT_VERSION. Raising that constant makes all texts written before
// unreadable, unless this check is changed with it.
void readVersion(const json& object) {
    if (readInt(object, "version") != SNAPSHOT_VERSION) {
        throw ReadFault{"a snapshot of another version (this one reads " + std::to_string(SNAPSHOT_VERSION) + ")"};
    }
}

// The border between throwing and not throwing: the helpers above signal faults by exception, and
// this turns them into a Parsed without a value but with the reason. Anything that calls those
// helpers has to run inside read.
template <typename T, typename Read> Parsed<T> readGuarded(Read read) {
    try {
        return {read(), {}};
    } catch (const ReadFault& fault) {
        // Faults raised by the JSON library itself, such as a wrong type in a get, become a reason
        // in the same way.
        return {std::nullopt, fault.mReason};
    } catch (const json::exception& fault) {
        return {std::nullopt, fault.what()};
    }
}

// The last argument, false, turns the parser's exceptions off; bad text then comes back as a
// discarded value, which is made a ReadFault with a plain reason.
json parseText(std::string_view text) {
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        throw ReadFault{"the text is not JSON"};
    }
    return parsed;
}

} // namespace

// Writes every field that tableSnapshotFromJson reads, under the same names. A new field has to be
// added in both places, and read as optional, like "laidDown", if older texts are still to load.
json snapshotJson(const TableSnapshot& snapshot) {
    json seats = json::array();
    for (const SeatState& seat : snapshot.mSeats) {
        // Each inner pair starts with a string, so the JSON library builds an object from the
        // braces and not a list of lists.
        seats.push_back({{"id", seat.mId},
                         {"hand", cardsJson(seat.mHand)},
                         {"declared", seat.mDeclared},
                         {"left", seat.mLeft},
                         {"laidDown", seat.mLaidDown},
                         {"groups", groupsJson(seat.mGroups)},
                         {"validShow", seat.mValidShow},
                         {"points", seat.mPoints}});
    }
    return {{"version", SNAPSHOT_VERSION},
            {"phase", toString(snapshot.mPhase)},
            {"turn", snapshot.mTurn},
            {"shower", snapshot.mShower},
            {"firstSeat", snapshot.mFirstSeat},
            {"winner", snapshot.mWinner},
            {"seats", seats},
            {"stock", cardsJson(snapshot.mStock)},
            {"pile", cardsJson(snapshot.mPile)},
            {"joker", optionalCardJson(snapshot.mJoker)},
            {"closing", optionalCardJson(snapshot.mClosing)},
            {"shoeOrder", snapshot.mShoeOrder},
            {"reshuffles", snapshot.mReshuffles}};
}

// What one seat may see: its own hand card by card, for the seats only the number of cards and any
// groups, and for the stock only its size. The shoe order and the reshuffle count stay out, since
// the order of the stock can be worked out from them.
json seatViewJson(const SeatView& view) {
    json seats = json::array();
    for (const SeatPublic& seat : view.mSeats) {
        seats.push_back({{"id", seat.mId},
                         {"cards", seat.mCardCount},
                         {"left", seat.mLeft},
                         {"declared", seat.mDeclared},
                         {"laidDown", seat.mLaidDown},
                         {"groups", groupsJson(seat.mGroups)},
                         {"validShow", seat.mValidShow},
                         {"points", seat.mPoints}});
    }
    // "stock" is a number here but a list of cards in a snapshot, so the two forms cannot be read
    // by each other's reader.
    return {{"version", SNAPSHOT_VERSION},
            {"seat", view.mSeat},
            {"hand", cardsJson(view.mHand)},
            {"phase", toString(view.mPhase)},
            {"turn", view.mTurn},
            {"shower", view.mShower},
            {"winner", view.mWinner},
            {"seats", seats},
            {"pile", cardsJson(view.mPile)},
            {"joker", optionalCardJson(view.mJoker)},
            {"stock", view.mStockCount},
            {"closed", view.mClosed}};
}

Parsed<TableSnapshot> tableSnapshotFromJson(const json& object) {
    Parsed<TableSnapshot> read = readGuarded<TableSnapshot>([&] {
        // First, so that a text of another version is reported as that and not as whichever field
        // happens to be missing or changed.
        readVersion(object);
        TableSnapshot snapshot;
        snapshot.mPhase = readPhase(object);
        snapshot.mTurn = readInt(object, "turn");
        snapshot.mShower = readInt(object, "shower");
        snapshot.mFirstSeat = readInt(object, "firstSeat");
        snapshot.mWinner = readInt(object, "winner");
        for (const json& entry : readArray(object, "seats")) {
            // The seat is filled in place. The reference stays good because the next emplace_back
            // comes only in the next round, with a new reference.
            SeatState& seat = snapshot.mSeats.emplace_back();
            seat.mId = readInt(entry, "id");
            seat.mHand = readCards(entry, "hand");
            seat.mDeclared = readBool(entry, "declared");
            seat.mLeft = readBool(entry, "left");
            seat.mLaidDown = readLaidDown(entry);
            seat.mGroups = readGroups(entry, "groups");
            seat.mValidShow = readBool(entry, "validShow");
            seat.mPoints = readInt(entry, "points");
        }
        snapshot.mStock = readCards(object, "stock");
        snapshot.mPile = readCards(object, "pile");
        snapshot.mJoker = readOptionalCard(object, "joker");
        snapshot.mClosing = readOptionalCard(object, "closing");
        snapshot.mShoeOrder = readShoeOrder(object);
        snapshot.mReshuffles = readInt(object, "reshuffles");
        return snapshot;
    });
    // The fields are each well-formed by now; snapshotFault judges them together, for which it
    // needs the finished snapshot. Its finding replaces the value, so a caller gets either a
    // possible table or a reason.
    if (read) {
        if (std::optional<std::string> fault = snapshotFault(*read.value)) {
            return {std::nullopt, *fault};
        }
    }
    return read;
}

// Reads field by field like the snapshot, with the first fault ending it. There is no
// snapshotFault step here, as that one takes a whole TableSnapshot.
Parsed<SeatView> seatViewFromJson(const json& object) {
    return readGuarded<SeatView>([&] {
        readVersion(object);
        SeatView view;
        view.mSeat = readInt(object, "seat");
        view.mHand = readCards(object, "hand");
        view.mPhase = readPhase(object);
        view.mTurn = readInt(object, "turn");
        view.mShower = readInt(object, "shower");
        view.mWinner = readInt(object, "winner");
        for (const json& entry : readArray(object, "seats")) {
            SeatPublic& seat = view.mSeats.emplace_back();
            seat.mId = readInt(entry, "id");
            seat.mCardCount = readInt(entry, "cards");
            seat.mLeft = readBool(entry, "left");
            seat.mDeclared = readBool(entry, "declared");
            seat.mLaidDown = readLaidDown(entry);
            seat.mGroups = readGroups(entry, "groups");
            seat.mValidShow = readBool(entry, "validShow");
            seat.mPoints = readInt(entry, "points");
        }
        view.mPile = readCards(object, "pile");
        view.mJoker = readOptionalCard(object, "joker");
        view.mStockCount = readInt(object, "stock");
        view.mClosed = readBool(object, "closed");
        return view;
    });
}

// The JSON library keeps an object's keys sorted, so they come out in alphabetical order, not in
// the order written above, and equal snapshots give equal text.
std::string snapshotText(const TableSnapshot& snapshot) {
    return snapshotJson(snapshot).dump();
}

std::string seatViewText(const SeatView& view) {
    return seatViewJson(view).dump();
}

Parsed<TableSnapshot> tableSnapshotFromText(std::string_view text) {
    // Parsing has its own guard because it runs before tableSnapshotFromJson and outside the guard
    // in there; without it the ReadFault for broken text would escape to the caller.
    Parsed<json> parsed = readGuarded<json>([&] { return parseText(text); });
    if (!parsed) {
        return {std::nullopt, parsed.error};
    }
    return tableSnapshotFromJson(*parsed.value);
}

Parsed<SeatView> seatViewFromText(std::string_view text) {
    // Guarded apart from the reading for the same reason as in tableSnapshotFromText.
    Parsed<json> parsed = readGuarded<json>([&] { return parseText(text); });
    if (!parsed) {
        return {std::nullopt, parsed.error};
    }
    return seatViewFromJson(*parsed.value);
}

} // namespace velmora
