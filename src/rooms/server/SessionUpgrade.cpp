// The connection's start: the upgrade request is read and checked, then answered with
// the switch to WebSocket or refused with a plain HTTP answer; once open, the
// connection joins the lobby if the server admits it.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>

namespace velmora::rooms {

namespace beast = boost::beast;
namespace http = beast::http;
using websocket::CloseCode;

// The exchange lives on the heap, owned by the session, because the asynchronous read keeps
// references to its buffer and request until the handler runs. The deadline covers the handshake
// up to onUpgraded() or a refusal.
void Session::start() {
    boost::asio::dispatch(mSocket.get_executor(), [self = shared_from_this()] {
        self->mUpgrade = std::make_unique<websocket::UpgradeExchange>();
        self->armDeadline(self->mContext.limits.timeout, Deadline::Upgrade);
        http::async_read(self->mSocket, self->mUpgrade->buffer, self->mUpgrade->request,
                         [self](beast::error_code error, std::size_t) {
                             self->onUpgradeRequest(error);
                         });
    });
}

void Session::onUpgradeRequest(beast::error_code error) {
    if (mFinished) {
        return;
    }
    if (error == http::error::header_limit) {
        // Answered, so that the client can tell a refusal from a network fault.
        refuseUpgrade(http::status::request_header_fields_too_large,
                      "the request's header is too large\n");
        return;
    }
    if (error) {
        mContext.note("connection {} from {}: no upgrade request ({})", mId, mPeer,
                      error.message());
        cancelDeadline();
        mFinished = true;
        mSocket.close(error); // the first error is what counts
        return;
    }
    const auto& request = mUpgrade->request;
    switch (websocket::checkUpgrade(request)) {
    case websocket::UpgradeCheck::NotUpgrade:
        refuseUpgrade(http::status::upgrade_required, "this server speaks WebSocket only\n");
        return;
    case websocket::UpgradeCheck::BadVersion:
        refuseUpgrade(http::status::upgrade_required, "WebSocket version 13 only\n");
        return;
    case websocket::UpgradeCheck::BadKey:
        refuseUpgrade(http::status::bad_request, "no valid Sec-WebSocket-Key\n");
        return;
    case websocket::UpgradeCheck::Fit:
        break;
    }
    // The whole target must be the path: a query string is refused like any other path.
    if (request.target() != kProtocolPath) {
        refuseUpgrade(http::status::not_found, "unknown path; use /v1\n");
        return;
    }
    if (!websocket::originAllowed(request, mContext.allowedOrigins)) {
        refuseUpgrade(http::status::forbidden, "this origin may not connect\n");
        return;
    }
    mUpgrade->answer = websocket::switchingProtocols(request, mContext.serverName);
    boost::asio::async_write(mSocket, boost::asio::buffer(mUpgrade->answer),
                             [self = shared_from_this()](beast::error_code writeError,
                                                         std::size_t) {
                                 self->onUpgraded(writeError);
                             });
}

void Session::refuseUpgrade(http::status status, std::string text) {
    cancelDeadline();
    // A request cut off in its header has no version yet: HTTP/1.1 then.
    unsigned version = mUpgrade->request.version() != 0 ? mUpgrade->request.version() : 11;
    auto response = std::make_shared<http::response<http::string_body>>(status, version);
    response->set(http::field::server, mContext.serverName);
    response->set(http::field::content_type, "text/plain");
    if (status == http::status::upgrade_required) {
        response->set(http::field::sec_websocket_version, "13");
    }
    response->body() = std::move(text);
    response->keep_alive(false);
    response->prepare_payload();
    mContext.note("connection {} from {}: refused ({} {})", mId, mPeer,
                  static_cast<unsigned>(status), std::string(mUpgrade->request.target()));
    http::async_write(mSocket, *response,
                      [self = shared_from_this(), response](beast::error_code, std::size_t) {
                          beast::error_code ignored;
                          self->mSocket.shutdown(Socket::shutdown_send, ignored);
                          // Closing with the rest of the request unread would reset the
                          // connection and could cost the client the answer.
                          self->armDeadline(self->mContext.limits.closeGrace, Deadline::CloseAnswer);
                          self->discardUntilClosed();
                      });
}

void Session::discardUntilClosed() {
    mInput.resize(kReadChunk);
    mSocket.async_read_some(boost::asio::buffer(mInput),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                if (error || self->mFinished) {
                                    self->cancelDeadline();
                                    self->mFinished = true;
                                    beast::error_code ignored;
                                    self->mSocket.close(ignored);
                                    return;
                                }
                                self->discardUntilClosed();
                            });
}

void Session::onUpgraded(beast::error_code error) {
    if (mFinished) {
        return;
    }
    cancelDeadline();
    // Frames the peer sent right behind its request are the first input.
    auto early = mUpgrade->buffer.data();
    mInput.assign(static_cast<const char*>(early.data()),
                  static_cast<const char*>(early.data()) + early.size());
    mInputEnd = mInput.size();
    mInput.resize(std::max(mInput.size(), kReadChunk));
    mUpgrade.reset();
    if (error) {
        mContext.note("connection {} from {}: handshake failed ({})", mId, mPeer,
                      error.message());
        mFinished = true;
        mSocket.close(error); // the first error is what counts
        return;
    }
    // Writes are tried at once and only wait when the socket is full (flush()).
    mSocket.non_blocking(true, error);
    heard();
    watchSilence();
    mContext.lobby.addSession(shared_from_this());
    if (auto refusal = mContext.admission.admit(mAddress)) {
        mContext.note("connection {} from {}: refused, {}", mId, mPeer, refusal->message);
        mContext.warnings.write(refusal->code, "connections refused: " + refusal->message);
        queue(errorFrame(refusal->code, refusal->message, {}));
        closeGracefully(CloseCode::TryAgainLater);
        readNext();
        return;
    }
    mAdmitted = true;
    mContext.note("connection {} from {}: open", mId, mPeer);
    if (mContext.stopping) {
        closeGracefully(CloseCode::GoingAway);
    } else {
        armDeadline(mContext.limits.helloTimeout, Deadline::Hello);
    }
    readNext();
}

} // namespace velmora::rooms
