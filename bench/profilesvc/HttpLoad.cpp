/*
 * Loads an HTTP server on the loopback address from several threads and measures how fast it
 * answers. Each thread opens its own blocking connections, sends the same GET on each and waits
 * with poll; when an answer is complete it notes the time and sends the next request at once, so a
 * connection has at most one request under way. Threads count into figures of their own and add
 * them to the shared total under a mutex at the end. Only after all have been joined are the
 * latencies sorted, which the percentiles depend on.
 */
#include "HttpLoad.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmora::profilesvc::bench {

namespace {

using Clock = std::chrono::steady_clock;

// One request's state: the bytes of its answer so far and the time it was sent. A socket of -1
// means there is no connection.
struct Connection {
    int mSocket = -1;
    std::string mBuffer;
    Clock::time_point mSent;
};

// Returns a connected socket that the caller has to close, or -1 if connecting failed.
int connectLoopback(int port) {
    const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socketId, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socketId);
        return -1;
    }
    // Without this, small requests could be held back to be joined with later data, and that delay
    // would be counted as the server's.
    int yes = 1;
    ::setsockopt(socketId, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    return socketId;
}

bool sendAll(int socketId, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // A send may take only part of the text, so the loop goes on from there. MSG_NOSIGNAL
        // makes a connection closed by the server an error here; otherwise SIGPIPE would end the
        // process.
        const ssize_t now = ::send(socketId, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (now <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(now);
    }
    return true;
}

// The length of the first complete answer in the buffer (0: not complete yet), its status.
std::size_t completeAnswer(const std::string& buffer, int& status, std::size_t& bodyBytes) {
    const auto headersEnd = buffer.find("\r\n\r\n");
    if (headersEnd == std::string::npos) {
        return 0;
    }
    // In "HTTP/1.1 200 OK" the status begins at index 9, and atoi stops at the space after it.
    status = buffer.size() > 12 ? std::atoi(buffer.c_str() + 9) : 0;
    std::size_t length = 0;
    const auto header = buffer.find("Content-Length: ");
    // A match after the headers belongs to the body and is ignored. The 16 skips the header's
    // name, colon and space; with no match the length stays 0.
    if (header != std::string::npos && header < headersEnd) {
        length = static_cast<std::size_t>(std::strtoull(buffer.c_str() + header + 16, nullptr, 10));
    }
    // The 4 is the blank line's "\r\n\r\n". Headers ending at 80 with a body of 20 bytes make 104.
    const std::size_t total = headersEnd + 4 + length;
    bodyBytes = length;
    return buffer.size() >= total ? total : 0;
}

} // namespace

double LoadFigures::percentileMicros(double fraction) const {
    if (mLatencies.empty()) {
        return 0.0;
    }
    // Needs mLatencies in ascending order. Of 200 values, 0.5 picks index 100; 1.0 would give 200,
    // so it is capped at the last, 199.
    const auto index = std::min(mLatencies.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(mLatencies.size())));
    return static_cast<double>(mLatencies[index]) / 1000.0;
}

LoadFigures runLoad(const LoadSettings& settings) {
    // HTTP/1.1 keeps a connection open by default, so no header has to ask for it.
    const std::string request = "GET " + settings.mTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::mutex merge;
    LoadFigures total;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.mSeconds));
    std::vector<std::thread> threads;
    for (int thread = 0; thread < settings.mThreads; ++thread) {
        // Capturing by reference works because runLoad joins every thread before its locals go
        // away.
        threads.emplace_back([&] {
            LoadFigures mine;
            std::vector<Connection> connections(static_cast<std::size_t>(settings.mConnectionsPerThread));
            std::vector<pollfd> waiting;
            for (Connection& connection : connections) {
                connection.mSocket = connectLoopback(settings.mPort);
                connection.mSent = Clock::now();
                if (connection.mSocket < 0 || !sendAll(connection.mSocket, request)) {
                    ++mine.mFailures;
                }
            }
            char chunk[65536];
            while (Clock::now() < end) {
                waiting.clear();
                for (const Connection& connection : connections) {
                    // Built in the order of connections, so the same index serves both below. It
                    // is rebuilt each round because a reconnect changes the socket; poll skips an
                    // entry with a negative one.
                    waiting.push_back({connection.mSocket, POLLIN, 0});
                }
                // The limit of 100 ms makes a thread look at the end time even when no answer
                // comes.
                if (::poll(waiting.data(), waiting.size(), 100) <= 0) {
                    continue;
                }
                for (std::size_t index = 0; index < connections.size(); ++index) {
                    // Hang-ups and errors are let through too, so that recv reports them and the
                    // connection is replaced.
                    if (!(waiting[index].revents & (POLLIN | POLLHUP | POLLERR))) {
                        continue;
                    }
                    Connection& connection = connections[index];
                    const ssize_t got = ::recv(connection.mSocket, chunk, sizeof chunk, 0);
                    if (got <= 0) { // the server closed it: open another one, resend
                        ++mine.mReconnects;
                        ::close(connection.mSocket);
                        connection.mSocket = connectLoopback(settings.mPort);
                        // Part of an answer may be left from the old connection; kept, it would be
                        // read as the start of the new one.
                        connection.mBuffer.clear();
                        // Taken after connecting, so neither the lost request nor the new
                        // connection counts as latency.
                        connection.mSent = Clock::now();
                        sendAll(connection.mSocket, request);
                        continue;
                    }
                    connection.mBuffer.append(chunk, static_cast<std::size_t>(got));
                    int status = 0;
                    std::size_t bodyBytes = 0;
                    const std::size_t used = completeAnswer(connection.mBuffer, status, bodyBytes);
                    if (used == 0) {
                        continue;
                    }
                    const auto now = Clock::now();
                    // Only answers with status 200 give a latency, so quick error replies cannot
                    // improve the percentiles.
                    if (status == 200) {
                        ++mine.mAnswers;
                        mine.mBodyBytes += bodyBytes;
                        mine.mLatencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - connection.mSent).count());
                    } else {
                        ++mine.mFailures;
                    }
                    connection.mBuffer.erase(0, used);
                    // The same reading ends one latency and starts the next, so sending is part of
                    // the time measured.
                    connection.mSent = now;
                    if (!sendAll(connection.mSocket, request)) {
                        ++mine.mFailures;
                    }
                }
            }
            for (Connection& connection : connections) {
                ::close(connection.mSocket);
            }
            // Locked once per thread, after its measuring is over, so threads do not wait for each
            // other under load.
            std::lock_guard lock(merge);
            total.mAnswers += mine.mAnswers;
            total.mFailures += mine.mFailures;
            total.mReconnects += mine.mReconnects;
            total.mBodyBytes += mine.mBodyBytes;
            total.mLatencies.insert(total.mLatencies.end(), mine.mLatencies.begin(), mine.mLatencies.end());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Real time up to the last join, which can exceed mSeconds of the settings; perSecond()
    // divides by this value.
    total.mSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(total.mLatencies.begin(), total.mLatencies.end());
    return total;
}

} // namespace velmora::profilesvc::bench
