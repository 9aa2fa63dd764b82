/*
 * Copies bytes both ways between each accepted client and a connection of its own to the target
 * port, with all socket work on one background thread while the proxy runs. Pending handlers own a
 * Pair, and the proxy's list refers to it only weakly, so a finished connection frees itself. Each
 * accept handler queues the next accept, and closing from the test's side is posted to the same
 * thread.
 */
#include "LoopbackProxy.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace velmora::rooms::testing {

using boost::asio::ip::tcp;

// One client connection and its leg to the server; each direction copies what it reads.
struct LoopbackProxy::Pair : std::enable_shared_from_this<Pair> {
    explicit Pair(boost::asio::io_context& io) : client(io), server(io) {}

    // Needs a Pair already held by a shared_ptr, since relay() calls shared_from_this().
    void start() {
        relay(client, server, fromClient);
        relay(server, client, fromServer);
    }
    // Loops by calling itself once the write is done, so the buffer is not overwritten while in
    // use and a slow receiver holds back the sender. The captured self keeps the sockets and
    // buffer behind the references alive.
    void relay(tcp::socket& from, tcp::socket& to, std::array<char, 4096>& buffer) {
        from.async_read_some(boost::asio::buffer(buffer), [self = shared_from_this(), &from, &to,
                                                           &buffer](auto error, std::size_t n) {
            // End of stream arrives as an error too, so one side finishing closes both directions.
            if (error) {
                self->close();
                return;
            }
            boost::asio::async_write(to, boost::asio::buffer(buffer.data(), n),
                                     [self, &from, &to, &buffer](auto writeError, std::size_t) {
                                         if (writeError) {
                                             self->close();
                                             return;
                                         }
                                         self->relay(from, to, buffer);
                                     });
        });
    }
    // Can run several times for one pair, as each direction's aborted operation calls it again;
    // the error_code overloads keep that from throwing.
    void close() {
        boost::system::error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }

    tcp::socket client;
    tcp::socket server;
    std::array<char, 4096> fromClient{};
    std::array<char, 4096> fromServer{};
};

LoopbackProxy::LoopbackProxy(std::uint16_t target)
    : mAcceptor(mIo, {boost::asio::ip::make_address("127.0.0.1"), 0}), mTarget(target) {
    mPort = mAcceptor.local_endpoint().port();
    acceptNext();
    // Started after the first accept is queued, because run() returns at once when it has no work.
    mThread = std::thread([this] { mIo.run(); });
}

LoopbackProxy::~LoopbackProxy() {
    mIo.stop();
    // After the join no handler runs, so the sockets and the list can be used here without the
    // lock.
    mThread.join();
    boost::system::error_code ignored;
    mAcceptor.close(ignored);
    for (auto& weak : mPairs) {
        if (auto pair = weak.lock()) {
            pair->close();
        }
    }
}

void LoopbackProxy::acceptNext() {
    auto pair = std::make_shared<Pair>(mIo);
    mAcceptor.async_accept(pair->client, [this, pair](boost::system::error_code error) {
        if (error) {
            return; // closed
        }
        ++mAccepted;
        if (mRefusing) {
            pair->close();
        } else {
            boost::system::error_code connectError;
            // This connect blocks the I/O thread, so the other relays pause until it returns.
            pair->server.connect({boost::asio::ip::make_address("127.0.0.1"), mTarget},
                                 connectError);
            if (connectError) {
                pair->close();
            } else {
                pair->client.set_option(tcp::no_delay(true), connectError);
                pair->server.set_option(tcp::no_delay(true), connectError);
                std::lock_guard lock(mMutex);
                mPairs.push_back(pair);
                pair->start();
            }
        }
        acceptNext();
    });
}

// Returns before the connections are closed; that happens in turn with the other handlers.
void LoopbackProxy::cut() {
    boost::asio::post(mIo, [this] {
        std::lock_guard lock(mMutex);
        for (auto& weak : mPairs) {
            if (auto pair = weak.lock()) {
                pair->close();
            }
        }
        mPairs.clear();
    });
}

} // namespace velmora::rooms::testing
