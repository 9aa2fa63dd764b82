#include "rooms/server/Listener.h"

#include "rooms/server/EventLoops.h"
#include "rooms/server/ServerContext.h"
#include "rooms/server/Session.h"

#include <boost/asio/post.hpp>

namespace velmora::rooms {

namespace net = boost::asio;
using net::ip::tcp;

Listener::Listener(EventLoops& loops, ServerContext& context)
    : mLoops(loops), mAcceptor(loops.loop(0)), mPause(mAcceptor.get_executor()),
      mContext(context) {}

boost::beast::error_code Listener::open(const tcp::endpoint& endpoint) {
    boost::beast::error_code error;
    mAcceptor.open(endpoint.protocol(), error);
    if (!error) {
        mAcceptor.set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error) {
        mAcceptor.bind(endpoint, error);
    }
    if (!error) {
        mAcceptor.listen(net::socket_base::max_listen_connections, error);
    }
    if (!error) {
        mPort = mAcceptor.local_endpoint(error).port();
    }
    return error;
}

void Listener::run() {
    net::post(mAcceptor.get_executor(), [self = shared_from_this()] { self->acceptNext(); });
}

void Listener::stop() {
    net::post(mAcceptor.get_executor(), [self = shared_from_this()] {
        boost::beast::error_code ignored;
        self->mAcceptor.close(ignored);
        self->mPause.cancel();
    });
}

void Listener::acceptNext() {
    if (!mAcceptor.is_open()) {
        return;
    }
    mAcceptor.async_accept(mLoops.next(), [self = shared_from_this()](
                                                      boost::beast::error_code error,
                                                      Session::Socket socket) {
        if (error == net::error::operation_aborted || !self->mAcceptor.is_open()) {
            return;
        }
        if (error) {
            // Out of descriptors and the like: say so, wait a little, keep accepting.
            self->mContext.note("accept failed: {}", error.message());
            self->mContext.warnings.write(
                "accept", "accept failed: " + error.message() +
                              " (clients wait unanswered; lower --max-connections or raise "
                              "the descriptor limit)");
            self->mPause.expires_after(std::chrono::milliseconds(100));
            self->mPause.async_wait([self](boost::beast::error_code) { self->acceptNext(); });
            return;
        }
        if (!self->mContext.stopping) {
            std::make_shared<Session>(std::move(socket), self->mContext, self->mNextId++)
                ->start();
        }
        self->acceptNext();
    });
}

} // namespace velmora::rooms
