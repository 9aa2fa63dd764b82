// A loopback TCP connection that sends exactly the bytes a test gives, for requests no
// well-behaved HTTP client would send, and reads what comes back until the server closes
// or a time limit passes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

class RawConnection {
public:
    explicit RawConnection(int port) : mSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mConnected = ::connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(mSocket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return mConnected; }

    // False once the server no longer takes bytes (it closed or reset the connection).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Everything that arrives within `limit`; stops early when the server closes, or once
    // `answers` whole answers (status line to the end of the body) have arrived.
    std::string receive(std::chrono::milliseconds limit, int answers = 1 << 30) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (countAnswers(mReceived) < answers) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd waiting{mSocket, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char chunk[65536];
            const ssize_t got = ::recv(mSocket, chunk, sizeof chunk, 0);
            if (got <= 0) {
                mClosed = true;
                break;
            }
            mReceived.append(chunk, static_cast<std::size_t>(got));
        }
        return mReceived;
    }

    // True when the server has closed the connection (seen by a read within `limit`).
    bool closedWithin(std::chrono::milliseconds limit) {
        receive(limit);
        return mClosed;
    }

    // The status codes of the whole answers in `text`, in order.
    static std::vector<int> statuses(const std::string& text) {
        std::vector<int> found;
        std::size_t at = 0;
        while (const std::size_t length = answerLength(text, at)) {
            found.push_back(std::atoi(text.c_str() + at + 9));
            at += length;
        }
        return found;
    }

private:
    // The length of the answer starting at `at`, 0 while it is incomplete.
    static std::size_t answerLength(const std::string& text, std::size_t at) {
        const std::size_t headEnd = text.find("\r\n\r\n", at);
        if (headEnd == std::string::npos || text.compare(at, 5, "HTTP/") != 0) {
            return 0;
        }
        std::size_t body = 0;
        const std::string head = text.substr(at, headEnd - at);
        for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
            if (const std::size_t field = head.find(name); field != std::string::npos) {
                body = std::stoul(head.substr(field + std::string_view(name).size()));
            }
        }
        const std::size_t total = headEnd + 4 + body - at;
        return text.size() >= at + total ? total : 0;
    }

    static int countAnswers(const std::string& text) { return static_cast<int>(statuses(text).size()); }

    int mSocket;
    bool mConnected = false;
    bool mClosed = false;
    std::string mReceived;
};

} // namespace velmora::testing
