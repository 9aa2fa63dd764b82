#include "CuttableTransports.h"

#include <algorithm>
#include <utility>

namespace velmora::sim {

using rooms::RoomEvent;
using rooms::RoomEventKind;

// One connection: the platform's own, whose events pass through until it is cut. A cut
// closes it and reports the loss itself, once, as the platform's would.
class CuttableNetwork::Link final : public rooms::Transport {
public:
    // Refused: the network is cut, and the connection fails as soon as it starts.
    static std::shared_ptr<Link> open(rooms::TransportFactory& platform, rooms::ConnectOptions options, Sink sink,
                                      bool refused) {
        auto link = std::make_shared<Link>(std::move(sink), refused);
        if (!refused) {
            // Weak: the platform's thread may still report while the client lets the link go.
            link->mInner = platform.open(std::move(options), [weak = std::weak_ptr<Link>(link)](RoomEvent event) {
                if (auto held = weak.lock()) {
                    held->pass(std::move(event));
                }
            });
        }
        return link;
    }
    Link(Sink sink, bool refused) : mSink(std::move(sink)), mRefused(refused) {}

    void start() override {
        if (mRefused) {
            RoomEvent failed;
            failed.kind = RoomEventKind::ConnectFailed;
            failed.message = "no network";
            end(std::move(failed));
            return;
        }
        mInner->start();
    }
    void send(std::string frame) override {
        if (mInner) {
            mInner->send(std::move(frame));
        }
    }
    void setNick(std::string nick) override {
        if (mInner) {
            mInner->setNick(std::move(nick));
        }
    }
    void close() override {
        {
            std::lock_guard lock(mMutex);
            mEnded = true;
        }
        if (mInner) {
            mInner->close();
        }
    }

    void cut() {
        {
            std::lock_guard lock(mMutex);
            if (mEnded) {
                return;
            }
        }
        if (mInner) {
            mInner->close(); // the server sees the connection end without a leave
        }
        RoomEvent lost;
        lost.kind = RoomEventKind::Disconnected;
        lost.code = "lost";
        lost.message = "the network was cut";
        end(std::move(lost));
    }

private:
    // From the platform's I/O thread: nothing after the end this link reported.
    void pass(RoomEvent event) {
        std::lock_guard lock(mMutex);
        if (mEnded) {
            return;
        }
        mEnded = event.kind == RoomEventKind::ConnectFailed || event.kind == RoomEventKind::Disconnected;
        mSink(std::move(event));
    }
    void end(RoomEvent event) {
        std::lock_guard lock(mMutex);
        if (!mEnded) {
            mEnded = true;
            mSink(std::move(event));
        }
    }

    Sink mSink;
    bool mRefused;
    std::shared_ptr<rooms::Transport> mInner;
    std::mutex mMutex; // guards mEnded, and orders the events given to mSink
    bool mEnded = false;
};

class CuttableNetwork::Transports final : public rooms::TransportFactory {
public:
    explicit Transports(std::shared_ptr<CuttableNetwork> network)
        : mNetwork(std::move(network)), mPlatform(rooms::makePlatformTransports()) {}

    std::shared_ptr<rooms::Transport> open(rooms::ConnectOptions options, rooms::Transport::Sink sink) override {
        std::lock_guard lock(mNetwork->mMutex);
        auto link = Link::open(*mPlatform, std::move(options), std::move(sink), mNetwork->mCut);
        std::erase_if(mNetwork->mLinks, [](const std::weak_ptr<Link>& old) { return old.expired(); });
        mNetwork->mLinks.push_back(link);
        return link;
    }

private:
    std::shared_ptr<CuttableNetwork> mNetwork;
    std::unique_ptr<rooms::TransportFactory> mPlatform;
};

void CuttableNetwork::cut() {
    std::vector<std::shared_ptr<Link>> live;
    {
        std::lock_guard lock(mMutex);
        mCut = true;
        for (const std::weak_ptr<Link>& link : mLinks) {
            if (auto held = link.lock()) {
                live.push_back(std::move(held));
            }
        }
    }
    for (const auto& link : live) {
        link->cut();
    }
}

void CuttableNetwork::restore() {
    std::lock_guard lock(mMutex);
    mCut = false;
}

bool CuttableNetwork::isCut() const {
    std::lock_guard lock(mMutex);
    return mCut;
}

std::unique_ptr<rooms::TransportFactory> CuttableNetwork::makeTransports() {
    return std::make_unique<Transports>(shared_from_this());
}

} // namespace velmora::sim
