// A closed-loop HTTP/1.1 load generator: each thread keeps its own keep-alive connections
// busy with one request at a time (the next one is sent when an answer has fully
// arrived), timing every answer. Enough for loopback figures without the client being
// the bottleneck: no parsing beyond the status line and Content-Length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::profilesvc::bench {

struct LoadSettings {
    int mPort = 0;
    std::string mTarget;        // "/webserver/Rummy_Server.php?command=getRandomPlayers&id=1"
    int mThreads = 4;
    int mConnectionsPerThread = 2;
    double mSeconds = 5.0;
};

struct LoadFigures {
    std::uint64_t mAnswers = 0;     // complete answers with status 200
    std::uint64_t mFailures = 0;    // other statuses, failed sends
    std::uint64_t mReconnects = 0;  // connections the server closed (its keep-alive limit)
    std::uint64_t mBodyBytes = 0;
    double mSeconds = 0.0;
    std::vector<std::int64_t> mLatencies; // nanoseconds, one per answer, sorted

    double perSecond() const { return mSeconds > 0 ? static_cast<double>(mAnswers) / mSeconds : 0.0; }
    // The latency in microseconds below which `fraction` of the answers came.
    double percentileMicros(double fraction) const;
};

LoadFigures runLoad(const LoadSettings& settings);

} // namespace velmora::profilesvc::bench
