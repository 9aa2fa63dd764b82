// A seated connection moves to its room's event loop. Rooms live on their creator's
// loop and connections are spread over the loops as they arrive, so without the move
// most members of a room sit on other loops than the room, and every call is handed
// from loop to loop twice (member to room, room to each member): thread wake-ups,
// locks and cache misses that make each message cost more the more threads there are.
// On the room's loop the whole path from one member's read to the others' writes runs
// on one thread.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"

#include <boost/asio/post.hpp>

#include <unistd.h>

namespace velmora::rooms {

void Session::settleInRoom() {
    boost::asio::io_context& roomLoop = mRoom->loop();
    // A write under way belongs to this loop's reactor: the connection stays where it
    // is rather than wait for it.
    if (&roomLoop == mLoopContext.load() || mWriting || mClosing || !moveTo(roomLoop)) {
        resumeReading();
        return;
    }
    // Nothing of the connection may be touched here any more: it belongs to the room's
    // loop now, where writing and reading go on.
    boost::asio::post(roomLoop, [self = shared_from_this()] {
        self->watchSilence();
        self->flush(); // what the move carried over from the inbox
        self->resumeReading();
    });
}

// Nothing is outstanding on the socket (reading is held while a join is decided, and no
// write is under way), so its descriptor can be handed to an object of the other loop.
// Pending timers are cancelled here and armed again there.
bool Session::moveTo(boost::asio::io_context& loop) {
    boost::system::error_code error;
    auto protocol = mSocket.local_endpoint(error).protocol();
    if (error) {
        return false;
    }
    mSilenceTimer.cancel();
    cancelDeadline();
    Socket::native_handle_type descriptor = mSocket.release(error);
    if (error) {
        return false;
    }
    Socket moved(loop.get_executor());
    moved.assign(protocol, descriptor, error);
    if (error) {
        ::close(descriptor);
        mContext.note("connection {}: lost while moving to its room's loop ({})", mId,
                      error.message());
        mSocket = std::move(moved);
        finish("closed");
        return false; // finished: resuming reads nothing
    }
    moved.non_blocking(true, error); // writes are tried at once and must not block
    mSocket = std::move(moved);
    mDeadline = boost::asio::steady_timer(loop.get_executor());
    mSilenceTimer = boost::asio::steady_timer(loop.get_executor());
    // The hand-over itself, under the inbox's lock: frames the room sent before it wait
    // in the inbox and go to the write queue first; a room that delivers from the new
    // loop afterwards queues at once (see deliver()), behind them.
    std::lock_guard lock(mInboxMutex);
    for (const Frame& frame : mInbox) {
        if (!mClosing) {
            websocket::appendFrame(mPending, websocket::Opcode::Text, *frame);
            ++mPendingCount; // the queue's limits are checked by the next frame queued
        }
    }
    mInbox.clear();
    mLoopContext.store(&loop, std::memory_order_release);
    return true;
}

} // namespace velmora::rooms
