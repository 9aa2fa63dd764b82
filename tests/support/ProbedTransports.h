// The room connections of one test client, each passed through a probe that tells a test
// when the loopback is quiet for that client: what it sent has been handled by the room
// service, and what the service sent it meanwhile has reached its room client.
//
// A probe is a ping of the room protocol that the room client never sees. The service
// handles a connection's requests in order and answers a ping behind the effects of the
// requests before it (inside a room, through the room's own loop), so once a client's
// probe is answered its earlier requests have reached every other member's connection;
// once a member's own probe is answered after that, what the room sent it before has
// arrived. Tests that step virtual time as fast as they can use this to hold every
// client's clock while messages are on their way, so a message costs no more virtual
// time on a loaded machine than on an idle one.
#pragma once

#include "rooms/client/Transport.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora::rooms::testing {

class ProbedTransports : public std::enable_shared_from_this<ProbedTransports> {
public:
    class Link;

    // One probe on the connection it went out on.
    struct Probe {
        std::weak_ptr<Link> mLink;
        std::uint64_t mSerial = 0;
    };

    // The platform's connections, each passed through a probe; one per room client.
    std::unique_ptr<TransportFactory> makeTransports();

    // Frames the room client has given its connections so far (probes not counted).
    std::uint64_t framesSent() const { return mSent.load(); }
    // A connection is being made: not yet greeted by the service, nor failed.
    bool connecting() const;
    // A probe on the live connection; none when no connection is open.
    std::optional<Probe> probe();
    // The probe was answered, or can be no more (its connection ended).
    static bool settled(const Probe& probe);

private:
    class Factory;

    std::atomic<std::uint64_t> mSent{0};
    mutable std::mutex mMutex; // guards both below
    std::weak_ptr<Link> mLatest;
    std::uint64_t mNextSerial = 0;
};

} // namespace velmora::rooms::testing
