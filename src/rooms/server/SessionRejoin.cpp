// A connection coming back to the place its member kept (rejoinRoom), and the old
// connection that place was taken from. In a cluster the room may live on another
// node: the client is sent there with a redirect that carries its own token back, and
// says rejoinRoom again on that node. No seat is claimed in the shared lobby on the
// way: the kept place still counts as taken.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"


namespace velmora::rooms {

namespace {
constexpr const char* kNoPlace = "no place is kept for that token";
} // namespace

void Session::handle(request::RejoinRoom& rejoin) {
    if (!mayJoin("rejoinRoom")) {
        return;
    }
    if (mContext.cluster) {
        std::string name = rejoin.name;
        mContext.cluster->locate(
            mKey, name,
            whenAnswered([rejoin = std::move(rejoin)](Session& self, Claim where) mutable {
                if (where.kind == Claim::Kind::Remote) {
                    self.mContext.note("connection {}: room {} is at {}, redirecting the rejoin",
                                       self.mId, where.room, where.url);
                    self.queue(makeFrame({{"op", "redirect"},
                                          {"url", where.url},
                                          {"room", where.room},
                                          {"token", rejoin.token}}));
                    self.resumeReading();
                    return;
                }
                if (where.refusal == code::clusterUnavailable) {
                    self.queue(failureFrame("joinFailed", code::clusterUnavailable,
                                            "the shared lobby cannot be reached; try again"));
                    self.resumeReading();
                    return;
                }
                self.rejoinHere(rejoin);
            }));
        return;
    }
    rejoinHere(rejoin);
}

// The room, if it is here, gives the place back (or refuses the token).
void Session::rejoinHere(request::RejoinRoom& rejoin) {
    std::shared_ptr<Room> room = mContext.lobby.findRoom(mKey, rejoin.name);
    if (!room) {
        queue(failureFrame("joinFailed", code::badToken, kNoPlace));
        resumeReading(); // held while the cluster was asked
        return;
    }
    mStage = Stage::Joining;
    holdReading();
    room->rejoin(shared_from_this(), std::move(rejoin.token));
}

void Session::onReplaced(std::shared_ptr<Room> room, long long actor) {
    onOwnLoop([self = shared_from_this(), room = std::move(room), actor] {
        if (self->mFinished || self->mRoom != room || self->mActor != actor) {
            return;
        }
        self->mContext.note("connection {}: its place in room {} went to a rejoining connection",
                            self->mId, room->name());
        self->mRoom.reset();
        self->mActor = 0;
        self->mStage = Stage::Lobby;
        self->queue(errorFrame(code::replaced, "a new connection rejoined this seat", ""));
        self->closeGracefully(websocket::CloseCode::Normal);
    });
}

} // namespace velmora::rooms
