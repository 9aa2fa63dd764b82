/*
 * Translates between typed table messages and a name with a JSON argument array. Each message
 * lists its fields once, and a FieldCodec per field type states the argument types, the writing
 * and the reading, so the three follow the same field order. Decoding finds the message type by
 * name, checks the number of arguments, and then lets the field codecs consume them through one
 * shared ArgumentReader. The first problem stops the reading and becomes the refusal's reason.
 */
#include "net/TableMessageCodec.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <type_traits>
#include <utility>

namespace velmora {

using nlohmann::json;

namespace {

// Where the reader stands in an argument list, and the first problem it met.
struct ArgumentReader {
    // Held by reference, so the argument array must outlive the reader.
    const json& args;
    std::size_t at = 0;
    std::optional<std::string> problem;

    // The index is not checked here: decodeAs compares the argument count with the message's list
    // before any field is read, and each codec must take exactly as many arguments as its types
    // function announces.
    const json& next() { return args[at++]; }
    // Since next() has already moved on, at is the 1-based position of the argument last read. The
    // constant false lets a reader record the problem and return in one statement.
    bool fail(std::string text) {
        problem = fmt::format("argument {}: {}", at, std::move(text));
        return false;
    }
};

// Accepts JSON integers only, so 3.0 is refused, and leaves out untouched on failure.
bool readInt(const json& value, int& out) {
    if (!value.is_number_integer()) {
        return false;
    }
    // The library keeps unsigned and signed integers apart. Large unsigned values are compared as
    // such, because reading them as signed 64-bit could wrap them into the accepted range.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool readIntArray(ArgumentReader& reader, std::vector<int>& out) {
    const json& value = reader.next();
    if (!value.is_array()) {
        return reader.fail(fmt::format("expected an int array, got {}", value.type_name()));
    }
    out.clear();
    out.reserve(value.size());
    for (const json& element : value) {
        int number = 0;
        if (!readInt(element, number)) {
            // As the accepted entries are already in out, its size is the zero-based index of the
            // bad one.
            return reader.fail(fmt::format("entry {} of the array is not a 32-bit int",
                                           out.size()));
        }
        out.push_back(number);
    }
    return true;
}

// Per field type: the argument types it takes, how it is written, how it is read.
template <typename T> struct FieldCodec;

template <> struct FieldCodec<int> {
    static void types(ArgumentList& list) { list.types.push_back(ArgType::Int); }
    static void write(json& args, int value) { args.push_back(value); }
    static bool read(ArgumentReader& reader, int& out) {
        const json& value = reader.next();
        if (!readInt(value, out)) {
            return reader.fail(fmt::format("expected a 32-bit int, got {}", value.type_name()));
        }
        return true;
    }
};

template <> struct FieldCodec<bool> {
    static void types(ArgumentList& list) { list.types.push_back(ArgType::Bool); }
    static void write(json& args, bool value) { args.push_back(value); }
    static bool read(ArgumentReader& reader, bool& out) {
        const json& value = reader.next();
        // Numbers are not taken for bools, and the test must come first because get<bool>() throws
        // on another type.
        if (!value.is_boolean()) {
            return reader.fail(fmt::format("expected a bool, got {}", value.type_name()));
        }
        out = value.get<bool>();
        return true;
    }
};

template <> struct FieldCodec<std::string> {
    static void types(ArgumentList& list) { list.types.push_back(ArgType::String); }
    static void write(json& args, const std::string& value) { args.push_back(value); }
    static bool read(ArgumentReader& reader, std::string& out) {
        const json& value = reader.next();
        if (!value.is_string()) {
            return reader.fail(fmt::format("expected a string, got {}", value.type_name()));
        }
        out = value.get<std::string>();
        return true;
    }
};

template <> struct FieldCodec<std::vector<int>> {
    static void types(ArgumentList& list) { list.types.push_back(ArgType::IntArray); }
    static void write(json& args, const std::vector<int>& value) { args.push_back(value); }
    static bool read(ArgumentReader& reader, std::vector<int>& out) {
        return readIntArray(reader, out);
    }
};

template <> struct FieldCodec<WireCard> {
    // One field, three arguments: the count check in decodeAs relies on all three being listed
    // here.
    static void types(ArgumentList& list) { list.types.insert(list.types.end(), 3, ArgType::Int); }
    static void write(json& args, const WireCard& card) {
        args.push_back(card.faceValue);
        args.push_back(card.symbol);
        args.push_back(card.deckNumber);
    }
    static bool read(ArgumentReader& reader, WireCard& out) {
        // The order must match write: face value, symbol, deck number.
        for (int* part : {&out.faceValue, &out.symbol, &out.deckNumber}) {
            if (!FieldCodec<int>::read(reader, *part)) {
                return false;
            }
        }
        // All three parts have been read by now, so the reported position is that of the deck
        // number: argument 4 for a card that follows a player id.
        if (auto problem = whyNotShoeCard(out)) {
            return reader.fail("the card is none of the shoe: " + *problem);
        }
        return true;
    }
};

// The most cards a seat's melds can hold: a hand of 13 and the card drawn.
constexpr std::size_t kMostMeldCards = 14;

// Six arrays: five with one entry per card, then the card count of every meld.
template <> struct FieldCodec<WireMelds> {
    static void types(ArgumentList& list) {
        list.types.insert(list.types.end(), 6, ArgType::IntArray);
    }
    // Melds of 3 and 4 cards become five arrays of 7 entries each and the counts [3, 4]. No melds
    // at all still give six arrays, all empty, which read accepts as an empty list.
    static void write(json& args, const WireMelds& melds) {
        json faceValues = json::array(), values = json::array(), ranks = json::array(),
             symbols = json::array(), decks = json::array(), counts = json::array();
        for (const WireMeld& meld : melds) {
            if (meld.empty()) {
                continue; // an empty meld carries nothing and would not survive the walk
            }
            for (const WireMeldCard& card : meld) {
                faceValues.push_back(card.faceValue);
                values.push_back(card.value);
                ranks.push_back(card.rank);
                symbols.push_back(card.symbol);
                decks.push_back(card.deckNumber);
            }
            counts.push_back(meld.size());
        }
        // This order is the contract with read, which finds the arrays by index: 0 to 4 hold the
        // card parts and 5 the counts.
        for (json* array : {&faceValues, &values, &ranks, &symbols, &decks, &counts}) {
            args.push_back(std::move(*array));
        }
    }
    static bool read(ArgumentReader& reader, WireMelds& out) {
        std::array<std::vector<int>, 6> arrays;
        for (std::vector<int>& array : arrays) {
            if (!readIntArray(reader, array)) {
                return false;
            }
        }
        // The first array sets the card count that the other four must match. After that check one
        // index can serve all five.
        const std::size_t cards = arrays[0].size();
        // One seat's melds: never more cards than a hand holds, however a peer fills them.
        if (cards > kMostMeldCards) {
            return reader.fail(fmt::format("a meld list of {} cards is more than a hand holds", cards));
        }
        for (std::size_t i = 1; i < 5; ++i) {
            if (arrays[i].size() != cards) {
                return reader.fail(fmt::format("the card arrays differ in length ({} and {})",
                                               cards, arrays[i].size()));
            }
        }
        const std::vector<int>& counts = arrays[5];
        // The sum is wider than int so that large counts cannot overflow it.
        long long total = 0;
        for (int count : counts) {
            // Negative counts must go before the sum is trusted: 10 and -3 would add up to 7
            // cards, yet the walk below would read 10 from the first meld. Zero is refused too,
            // matching write, which leaves empty melds out.
            if (count < 1) {
                return reader.fail(fmt::format("a meld count of {} is not positive", count));
            }
            total += count;
        }
        if (total != static_cast<long long>(cards)) {
            return reader.fail(
                fmt::format("the meld counts add up to {}, not to the {} cards", total, cards));
        }
        out.clear();
        // This index runs on across the melds. With positive counts that add up to the number of
        // cards it stays inside the arrays. For counts 3 and 4 the second meld takes cards 3 to 6.
        std::size_t card = 0;
        for (int count : counts) {
            WireMeld meld;
            for (int k = 0; k < count; ++k, ++card) {
                WireMeldCard meldCard{arrays[0][card], arrays[1][card], arrays[2][card],
                                      arrays[3][card], arrays[4][card]};
                // A bad card can leave out partly filled; decodeAs then discards the whole
                // message.
                if (auto problem = whyNotShoeCard(meldCard)) {
                    return reader.fail(fmt::format("meld card {}: {}", card, *problem));
                }
                meld.push_back(meldCard);
            }
            out.push_back(std::move(meld));
        }
        return true;
    }
};

bool readIdentity(ArgumentReader& reader, NetIdentity& out) {
    const json& value = reader.next();
    if (!value.is_object()) {
        return reader.fail(fmt::format("expected a player, got {}", value.type_name()));
    }
    const auto actor = value.find("actor");
    const auto nick = value.find("nick");
    // The order of the tests matters: the iterator is used only once it is known to point at a
    // value, and the value is read only once it is an integer. Actor 0 is refused because it marks
    // a computer seat.
    if (actor == value.end() || !actor->is_number_integer() || actor->get<long long>() < 1) {
        return reader.fail("a player needs a positive integer actor");
    }
    if (nick == value.end() || !nick->is_string()) {
        return reader.fail("a player needs a string nick");
    }
    out.actor = actor->get<long long>();
    out.nick = nick->get<std::string>();
    return true;
}

json identityJson(const NetIdentity& identity) {
    // In nlohmann::json a braced list of pairs that each start with a string becomes an object,
    // here with the two keys readIdentity looks for.
    return {{"actor", identity.actor}, {"nick", identity.nick}};
}

template <> struct FieldCodec<NetIdentity> {
    static void types(ArgumentList& list) { list.types.push_back(ArgType::Identity); }
    static void write(json& args, const NetIdentity& identity) {
        args.push_back(identityJson(identity));
    }
    static bool read(ArgumentReader& reader, NetIdentity& out) { return readIdentity(reader, out); }
};

// One argument per player, taking whatever arguments are left.
template <> struct FieldCodec<std::vector<NetIdentity>> {
    // A single type stands for the whole list, with the flag marking it as repeatable. The field
    // must be the message's last, since read takes everything that remains.
    static void types(ArgumentList& list) {
        list.types.push_back(ArgType::Identity);
        list.repeatedTail = true;
    }
    static void write(json& args, const std::vector<NetIdentity>& players) {
        for (const NetIdentity& player : players) {
            args.push_back(identityJson(player));
        }
    }
    static bool read(ArgumentReader& reader, std::vector<NetIdentity>& out) {
        out.clear();
        // With no arguments left the loop does not run, so an empty player list is read
        // successfully.
        while (reader.at < reader.args.size()) {
            NetIdentity player;
            if (!readIdentity(reader, player)) {
                return false;
            }
            out.push_back(std::move(player));
        }
        return true;
    }
};

// The fields arrive as references, const ones when encoding. Without stripping both, no FieldCodec
// specialization would match.
template <typename Field> using CodecOf = FieldCodec<std::remove_cvref_t<Field>>;

// The message is built only because fields() ties the members of an object; their types are used
// and their values are not. Every message must therefore be default-constructible.
template <typename Message> ArgumentList argumentListOf() {
    ArgumentList list;
    Message message;
    std::apply([&list](auto&... field) { (CodecOf<decltype(field)>::types(list), ...); },
               Message::fields(message));
    return list;
}

template <typename Message> DecodedMessage decodeAs(const json& args) {
    const ArgumentList expected = argumentListOf<Message>();
    // The repeated last type may stand for zero arguments, so it does not count as required.
    // onPlayersFound has one type and a fixed count of 0, while onCardDroppedByOtherPlayer needs
    // exactly 4.
    const std::size_t fixed = expected.types.size() - (expected.repeatedTail ? 1 : 0);
    const bool countFits =
        expected.repeatedTail ? args.size() >= fixed : args.size() == expected.types.size();
    if (!countFits) {
        return MessageRefusal{fmt::format("{} arguments where {}{} ({}) belong", args.size(),
                                   expected.repeatedTail ? "at least " : "", fixed,
                                   describeArguments(expected))};
    }
    Message message;
    ArgumentReader reader{args, 0, std::nullopt};
    // The && fold reads the fields from left to right and stops at the first failure, so later
    // fields cannot overwrite the recorded problem. A message without fields gives true.
    const bool read = std::apply(
        [&reader](auto&... field) { return (CodecOf<decltype(field)>::read(reader, field) && ...); },
        Message::fields(message));
    if (!read) {
        // The problem is always set here, because every false from a field reader starts in
        // reader.fail.
        return MessageRefusal{*reader.problem};
    }
    return TableMessage{std::move(message)};
}

// Calls visit with std::type_identity<Message> for the message of that name; false when
// no message has the name.
template <typename Visit, std::size_t... Index>
bool visitMessageNamed(std::string_view name, Visit&& visit, std::index_sequence<Index...>) {
    // The || fold compares the names in the variant's order and stops at the first match, so visit
    // runs at most once. It receives a type rather than a value, since no message exists yet.
    return ((std::string_view(std::variant_alternative_t<Index, TableMessage>::spec.name) == name
                 ? (visit(std::type_identity<std::variant_alternative_t<Index, TableMessage>>{}),
                    true)
                 : false) ||
            ...);
}

template <typename Visit> bool visitMessageNamed(std::string_view name, Visit&& visit) {
    // The indices come from the variant's size, so a message added to TableMessage is found by
    // name without a change here.
    return visitMessageNamed(name, std::forward<Visit>(visit),
                             std::make_index_sequence<TABLE_MESSAGE_COUNT>());
}

const char* argTypeName(ArgType type) {
    switch (type) {
    case ArgType::Int:
        return "int";
    case ArgType::Bool:
        return "bool";
    case ArgType::String:
        return "string";
    case ArgType::IntArray:
        return "int[]";
    case ArgType::Identity:
        return "player";
    }
    return "?";
}

} // namespace

// Gives "int, bool" for changePlayerStatus, "player..." for onPlayersFound and "none" for
// announceResults, whose list is empty.
std::string describeArguments(const ArgumentList& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.types.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += argTypeName(arguments.types[i]);
    }
    if (arguments.repeatedTail) {
        text += "...";
    }
    return text.empty() ? "none" : text;
}

EncodedMessage encodeTableMessage(const TableMessage& message) {
    return std::visit(
        [](const auto& typed) {
            using Message = std::remove_cvref_t<decltype(typed)>;
            // The array is created explicitly so that a message without fields is sent as an empty
            // list and not as null, which decodeTableMessage would refuse.
            EncodedMessage encoded{Message::spec.name, json::array()};
            std::apply(
                [&encoded](const auto&... field) {
                    (CodecOf<decltype(field)>::write(encoded.args, field), ...);
                },
                Message::fields(typed));
            return encoded;
        },
        message);
}

DecodedMessage decodeTableMessage(std::string_view name, const json& args) {
    // This comes before the name lookup because decodeAs counts and indexes the arguments as a
    // list.
    if (!args.is_array()) {
        return MessageRefusal{"the arguments are not a list"};
    }
    // The result starts as the refusal for an unknown name and is overwritten on a match, so the
    // lookup's return value is not needed.
    DecodedMessage result = MessageRefusal{fmt::format("no table message is called \"{}\"", name)};
    visitMessageNamed(name, [&](auto type) { result = decodeAs<typename decltype(type)::type>(args); });
    return result;
}

std::optional<ArgumentList> argumentsOf(std::string_view name) {
    std::optional<ArgumentList> result;
    // On an unknown name the lambda is not called and the result stays empty.
    visitMessageNamed(name, [&](auto type) { result = argumentListOf<typename decltype(type)::type>(); });
    return result;
}

} // namespace velmora
