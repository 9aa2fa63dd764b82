// Routines: C++20 coroutines that the app's Scheduler resumes frame by frame.
//
//     Routine Dealer::deal() {
//         co_await wait(0.3);          // scaled seconds
//         co_await nextFrame();
//         co_await waitUntil([this] { return mReady; });
//         co_await flip(card);         // runs another routine and waits for its end
//     }
//     startRoutine(deal());            // from a component: owned by it and its object
//
// A Routine value owns its coroutine until it is handed to the Scheduler; one that is
// never started is freed unrun. The awaitables below work only inside a started routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace velmora::engine {

class Scheduler;

enum class RoutineWait : std::uint8_t { None, Seconds, Frame, Condition, Routine };

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { mException = std::current_exception(); }

        // Filled by the Scheduler and the awaitables.
        Scheduler* mScheduler = nullptr;
        std::uint64_t mId = 0;
        RoutineWait mWait = RoutineWait::None;
        std::uint64_t mSuspendFrame = 0;
        double mWakeTime = 0.0;
        std::function<bool()> mCondition;
        std::uint64_t mAwaited = 0;
        std::exception_ptr mException;
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over; the Routine is empty afterwards.
    CoroutineHandle release();
    bool empty() const { return !mCoroutine; }

    // `co_await child()` inside a routine: starts the child with the same owner and
    // resumes the awaiting routine as soon as the child ends (the same frame).
    struct ChildAwaiter {
        Routine& mChild;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(CoroutineHandle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{*this}; }

private:
    explicit Routine(CoroutineHandle coroutine) : mCoroutine(coroutine) {}
    CoroutineHandle mCoroutine;
};

// Refers to a started routine; cheap to copy. Reads as not running once the routine
// ended, was stopped, or its owner went away.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Scheduler* scheduler, std::uint64_t id) : mScheduler(scheduler), mId(id) {}

    bool isRunning() const;
    void stop() const;
    std::uint64_t id() const { return mId; }

    struct Awaiter {
        const RoutineHandle& mHandle;
        bool await_ready() const { return !mHandle.isRunning(); }
        void await_suspend(Routine::CoroutineHandle waiting) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{*this}; }

private:
    Scheduler* mScheduler = nullptr;
    std::uint64_t mId = 0;
};

struct WaitSeconds {
    double mSeconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

struct WaitCondition {
    std::function<bool()> mCondition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting);
    void await_resume() const noexcept {}
};

// Resumes on the first frame whose scaled time is at least `seconds` later; never in the
// frame that started the wait, so wait(0) is one frame.
inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}

// Resumes on the next frame.
inline WaitFrame nextFrame() {
    return WaitFrame{};
}

// Checks the condition once per frame from the next frame on; resumes when it holds.
inline WaitCondition waitUntil(std::function<bool()> condition) {
    return WaitCondition{std::move(condition)};
}

} // namespace velmora::engine
