// Parsing of client frames. Every rule here answers with a Problem naming the field, so
// a client developer can see at once what the server refused.
#include "rooms/protocol/Requests.h"

#include "rooms/protocol/LoneSurrogates.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::rooms {
namespace {

using nlohmann::json;

// Deeply nested input would make the recursive JSON writer run out of stack; nothing
// in the protocol needs more than a few levels.
constexpr int kMaxNesting = 32;

// Works on the raw text, before json::parse, by counting brackets that stand outside strings. With
// a limit of 32, the 32nd open level passes and the 33rd returns false. Whether brackets match in
// kind is left to the parser.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. Without this, brackets in the rest of that string would be counted as
            // nesting.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            // The depth can fall below zero when the text closes more than it opened. Such text is
            // not valid JSON, so the parser refuses it later.
            --depth;
        }
    }
    return true;
}

// Code points that would let a nick break a line, hide itself or turn the text around
// it: C0 and C1 controls, DEL, line and paragraph separators, and the bidirectional
// marks, embeddings, overrides and isolates.
bool isControlCodePoint(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C ||
           point == 0x200E || point == 0x200F || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// `text` is valid UTF-8 (the JSON parser refuses anything else).
bool hasControlCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length of the sequence. Valid UTF-8 is needed here: a
        // stray continuation byte (0x80 to 0xBF) would be taken for a two-byte lead.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        // Each continuation byte adds six bits. For E2 80 AE the lead leaves 0x02, then come 0x80
        // and 0x202E, an override that is refused. The bound on i + k keeps the read inside the
        // text.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (isControlCodePoint(point)) {
            return true;
        }
        i += length;
    }
    return false;
}

// Gives wrong types and missing fields one wording: badField("op", "a string") reads: field "op"
// must be a string.
Problem badField(std::string_view field, std::string_view wanted) {
    return {code::badField, fmt::format("field \"{}\" must be {}", field, wanted)};
}

// Reads the fields of one request object; the first problem sticks and later reads
// become no-ops, so a parser reads straight through and checks once at the end.
class Fields {
public:
    Fields(json& object, const Limits& limits) : mObject(object), mLimits(limits) {}

    const Check& problem() const { return mProblem; }
    const Limits& limits() const { return mLimits; }
    // Only the first problem is kept. The readers below can therefore call this freely, and the
    // client hears about the earliest field that was wrong in reading order.
    void fail(Problem problem) {
        if (!mProblem) {
            mProblem = std::move(problem);
        }
    }

    // Null means either that the key is absent or that an earlier problem has stopped the reading,
    // so a caller that must tell the two apart also looks at mProblem. A key sent with the JSON
    // value null is found, and the typed readers then refuse it as the wrong type.
    const json* find(std::string_view key) {
        if (mProblem) {
            return nullptr;
        }
        auto it = mObject.find(key);
        return it == mObject.end() ? nullptr : &*it;
    }

    // A minLength above 0 also makes the field required; with 0 a missing field quietly gives the
    // fallback. Lengths are counted in UTF-8 bytes, not characters. A wrong type is reported as
    // badField, a wrong length with the caller's lengthCode.
    std::string text(std::string_view key, std::size_t minLength, std::size_t maxLength,
                     const char* lengthCode, const std::string& fallback = {}) {
        const json* value = find(key);
        if (!value) {
            if (minLength > 0 && !mProblem) {
                fail(badField(key, "a string"));
            }
            return fallback;
        }
        if (!value->is_string()) {
            fail(badField(key, "a string"));
            return fallback;
        }
        std::string result = value->get<std::string>();
        if (result.size() < minLength || result.size() > maxLength) {
            fail({lengthCode, fmt::format("field \"{}\" must be {} to {} bytes long", key,
                                          minLength, maxLength)});
        }
        return result;
    }

    bool flag(std::string_view key, bool fallback) {
        const json* value = find(key);
        if (!value) {
            return fallback;
        }
        if (!value->is_boolean()) {
            fail(badField(key, "true or false"));
            return fallback;
        }
        return value->get<bool>();
    }

    // Keeps "not sent" apart from "sent as false", which setRoom needs to know which flags a
    // change mentions. The false passed to flag() comes back only for a wrong type, when a problem
    // has been recorded as well.
    std::optional<bool> optionalFlag(std::string_view key) {
        if (!find(key)) {
            return std::nullopt;
        }
        return flag(key, false);
    }

    long long integer(std::string_view key, bool required, long long fallback) {
        const json* value = find(key);
        if (!value) {
            if (required) {
                fail(badField(key, "an integer"));
            }
            return fallback;
        }
        // A number written with a fraction or exponent, such as 4.0, is held as floating point and
        // refused here, even when its value is whole.
        if (!value->is_number_integer()) {
            fail(badField(key, "an integer"));
            return fallback;
        }
        // The parser stores non-negative integers as unsigned. A value above the signed maximum is
        // clamped to it, since a plain cast would turn 18446744073709551615 into -1, which a later
        // range check would see as a different number.
        if (value->is_number_unsigned()) {
            auto unsignedValue = value->get<unsigned long long>();
            return unsignedValue > static_cast<unsigned long long>(
                                       std::numeric_limits<long long>::max())
                       ? std::numeric_limits<long long>::max()
                       : static_cast<long long>(unsignedValue);
        }
        return value->get<long long>();
    }

    // A non-negative number of seconds, at most `cap` (a larger one is taken as `cap`).
    double seconds(std::string_view key, double cap) {
        const json* value = find(key);
        if (!value) {
            return 0;
        }
        // The type test must come first, because get<double>() throws on a string or an object and
        // the parser is meant to answer with a Problem instead.
        if (!value->is_number() || !std::isfinite(value->get<double>()) ||
            value->get<double>() < 0) {
            fail(badField(key, "a number of seconds, 0 or more"));
            return 0;
        }
        return std::min(value->get<double>(), cap);
    }

    // The minimum depends on the request: joinRandom passes 0, which stands for any size, while
    // new rooms need at least 1. The fallback goes through the same range check as a value that
    // was sent.
    int maxPlayers(long long minimum, long long fallback) {
        long long count = integer("maxPlayers", false, fallback);
        if (!mProblem && (count < minimum || count > mLimits.maxPlayersLimit)) {
            fail({code::badMaxPlayers, fmt::format("field \"maxPlayers\" must be {} to {}",
                                                   minimum, mLimits.maxPlayersLimit)});
        }
        // A count that passed the check fits an int, as the upper limit is one. Otherwise a
        // problem is set by now, and readRequest drops the narrowed value with the rest of the
        // request.
        return static_cast<int>(count);
    }

    // A missing table counts as an empty one, so a request that requires the field has to check
    // for it separately, as setProps does.
    json properties(std::string_view key) {
        const json* value = find(key);
        if (!value) {
            return json::object();
        }
        if (auto problem = checkProperties(*value, mLimits, key)) {
            fail(std::move(*problem));
            return json::object();
        }
        return *value;
    }

    // The length is left open in text() so that an overlong name reaches isValidRoomName and gets
    // the message that spells out all the naming rules. A missing name arrives here as an empty
    // string and is refused unless allowEmpty is set.
    std::string roomName(bool allowEmpty) {
        std::string name = text("room", 0, std::numeric_limits<std::size_t>::max(),
                                code::badRoomName);
        if (!mProblem && !(allowEmpty && name.empty()) && !isValidRoomName(name, mLimits)) {
            fail({code::badRoomName,
                  fmt::format("room names are 1 to {} letters, digits, '-', '_' or '.'",
                              mLimits.maxNameLength)});
        }
        return name;
    }

    // A missing or empty nick is accepted and gives an empty string. The limit is in bytes, so a
    // nick in a non-Latin script holds fewer characters than maxNameLength.
    std::string nick() {
        std::string nick = text("nick", 0, mLimits.maxNameLength, code::badName);
        if (!mProblem && hasControlCharacters(nick)) {
            fail({code::badName, "field \"nick\" must not hold control or direction characters"});
        }
        return nick;
    }

    // The value itself, moved out of the frame (which is dropped after parsing), so a
    // call's arguments are not copied on their way to the room.
    json take(std::string_view key) {
        // The moved-from field stays in the frame as null, so a pointer that find() returned for
        // this key no longer leads to the value. Unlike find(), this does not look at mProblem, so
        // the caller checks the field first.
        auto it = mObject.find(key);
        return it == mObject.end() ? json() : std::move(*it);
    }

private:
    // Both are references: the parsed frame and the limits must outlive this object, and take()
    // changes the frame.
    json& mObject;
    const Limits& mLimits;
    Check mProblem;
};

// Shared by createRoom, which lets the name be empty, and joinOrCreate, which does not. Every
// other field is optional and falls back to the value given here.
RoomSettings readSettings(Fields& fields, bool allowEmptyName) {
    RoomSettings settings;
    settings.name = fields.roomName(allowEmptyName);
    settings.maxPlayers = fields.maxPlayers(1, fields.limits().maxPlayersLimit);
    settings.open = fields.flag("open", true);
    settings.visible = fields.flag("visible", true);
    // The limits are checked while null values are still in the table, so they count too: 33 keys
    // are refused at the default of 32 even if some are null.
    settings.props = fields.properties("props");
    // Null values mean "delete" in a change; in a new table they just mean "absent".
    for (auto it = settings.props.begin(); it != settings.props.end();) {
        // erase() hands back the iterator after the removed entry; stepping on from an erased one
        // would be invalid.
        it = it->is_null() ? settings.props.erase(it) : std::next(it);
    }
    settings.cleanupOnLeave = fields.flag("cleanupOnLeave", false);
    settings.rejoinSeconds = fields.seconds("rejoinSeconds", fields.limits().maxRejoinSeconds);
    if (const json* names = fields.find("lobbyProps")) {
        bool fine = names->is_array() && names->size() <= fields.limits().maxProperties;
        // The loop runs over the names only when they are an array of acceptable size, otherwise
        // over an empty one. The conditional yields a temporary, which the range-based for keeps
        // alive until the loop ends.
        for (const json& name : fine ? *names : json::array()) {
            fine = fine && name.is_string();
        }
        if (!fine) {
            fields.fail(badField("lobbyProps", fmt::format("an array of at most {} strings",
                                                           fields.limits().maxProperties)));
        } else {
            settings.lobbyProps = names->get<std::vector<std::string>>();
        }
    }
    return settings;
}

// Each branch reads its fields without stopping at errors, since after the first problem the
// readers return fallbacks. The half-filled request is dropped by the single check at the end, so
// a new branch needs no checks of its own. Fields that no branch reads are ignored.
Result<Request> readRequest(const std::string& op, Fields& fields) {
    const Limits& limits = fields.limits();
    Request request;
    if (op == "hello") {
        request::Hello hello;
        hello.app = fields.text("app", 1, limits.maxNameLength, code::badName);
        hello.version = fields.text("version", 1, limits.maxNameLength, code::badName);
        hello.nick = fields.nick();
        request = std::move(hello);
    } else if (op == "setNick") {
        request = request::SetNick{fields.nick()};
    } else if (op == "joinRandom") {
        request::JoinRandom join;
        join.expected = fields.properties("expected");
        join.maxPlayers = fields.maxPlayers(0, 0);
        request = std::move(join);
    } else if (op == "createRoom") {
        request = request::CreateRoom{readSettings(fields, true)};
    } else if (op == "joinRoom") {
        request::JoinRoom join;
        join.name = fields.roomName(false);
        // The minimum of 0 makes the ticket optional, empty when absent, while the token of
        // rejoinRoom below must be present.
        join.ticket = fields.text("ticket", 0, limits.maxNameLength, code::badField);
        request = std::move(join);
    } else if (op == "rejoinRoom") {
        request::RejoinRoom rejoin;
        rejoin.name = fields.roomName(false);
        rejoin.token = fields.text("token", 1, limits.maxNameLength, code::badField);
        request = std::move(rejoin);
    } else if (op == "joinOrCreate") {
        request = request::JoinOrCreate{readSettings(fields, false)};
    } else if (op == "leaveRoom") {
        request = request::LeaveRoom{};
    } else if (op == "setRoom") {
        request::SetRoom change;
        change.open = fields.optionalFlag("open");
        change.visible = fields.optionalFlag("visible");
        change.props = fields.properties("props");
        request = std::move(change);
    } else if (op == "setProps") {
        // properties() would take a missing table as empty, but a setProps without props has
        // nothing to change, so it is refused here. setRoom leaves the table optional because it
        // may change only the flags.
        if (!fields.find("props") && !fields.problem()) {
            fields.fail(badField("props", "an object"));
        }
        request = request::SetProps{fields.properties("props")};
    } else if (op == "setMaster") {
        // Only the type is checked; the 0 is returned just when the field is missing or wrong, and
        // that request never leaves readRequest.
        request = request::SetMaster{fields.integer("actor", true, 0)};
    } else if (op == "rpc") {
        request::Rpc call;
        std::string target = fields.text("target", 1, 16, code::badField);
        if (!fields.problem() && target != "others" && target != "master") {
            fields.fail(badField("target", "\"others\" or \"master\""));
        }
        // Any word other than the two allowed ones has set a problem by now, so treating
        // everything else as Others cannot let a misspelt target through.
        call.target = target == "master" ? CallTarget::Master : CallTarget::Others;
        call.name = fields.text("name", 1, limits.maxNameLength, code::badName);
        // Without args the call keeps the empty array it starts with, so a valid Rpc holds an
        // array either way.
        if (const json* args = fields.find("args")) {
            if (!args->is_array()) {
                fields.fail(badField("args", "an array"));
            } else {
                call.args = fields.take("args");
            }
        }
        request = std::move(call);
    } else if (op == "ping") {
        // Any JSON value is accepted here, and a missing one becomes null.
        const json* t = fields.find("t");
        request = request::Ping{t ? *t : json()};
    } else {
        return Problem{code::unknownOp, fmt::format("unknown op \"{}\"", op)};
    }
    if (fields.problem()) {
        return *fields.problem();
    }
    return request;
}

} // namespace

// The checks run from cheap to specific: nesting on the raw text, then syntax, then the shape of
// the frame, then the op and its fields. Until the op has been read, the returned op is empty.
ParsedRequest parseRequest(std::string_view text, const Limits& limits) {
    if (!nestingWithin(text, kMaxNesting)) {
        return {{}, Problem{code::badJson, fmt::format("JSON nested deeper than {} levels",
                                                       kMaxNesting)}};
    }
    // This string must live until the parse is done, as the parser reads it through a view.
    // Replacements keep the length and stay inside strings, so the nesting check made on the
    // original text still holds.
    std::optional<std::string> mended = replaceLoneSurrogates(text);
    // The last argument turns exceptions off: invalid input gives a discarded value, tested next,
    // instead of a throw.
    json frame = json::parse(mended ? std::string_view(*mended) : text, nullptr, false);
    if (frame.is_discarded()) {
        return {{}, Problem{code::badJson, "the frame is not valid JSON"}};
    }
    if (!frame.is_object()) {
        return {{}, Problem{code::badJson, "the frame must be one JSON object"}};
    }
    auto op = frame.find("op");
    if (op == frame.end() || !op->is_string()) {
        return {{}, badField("op", "a string")};
    }
    std::string name = op->get<std::string>();
    Fields fields(frame, limits);
    Result<Request> request = readRequest(name, fields);
    if (name.size() > limits.maxNameLength) {
        name.resize(limits.maxNameLength); // echoed back; keep errors small
    }
    return {std::move(name), std::move(request)};
}

bool isValidRoomName(std::string_view name, const Limits& limits) {
    if (name.empty() || name.size() > limits.maxNameLength) {
        return false;
    }
    // The ranges are compared byte by byte and do not depend on the locale, so each byte of a
    // non-ASCII letter fails and the name is refused.
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Stops at the first rule broken: type, then number of keys, then each key and its value in turn.
Check checkProperties(const json& props, const Limits& limits, std::string_view field) {
    if (!props.is_object()) {
        return badField(field, "an object");
    }
    if (props.size() > limits.maxProperties) {
        return Problem{code::tooManyProps, fmt::format("field \"{}\" has {} properties; at most {}",
                                                       field, props.size(),
                                                       limits.maxProperties)};
    }
    for (const auto& [key, value] : props.items()) {
        if (key.empty() || key.size() > limits.maxNameLength) {
            return Problem{code::badName, fmt::format("property names are 1 to {} bytes",
                                                      limits.maxNameLength)};
        }
        // The size is that of the written form, quotes and escapes included: a plain string of
        // 1022 ASCII letters takes exactly 1024 bytes and passes, one more letter fails. Null
        // passes as four bytes, which lets a change delete keys.
        if (writeJson(value).size() > limits.maxPropertyValueBytes) {
            return Problem{code::propTooLarge,
                           fmt::format("property \"{}\" is over {} bytes", key,
                                       limits.maxPropertyValueBytes)};
        }
    }
    return std::nullopt;
}

// Merges one level deep: {"a":1,"b":2} changed by {"a":null,"c":3} becomes {"b":2,"c":3}, while a
// nested object is replaced whole. Removing an absent key does nothing. Both arguments must be
// objects, and no limits are applied here, so the result can hold more keys than either table.
void mergeProperties(json& target, const json& change) {
    for (const auto& [key, value] : change.items()) {
        if (value.is_null()) {
            target.erase(key);
        } else {
            target[key] = value;
        }
    }
}

std::string writeJson(const json& value) {
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default
    // would throw. Such bytes can arise when parseRequest shortens a long op in the middle of a
    // character. Valid non-ASCII text is written as it is, not as escapes.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace velmora::rooms
