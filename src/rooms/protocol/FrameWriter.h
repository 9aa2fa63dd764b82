// The one write at a time that a Beast WebSocket stream allows: the first queued text
// frame goes out, and is taken off the queue once written. Server sessions, the client
// library and the load generator all keep their outgoing frames this way.
#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>

#include <memory>
#include <string>
#include <utility>

namespace velmora::rooms {

inline const std::string& frameText(const std::string& frame) {
    return frame;
}
inline const std::string& frameText(const std::shared_ptr<const std::string>& frame) {
    return *frame;
}

// `frames` must outlive the write (the handler usually holds its owner alive); the
// handler gets the error, after the frame was removed when there was none.
template <typename Stream, typename Frames, typename Handler>
void writeFirstFrame(Stream& stream, Frames& frames, Handler handler) {
    stream.text(true);
    stream.async_write(boost::asio::buffer(frameText(frames.front())),
                       [&frames, handler = std::move(handler)](boost::beast::error_code error,
                                                               std::size_t) mutable {
                           if (!error) {
                               frames.pop_front();
                           }
                           handler(error);
                       });
}

} // namespace velmora::rooms
