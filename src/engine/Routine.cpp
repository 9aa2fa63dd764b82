/*
 * Manages ownership of coroutine frames and turns each co_await into a request to the Scheduler,
 * found through the waiting routine's promise. Moves and release empty their source, so a frame
 * never has two Routine owners.
 */
#include "engine/Routine.h"

#include "engine/Scheduler.h"

namespace velmora::engine {

Routine::Routine(Routine&& other) noexcept : mCoroutine(std::exchange(other.mCoroutine, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame already held must be freed before its handle is overwritten, or nothing could
        // reach it again.
        if (mCoroutine) {
            mCoroutine.destroy();
        }
        mCoroutine = std::exchange(other.mCoroutine, {});
    }
    return *this;
}

Routine::~Routine() {
    if (mCoroutine) {
        mCoroutine.destroy();
    }
}

Routine::CoroutineHandle Routine::release() {
    return std::exchange(mCoroutine, {});
}

bool Routine::ChildAwaiter::await_suspend(CoroutineHandle parent) {
    Scheduler& scheduler = *parent.promise().mScheduler;
    const RoutineHandle child = scheduler.startChild(parent.promise(), std::move(mChild));
    // Tested before the child's state: a stopped parent must not resume, even if the child has
    // ended too.
    if (!scheduler.isRunning(parent.promise().mId)) {
        return true; // stopped by its child: stay suspended so the scheduler frees it
    }
    if (!child.isRunning()) {
        return false; // the child ended without waiting: carry on at once
    }
    scheduler.suspendOn(parent.promise(), child.id());
    return true;
}

bool RoutineHandle::isRunning() const {
    // A default-constructed handle has no scheduler and reads as not running, so awaiting it
    // continues without suspending.
    return mScheduler != nullptr && mScheduler->isRunning(mId);
}

void RoutineHandle::stop() const {
    if (mScheduler != nullptr) {
        mScheduler->stop(mId);
    }
}

void RoutineHandle::Awaiter::await_suspend(Routine::CoroutineHandle waiting) const {
    waiting.promise().mScheduler->suspendOn(waiting.promise(), mHandle.id());
}

void WaitSeconds::await_suspend(Routine::CoroutineHandle waiting) const {
    waiting.promise().mScheduler->suspendFor(waiting.promise(), mSeconds);
}

void WaitFrame::await_suspend(Routine::CoroutineHandle waiting) const {
    waiting.promise().mScheduler->suspendForFrame(waiting.promise());
}

void WaitCondition::await_suspend(Routine::CoroutineHandle waiting) {
    // The condition moves into the scheduler's call, which is why this await_suspend is not const.
    waiting.promise().mScheduler->suspendUntil(waiting.promise(), std::move(mCondition));
}

} // namespace velmora::engine
