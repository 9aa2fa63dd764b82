#include "rooms/server/Listener.h"

#include "rooms/server/EventLoops.h"
#include "rooms/server/ServerContext.h"
#include "rooms/server/Session.h"

namespace velmora::rooms {

// The callbacks hold the loops and the context, which outlive every handler of the
// loops, and not the listener.
Listener::Listener(EventLoops& loops, ServerContext& context)
    : mAccept(std::make_shared<engine::net::AcceptLoop>(
          loops.loop(0), [&loops]() -> boost::asio::io_context& { return loops.next(); },
          [&context, nextId = std::uint64_t{1}](Session::Socket socket) mutable {
              if (!context.stopping) {
                  std::make_shared<Session>(std::move(socket), context, nextId++)->start();
              }
          },
          [&context](const boost::system::error_code& error) {
              // Out of descriptors and the like: said, and accepting goes on shortly.
              context.note("accept failed: {}", error.message());
              context.warnings.write(
                  "accept", "accept failed: " + error.message() +
                                " (clients wait unanswered; lower --max-connections or raise "
                                "the descriptor limit)");
          })) {}

} // namespace velmora::rooms
