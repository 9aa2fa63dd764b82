/*
 * Accepts TCP connections one at a time on the acceptor's loop and passes each socket to a
 * callback. After a successful open, start posts the first acceptNext, and each completion leads
 * to the next accept, directly or after a pause. Start and stop post their work to that loop, so
 * the acceptor and timer are touched there and need no lock.
 */
#include "engine/net/AcceptLoop.h"

#include <boost/asio/post.hpp>

#include <chrono>

namespace velmora::engine::net {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {
// Long enough for a descriptor to come free, short enough that waiting clients barely
// notice.
constexpr std::chrono::milliseconds kPauseAfterFailure{100};
} // namespace

AcceptLoop::AcceptLoop(Loop& acceptorLoop, NextLoop nextLoop, Accepted accepted, Failed failed)
    : mAcceptor(acceptorLoop), mPause(acceptorLoop), mNextLoop(std::move(nextLoop)),
      mAccepted(std::move(accepted)), mFailed(std::move(failed)) {}

error_code AcceptLoop::open(const tcp::endpoint& endpoint) {
    error_code error;
    mAcceptor.open(endpoint.protocol(), error);
    if (!error) {
        mAcceptor.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        mAcceptor.bind(endpoint, error);
    }
    if (!error) {
        mAcceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (!error) {
        mPort = mAcceptor.local_endpoint(error).port();
    }
    return error;
}

void AcceptLoop::start() {
    // The handler holds a shared_ptr, so the object must already be owned by one.
    asio::post(mAcceptor.get_executor(), [self = shared_from_this()] { self->acceptNext(); });
}

void AcceptLoop::stop(std::function<void()> closed) {
    asio::post(mAcceptor.get_executor(), [self = shared_from_this(), closed = std::move(closed)] {
        error_code ignored;
        self->mAcceptor.close(ignored);
        // Cancelling runs a waiting retry at once; its acceptNext finds the acceptor closed and
        // returns, which releases the last handler's hold.
        self->mPause.cancel();
        if (closed) {
            closed();
        }
    });
}

void AcceptLoop::acceptNext() {
    if (!mAcceptor.is_open()) {
        return;
    }
    // The loop is chosen before the connection arrives, so a failed accept uses up its turn.
    mAcceptor.async_accept(mNextLoop(), [self = shared_from_this()](error_code error,
                                                                    Socket socket) {
        if (error == asio::error::operation_aborted || !self->mAcceptor.is_open()) {
            return;
        }
        if (error) {
            if (self->mFailed) {
                self->mFailed(error);
            }
            self->mPause.expires_after(kPauseAfterFailure);
            self->mPause.async_wait([self](error_code) { self->acceptNext(); });
            return;
        }
        self->mAccepted(std::move(socket));
        self->acceptNext();
    });
}

} // namespace velmora::engine::net
