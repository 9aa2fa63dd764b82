// Typed events. connect() returns a Subscription; dropping it (or calling reset) removes
// the handler. Emitting calls the handlers in connection order; a handler may connect or
// disconnect any handler, itself included, while an emission runs: handlers connected
// during an emission are first called by the next one, handlers disconnected during it
// are not called any more. A Subscription may outlive its Signal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::engine {

namespace detail {
class SignalCore {
public:
    virtual ~SignalCore() = default;
    virtual void disconnect(std::uint64_t id) = 0;
};
} // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SignalCore> core, std::uint64_t id)
        : mCore(std::move(core)), mId(id) {}
    Subscription(Subscription&& other) noexcept
        : mCore(std::move(other.mCore)), mId(std::exchange(other.mId, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            mCore = std::move(other.mCore);
            mId = std::exchange(other.mId, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto core = mCore.lock()) {
            core->disconnect(mId);
        }
        mCore.reset();
        mId = 0;
    }
    bool connected() const { return mId != 0 && !mCore.expired(); }

private:
    std::weak_ptr<detail::SignalCore> mCore;
    std::uint64_t mId = 0;
};

template <typename... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : mCore(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Subscription connect(Handler handler) {
        const std::uint64_t id = mCore->mNextId++;
        Slot slot{id, std::move(handler), false};
        if (mCore->mEmitting > 0) {
            mCore->mAdded.push_back(std::move(slot));
        } else {
            mCore->mSlots.push_back(std::move(slot));
        }
        return Subscription(std::weak_ptr<detail::SignalCore>(mCore), id);
    }

    void emit(Args... args) const {
        // Hold the core: a handler may destroy the signal's owner.
        const std::shared_ptr<Core> core = mCore;
        ++core->mEmitting;
        const EmissionEnd end{*core};
        for (std::size_t i = 0; i < core->mSlots.size(); ++i) {
            if (!core->mSlots[i].mRemoved) {
                core->mSlots[i].mHandler(args...);
            }
        }
    }

    std::size_t handlerCount() const {
        std::size_t count = mCore->mAdded.size();
        for (const Slot& slot : mCore->mSlots) {
            count += slot.mRemoved ? 0 : 1;
        }
        return count;
    }

private:
    struct Slot {
        std::uint64_t mId;
        Handler mHandler;
        bool mRemoved;
    };

    struct Core final : detail::SignalCore {
        void disconnect(std::uint64_t id) override {
            for (Slot& slot : mSlots) {
                if (slot.mId == id) {
                    slot.mRemoved = true; // erased after the emission, not under a running handler
                }
            }
            std::erase_if(mAdded, [id](const Slot& slot) { return slot.mId == id; });
            if (mEmitting == 0) {
                settle();
            }
        }
        void settle() {
            std::erase_if(mSlots, [](const Slot& slot) { return slot.mRemoved; });
            for (Slot& slot : mAdded) {
                mSlots.push_back(std::move(slot));
            }
            mAdded.clear();
        }

        std::vector<Slot> mSlots;
        std::vector<Slot> mAdded; // connected during an emission
        std::uint64_t mNextId = 1;
        int mEmitting = 0;
    };

    // Closes an emission even when a handler throws.
    struct EmissionEnd {
        Core& mCore;
        ~EmissionEnd() {
            if (--mCore.mEmitting == 0) {
                mCore.settle();
            }
        }
    };

    std::shared_ptr<Core> mCore;
};

} // namespace velmora::engine
