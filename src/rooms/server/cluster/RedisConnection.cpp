/*
 * Turns an argument list into one Redis command and the answer into plain values. A call takes the
 * lock, connects if there is no open connection, sends, copies the reply and frees it. An I/O
 * failure closes the connection, so the next call begins by connecting again. The URL parser
 * yields the address a connection is built from.
 */
#include "rooms/server/cluster/RedisConnection.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include <charconv>

namespace velmora::rooms {

namespace {

// Copies the whole reply, nested arrays included, so the caller can free it right afterwards.
RedisValue valueOf(const redisReply& reply) {
    RedisValue value;
    switch (reply.type) {
    case REDIS_REPLY_INTEGER:
        value.kind = RedisValue::Kind::Integer;
        value.integer = reply.integer;
        break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        value.kind = RedisValue::Kind::Text;
        // Copied by length, so text with zero bytes in it arrives whole.
        value.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_ARRAY:
        value.kind = RedisValue::Kind::Array;
        for (std::size_t i = 0; i < reply.elements; ++i) {
            value.elements.push_back(valueOf(*reply.element[i]));
        }
        break;
    // Nil and the reply types not handled above keep the default kind, Nil.
    default:
        break;
    }
    return value;
}

// Splits whole seconds from the rest, because the microsecond part must stay below one million:
// 2500 ms becomes 2 s and 500000 us.
timeval timevalOf(std::chrono::milliseconds timeout) {
    return {static_cast<time_t>(timeout.count() / 1000),
            static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
}

} // namespace

std::string RedisValue::textAt(std::size_t index) const {
    if (index >= elements.size()) {
        return {};
    }
    const RedisValue& element = elements[index];
    return element.kind == Kind::Integer ? std::to_string(element.integer) : element.text;
}

Result<RedisAddress> parseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        return Problem{"badClusterUrl", fmt::format("\"{}\" is not redis://HOST:PORT", url)};
    }
    std::string rest = url.substr(scheme.size());
    // Whatever follows the host and port is ignored: "cache:7000/2" is read as "cache:7000".
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        rest.resize(slash);
    }
    RedisAddress address;
    auto colon = rest.rfind(':');
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        // The whole text after the colon must be a number from 1 to 65535. An empty port fails in
        // from_chars, "80x" leaves end before the x, and 70000 parses but is out of range.
        if (error != std::errc() || end != port.data() + port.size() || address.port <= 0 ||
            address.port > 65535) {
            return Problem{"badClusterUrl", fmt::format("\"{}\" has no valid port", url)};
        }
    }
    if (address.host.empty()) {
        return Problem{"badClusterUrl", fmt::format("\"{}\" names no host", url)};
    }
    return address;
}

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : mAddress(std::move(address)), mTimeout(timeout) {}

RedisConnection::~RedisConnection() {
    dropLocked();
}

// The caller must hold mMutex. An open connection is reused without a check, so a broken one shows
// up only when a command fails on it.
bool RedisConnection::connectLocked(std::string& why) {
    if (mContext) {
        return true;
    }
    mContext = redisConnectWithTimeout(mAddress.host.c_str(), mAddress.port, timevalOf(mTimeout));
    // hiredis can return a context that carries an error; its message is copied into why before
    // dropLocked frees it.
    if (!mContext || mContext->err) {
        why = mContext ? mContext->errstr : "out of memory";
        dropLocked();
        return false;
    }
    // The connect timeout covers connecting only; this one limits the reads and writes of later
    // commands.
    redisSetTimeout(mContext, timevalOf(mTimeout));
    return true;
}

void RedisConnection::dropLocked() {
    if (mContext) {
        redisFree(mContext);
        mContext = nullptr;
    }
}

Result<RedisValue> RedisConnection::command(const std::vector<std::string>& arguments) {
    // Pointers and lengths refer to the caller's strings, which outlive the call, so arguments may
    // hold any bytes, a newline or zero byte included.
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    std::lock_guard lock(mMutex);
    std::string why;
    if (!connectLocked(why)) {
        return Problem{kRedisUnreachable, fmt::format("cannot reach Redis at {}:{}: {}", mAddress.host,
                                                 mAddress.port, why)};
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(
        mContext, static_cast<int>(arguments.size()), pointers.data(), lengths.data()));
    if (!reply) {
        why = mContext->errstr;
        dropLocked(); // the connection is unusable after an I/O error
        return Problem{kRedisConnectionLost, fmt::format("Redis at {}:{} failed: {}", mAddress.host,
                                                 mAddress.port, why)};
    }
    // An error answer leaves the connection usable, so it stays open; only the reply is freed.
    if (reply->type == REDIS_REPLY_ERROR) {
        std::string message(reply->str, reply->len);
        freeReplyObject(reply);
        return Problem{kRedisRefused, "Redis refused a command: " + message};
    }
    RedisValue value = valueOf(*reply);
    freeReplyObject(reply);
    return value;
}

} // namespace velmora::rooms
