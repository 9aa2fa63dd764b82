// One connection to the cluster's Redis, through hiredis, used from any thread (a mutex
// makes the calls one at a time). Every call is a value: the reply, or a Problem when
// Redis cannot be reached or refuses; a broken connection is opened again on the next
// call. Replies are read into plain values so no hiredis type leaks out.
//
// Problem codes: kRedisUnreachable (no connection could be made), kRedisConnectionLost
// (the connection broke under the command: it may or may not have run), kRedisRefused
// (Redis answered with an error).
#pragma once

#include "rooms/protocol/Problem.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;

namespace velmora::rooms {

// What Redis answered, as plain data: a string, an integer, nil or an array of those.
struct RedisValue {
    enum class Kind { Nil, Integer, Text, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;
    std::vector<RedisValue> elements;

    bool isNil() const { return kind == Kind::Nil; }
    // The element at `index` as text ("" when missing or not text/integer).
    std::string textAt(std::size_t index) const;
};

inline constexpr const char* kRedisUnreachable = "redisUnreachable";
inline constexpr const char* kRedisConnectionLost = "redisConnectionLost";
inline constexpr const char* kRedisRefused = "redisRefused";

struct RedisAddress {
    std::string host;
    int port = 6379;
};

// "redis://HOST:PORT" (port optional); a problem for anything else.
Result<RedisAddress> parseRedisUrl(const std::string& url);

class RedisConnection {
public:
    explicit RedisConnection(RedisAddress address,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    Result<RedisValue> command(const std::vector<std::string>& arguments);

private:
    bool connectLocked(std::string& why);
    void dropLocked();

    const RedisAddress mAddress;
    const std::chrono::milliseconds mTimeout;
    std::mutex mMutex;
    redisContext* mContext = nullptr;
};

} // namespace velmora::rooms
