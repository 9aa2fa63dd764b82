/*
 * Wraps each platform connection in a Link that forwards calls and events, counts the client's
 * frames and keeps back the answers to its own pings. The factory records the newest link, probe()
 * sends a numbered ping on it, and settled() compares that number with the last one answered.
 * Events come in on the platform's thread while a test asks from its own, so a link's state is
 * atomic and a mutex guards the newest link and the serial.
 */
#include "ProbedTransports.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace velmora::rooms::testing {

namespace {

// The key of a probe's ping payload; the service echoes the payload in its answer.
constexpr const char* PROBE_KEY = "loopbackProbe";

} // namespace

class ProbedTransports::Link final : public Transport {
public:
    Link(std::shared_ptr<ProbedTransports> owner, Sink sink) : mOwner(std::move(owner)), mSink(std::move(sink)) {}

    // Must come before any other call that reaches mInner. It is a separate step because the inner
    // transport's sink needs the link to exist first.
    void attach(std::shared_ptr<Transport> inner) { mInner = std::move(inner); }

    void start() override { mInner->start(); }
    void send(std::string frame) override {
        // Counted before the frame is handed on, so its effects cannot be seen while the count is
        // still old.
        ++mOwner->mSent;
        mInner->send(std::move(frame));
    }
    void setNick(std::string nick) override { mInner->setNick(std::move(nick)); }
    void close() override {
        // Set here without waiting for an event, so a probe still unanswered on this link counts
        // as settled at once.
        mState = State::Ended;
        mInner->close();
    }

    bool connecting() const { return mState == State::Starting; }
    bool open() const { return mState == State::Open; }
    bool ended() const { return mState == State::Ended; }
    std::uint64_t answered() const { return mAnswered; }
    // Goes straight to mInner, past send(), so framesSent() does not change. Serial 3 travels as t
    // = {"loopbackProbe": 3}.
    void sendProbe(std::uint64_t serial) {
        mInner->send(nlohmann::json{{"op", "ping"}, {"t", {{PROBE_KEY, serial}}}}.dump());
    }

    // From the platform's I/O thread, in the order the service sent them.
    void pass(RoomEvent event) {
        // A pong without the key falls through to the room client like any other event.
        if (event.kind == RoomEventKind::Pong && event.t.is_object() && event.t.contains(PROBE_KEY)) {
            mAnswered = event.t[PROBE_KEY].get<std::uint64_t>();
            return; // the room client never sent it
        }
        if (event.kind == RoomEventKind::Connected) {
            mState = State::Open;
        } else if (event.kind == RoomEventKind::ConnectFailed || event.kind == RoomEventKind::Disconnected) {
            mState = State::Ended;
        }
        mSink(std::move(event));
    }

private:
    enum class State { Starting, Open, Ended };

    std::shared_ptr<ProbedTransports> mOwner;
    Sink mSink;
    std::shared_ptr<Transport> mInner;
    std::atomic<State> mState{State::Starting};
    std::atomic<std::uint64_t> mAnswered{0};
};

class ProbedTransports::Factory final : public TransportFactory {
public:
    explicit Factory(std::shared_ptr<ProbedTransports> owner)
        : mOwner(std::move(owner)), mPlatform(makePlatformTransports()) {}

    std::shared_ptr<Transport> open(ConnectOptions options, Transport::Sink sink) override {
        auto link = std::make_shared<Link>(mOwner, std::move(sink));
        // Weak: the platform's thread may still report while the room client lets the link go.
        link->attach(mPlatform->open(std::move(options), [weak = std::weak_ptr<Link>(link)](RoomEvent event) {
            if (auto held = weak.lock()) {
                held->pass(std::move(event));
            }
        }));
        std::lock_guard lock(mOwner->mMutex);
        // Later probes use this link only, even if an earlier one is still open.
        mOwner->mLatest = link;
        return link;
    }

private:
    std::shared_ptr<ProbedTransports> mOwner;
    std::unique_ptr<TransportFactory> mPlatform;
};

// The object must already be owned by a shared_ptr, or shared_from_this() throws.
std::unique_ptr<TransportFactory> ProbedTransports::makeTransports() {
    return std::make_unique<Factory>(shared_from_this());
}

bool ProbedTransports::connecting() const {
    std::lock_guard lock(mMutex);
    const auto link = mLatest.lock();
    return link != nullptr && link->connecting();
}

std::optional<ProbedTransports::Probe> ProbedTransports::probe() {
    std::lock_guard lock(mMutex);
    const auto link = mLatest.lock();
    if (link == nullptr || !link->open()) {
        return std::nullopt;
    }
    // Incremented first, so the first serial is 1. A new link's answered value is 0, and a serial
    // of 0 would look settled before any answer.
    const std::uint64_t serial = ++mNextSerial;
    link->sendProbe(serial);
    return Probe{link, serial};
}

bool ProbedTransports::settled(const Probe& probe) {
    const auto link = probe.mLink.lock();
    // A later answer settles earlier probes as well: with 5 answered, probe 4 is done. A link that
    // is gone or ended counts as settled, so a waiting test does not hang on it.
    return link == nullptr || link->ended() || link->answered() >= probe.mSerial;
}

} // namespace velmora::rooms::testing
