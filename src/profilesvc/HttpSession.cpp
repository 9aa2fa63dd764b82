#include "profilesvc/HttpSession.h"

#include "profilesvc/HttpReplies.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

namespace velmora::profilesvc {

namespace net = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;

namespace {

// After refusing a request the rest of what the client sends is read and dropped for a
// moment, so closing with unread bytes does not reset the connection before the answer
// has reached the client.
constexpr std::size_t MAX_DRAINED_BYTES = 1u << 20;
constexpr std::chrono::milliseconds DRAIN_DEADLINE{1000};

// The status and message for a request the parser gave up on.
std::pair<int, std::string_view> parseFailure(const error_code& error) {
    if (error == http::error::header_limit) {
        return {431, "request head too large"};
    }
    if (error == http::error::body_limit) {
        return {413, "request body too large"};
    }
    if (error == http::error::bad_content_length) {
        return {400, "bad Content-Length"};
    }
    return {400, "request refused"};
}

bool isClosedByPeer(const error_code& error) {
    return error == http::error::end_of_stream || error == net::error::eof ||
           error == net::error::connection_reset || error == net::error::operation_aborted ||
           error == boost::beast::error::timeout;
}

} // namespace

HttpSession::HttpSession(Socket socket, std::uint64_t id, const HttpLimits& limits, const Answerer& answerer,
                         Closed closed)
    : mStream(std::move(socket)), mId(id), mLimits(limits), mAnswerer(answerer), mClosed(std::move(closed)),
      mBuffer(limits.mMaxHeadBytes + limits.mMaxBodyBytes + 4096) {
    error_code ignored;
    const auto peer = mStream.socket().remote_endpoint(ignored);
    mClientAddress = peer.address().to_string(ignored);
    mStream.socket().set_option(net::ip::tcp::no_delay(true), ignored);
}

HttpSession::~HttpSession() {
    if (mClosed) {
        mClosed(mId);
    }
}

void HttpSession::start() {
    // A new connection has the head's deadline from the start: connecting is no reason
    // to be kept waiting for.
    net::dispatch(mStream.get_executor(), [self = shared_from_this()] { self->readHead(); });
}

void HttpSession::stopWhenIdle() {
    net::post(mStream.get_executor(), [self = shared_from_this()] {
        self->mStopping = true;
        // Cancelling the wait, not closing: a read that has already taken the first bytes
        // of a request still completes with them, and that request is under way.
        if (self->mWaiting) {
            self->mStream.cancel();
        }
    });
}

void HttpSession::closeNow() {
    net::post(mStream.get_executor(), [self = shared_from_this()] { self->close(); });
}

bool HttpSession::requestArriving() {
    // Bytes that have arrived but are not read yet are the start of a request under way.
    error_code error;
    return mStream.socket().available(error) > 0;
}

void HttpSession::waitForRequest() {
    if (mBuffer.size() > 0) {
        return readHead(); // a pipelined request is already here
    }
    if (mStopping && !requestArriving()) {
        return close();
    }
    mWaiting = true;
    mStream.expires_after(mLimits.mIdleDeadline);
    mStream.async_read_some(mBuffer.prepare(4096), [self = shared_from_this()](error_code error, std::size_t got) {
        self->mWaiting = false;
        // A stop cancelled the wait just as a request began to arrive: it is under way.
        if (error == net::error::operation_aborted && self->mStopping && self->requestArriving()) {
            return self->readHead();
        }
        if (error) {
            return self->close();
        }
        self->mBuffer.commit(got);
        self->readHead();
    });
}

void HttpSession::readHead() {
    mParser.emplace();
    mParser->header_limit(static_cast<std::uint32_t>(mLimits.mMaxHeadBytes));
    mParser->body_limit(mLimits.mMaxBodyBytes);
    mStream.expires_after(mLimits.mHeadDeadline);
    http::async_read_header(mStream, mBuffer, *mParser, [self = shared_from_this()](error_code error, std::size_t) {
        if (error) {
            if (isClosedByPeer(error)) {
                return self->close();
            }
            const auto [status, message] = parseFailure(error);
            return self->refuse(status, message);
        }
        if (const auto refused = self->checkHead()) {
            return self->refuse(refused->first, refused->second);
        }
        self->readBody();
    });
}

std::optional<std::pair<int, std::string_view>> HttpSession::checkHead() const {
    const auto& request = mParser->get();
    if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > mLimits.mMaxHeaderCount) {
        return std::pair<int, std::string_view>{431, "too many headers"};
    }
    // HTTP/1.1 asks for exactly one Host; a proxy in front may route by it.
    const auto hosts = request.count(http::field::host);
    if ((request.version() >= 11 && hosts == 0) || hosts > 1) {
        return std::pair<int, std::string_view>{400, "missing or repeated Host"};
    }
    return std::nullopt;
}

void HttpSession::readBody() {
    if (mParser->is_done()) {
        return answer();
    }
    http::async_read(mStream, mBuffer, *mParser, [self = shared_from_this()](error_code error, std::size_t) {
        if (error) {
            if (isClosedByPeer(error)) {
                return self->close();
            }
            const auto [status, message] = parseFailure(error);
            return self->refuse(status, message);
        }
        self->answer();
    });
}

void HttpSession::answer() {
    const auto& message = mParser->get();
    HttpRequest request;
    request.mMethod = std::string(message.method_string());
    request.mTarget = std::string(message.target());
    const std::string_view target(message.target().data(), message.target().size());
    const std::size_t query = target.find('?');
    request.mPath = decodePercent(target.substr(0, query), false);
    if (query != std::string_view::npos) {
        request.mParams = parseQuery(target.substr(query + 1));
    }
    for (const auto& field : message) {
        request.mHeaders.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.mClientAddress = mClientAddress;
    const bool keepAlive = message.keep_alive();
    const bool head = message.method() == http::verb::head;
    write(mAnswerer(request), keepAlive, head);
}

void HttpSession::write(HttpAnswer answer, bool keepAlive, bool head) {
    const unsigned version = mParser && mParser->is_header_done() ? mParser->get().version() : 11;
    mResponse.emplace(static_cast<http::status>(answer.mStatus), version);
    if (!answer.mContentType.empty()) {
        mResponse->set(http::field::content_type, answer.mContentType);
    }
    for (const auto& [name, value] : answer.mHeaders) {
        mResponse->insert(name, value);
    }
    const std::size_t bodySize = answer.mBody.size();
    mResponse->body() = head ? std::string() : std::move(answer.mBody);
    mResponse->keep_alive(keepAlive && !mStopping);
    mResponse->prepare_payload();
    if (head) {
        mResponse->content_length(bodySize);
    }
    mStream.expires_after(mLimits.mWriteDeadline);
    http::async_write(mStream, *mResponse, [self = shared_from_this()](error_code error, std::size_t) {
        const bool again = !error && self->mResponse->keep_alive();
        self->mResponse.reset();
        if (!again) {
            return error ? self->close() : self->closeAfterDraining();
        }
        self->waitForRequest();
    });
}

void HttpSession::refuse(int status, std::string_view message) {
    mStopping = true; // no further request on this connection
    HttpAnswer answer;
    replyError(answer, message, status);
    write(std::move(answer), false, false);
}

void HttpSession::closeAfterDraining() {
    error_code ignored;
    mStream.socket().shutdown(Socket::shutdown_send, ignored);
    mStream.expires_after(DRAIN_DEADLINE);
    drain();
}

void HttpSession::drain() {
    mStream.async_read_some(net::buffer(mDrain), [self = shared_from_this()](error_code error, std::size_t got) {
        self->mDrained += got;
        if (error || self->mDrained >= MAX_DRAINED_BYTES) {
            return self->close();
        }
        self->drain();
    });
}

void HttpSession::close() {
    if (mClosedAlready) {
        return;
    }
    mClosedAlready = true;
    error_code ignored;
    mStream.socket().shutdown(Socket::shutdown_both, ignored);
    mStream.socket().close(ignored);
}

} // namespace velmora::profilesvc
