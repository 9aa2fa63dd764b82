/*
 * Keeps routines and delayed calls as entries of one list sorted by id and drives them from run().
 * A started routine runs at once to its first suspension; its promise then holds what it waits
 * for, and isReady() tests that on later passes. Stopping or finishing only marks an entry ended
 * and frees its coroutine frame, while compact() erases the entry once the outermost pass is over,
 * so indexes stay valid within a pass. Routines and calls may start or stop others, so entries are
 * looked up again by index after foreign code has run.
 */
#include "engine/Scheduler.h"

#include "engine/FrameClock.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace velmora::engine {

namespace {

// Rethrowing is the way to reach the exception's type and message. The pointer must not be null,
// which the callers ensure.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

Scheduler::Scheduler(const FrameClock& clock, Log& log) : mClock(clock), mLog(log) {}

// Frees the coroutine frames still held, since dropping a handle does not destroy its frame.
Scheduler::~Scheduler() {
    for (Entry& entry : mEntries) {
        if (entry.mRoutine) {
            entry.mRoutine.destroy();
            entry.mRoutine = {};
        }
    }
}

// The key is the component when there is one, else the object. Parent 0 means that no routine
// awaits this one, as ids begin at 1.
RoutineHandle Scheduler::start(Routine routine, SceneObject* owner, const Component* component) {
    const void* key = component != nullptr ? static_cast<const void*>(component) : owner;
    return launch(routine.release(), owner, key, 0);
}

// The child takes over its parent's object and key, so cancelling by owner ends both.
RoutineHandle Scheduler::startChild(const Routine::promise_type& parent, Routine child) {
    const Entry* parentEntry = find(parent.mId);
    if (parentEntry == nullptr) {
        return {};
    }
    return launch(child.release(), parentEntry->mObject, parentEntry->mOwnerKey, parent.mId);
}

// Takes ownership of the coroutine, so the refusal for an inactive owner has to destroy it. The
// returned id may already belong to an ended routine, if the body finished without suspending.
RoutineHandle Scheduler::launch(Routine::CoroutineHandle coroutine, SceneObject* owner,
                                const void* ownerKey, std::uint64_t parent) {
    if (!coroutine) {
        return {};
    }
    if (owner != nullptr && !owner->activeInHierarchy()) {
        mLog.warn("routine not started: object '{}' is inactive", owner->name());
        coroutine.destroy();
        return {};
    }
    Entry entry;
    entry.mId = mNextId++;
    entry.mObject = owner;
    entry.mOwnerKey = ownerKey;
    entry.mRoutine = coroutine;
    entry.mStartFrame = mClock.frameCount();
    // The parent is recorded before the child runs, so a child that ends later resumes it.
    entry.mParent = parent;
    coroutine.promise().mScheduler = this;
    coroutine.promise().mId = entry.mId;
    const std::uint64_t id = entry.mId;
    // Ids only grow and entries are appended, which keeps the list sorted for the binary search in
    // indexOf().
    mEntries.push_back(std::move(entry));
    resume(mEntries.size() - 1);
    return {this, id};
}

void Scheduler::stop(std::uint64_t id) {
    if (Entry* entry = find(id)) {
        endEntry(*entry);
    }
}

bool Scheduler::isRunning(std::uint64_t id) const {
    const Entry* entry = find(id);
    return entry != nullptr && !entry->mEnded;
}

void Scheduler::stopRoutines(const SceneObject& owner) {
    cancelMatching([&](const Entry& e) { return e.mRoutine && e.mObject == &owner; });
}

// Matches the key rather than the object, so routines of sibling components go on.
void Scheduler::stopRoutines(const Component& owner) {
    cancelMatching([&](const Entry& e) { return e.mRoutine && e.mOwnerKey == &owner; });
}

// Has no activity check, unlike launch(). A negative delay counts as zero: at time 3.0 a delay of
// 0.5 is due at 3.5, and one of -1 at 3.0, though run() still waits for a later frame.
void Scheduler::invoke(SceneObject* owner, const Component* component, std::string name,
                       std::function<void()> call, double delay) {
    Entry entry;
    entry.mId = mNextId++;
    entry.mObject = owner;
    entry.mOwnerKey = component != nullptr ? static_cast<const void*>(component) : owner;
    entry.mCall = std::move(call);
    entry.mName = std::move(name);
    entry.mDueTime = mClock.time() + std::max(0.0, delay);
    entry.mStartFrame = mClock.frameCount();
    mEntries.push_back(std::move(entry));
}

// Compares the key, so a call made for one of the object's components is not matched, even under
// the same name.
void Scheduler::cancelInvoke(const SceneObject& owner, std::string_view name) {
    cancelMatching(
        [&](const Entry& e) { return !e.mRoutine && e.mOwnerKey == &owner && e.mName == name; });
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
    cancelMatching(
        [&](const Entry& e) { return !e.mRoutine && e.mOwnerKey == &owner && e.mName == name; });
}

bool Scheduler::isInvoking(const SceneObject& owner, std::string_view name) const {
    return anyMatching(
        [&](const Entry& e) { return !e.mRoutine && e.mOwnerKey == &owner && e.mName == name; });
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    return anyMatching(
        [&](const Entry& e) { return !e.mRoutine && e.mOwnerKey == &owner && e.mName == name; });
}

// Compares mObject instead of the key, which also takes in the entries of the object's components.
void Scheduler::cancelAll(const SceneObject& owner) {
    cancelMatching([&](const Entry& e) { return e.mObject == &owner; });
}

void Scheduler::cancelAll(const Component& owner) {
    cancelMatching([&](const Entry& e) { return e.mOwnerKey == &owner; });
}

void Scheduler::stopAll() {
    cancelMatching([](const Entry&) { return true; });
}

void Scheduler::run() {
    // A nested run() must not compact, because the outer loops still hold indexes into the list.
    ++mPassDepth;
    // Entries started during the pass are appended and visited too; their waits began
    // this frame, so they are not ready until the next one.
    for (std::size_t index = 0; index < mEntries.size(); ++index) {
        const Entry& entry = mEntries[index];
        // Ended entries are ruled out first: a stopped routine has lost its handle and would pass
        // for a delayed call below. A nested pass also skips the routine that is in the middle of
        // running.
        if (entry.mEnded || entry.mRunning) {
            continue;
        }
        if (entry.mRoutine) {
            if (isReady(index)) {
                resume(index);
            }
        } else if (mClock.frameCount() > entry.mStartFrame &&
                   mClock.time() >= entry.mDueTime - kTimeEpsilon) {
            makeCall(index);
        }
    }
    --mPassDepth;
    if (mPassDepth == 0) {
        compact();
    }
}

std::size_t Scheduler::runningRoutines() const {
    return count(true);
}

std::size_t Scheduler::pendingInvokes() const {
    return count(false);
}

void Scheduler::suspendFor(Routine::promise_type& promise, double seconds) const {
    promise.mWait = RoutineWait::Seconds;
    promise.mSuspendFrame = mClock.frameCount();
    promise.mWakeTime = mClock.time() + seconds;
}

void Scheduler::suspendForFrame(Routine::promise_type& promise) const {
    promise.mWait = RoutineWait::Frame;
    promise.mSuspendFrame = mClock.frameCount();
}

void Scheduler::suspendUntil(Routine::promise_type& promise,
                             std::function<bool()> condition) const {
    promise.mWait = RoutineWait::Condition;
    promise.mSuspendFrame = mClock.frameCount();
    promise.mCondition = std::move(condition);
}

void Scheduler::suspendOn(Routine::promise_type& promise, std::uint64_t awaited) const {
    promise.mWait = RoutineWait::Routine;
    promise.mSuspendFrame = mClock.frameCount();
    promise.mAwaited = awaited;
}

// Returns the list's size when the id is absent. With ids 3, 7 and 9, a search for 8 lands on 9,
// fails the comparison and gives 3.
std::size_t Scheduler::indexOf(std::uint64_t id) const {
    const auto found =
        std::lower_bound(mEntries.begin(), mEntries.end(), id,
                         [](const Entry& e, std::uint64_t key) { return e.mId < key; });
    if (found == mEntries.end() || found->mId != id) {
        return mEntries.size();
    }
    return static_cast<std::size_t>(found - mEntries.begin());
}

Scheduler::Entry* Scheduler::find(std::uint64_t id) {
    const std::size_t index = indexOf(id);
    return index < mEntries.size() ? &mEntries[index] : nullptr;
}

const Scheduler::Entry* Scheduler::find(std::uint64_t id) const {
    const std::size_t index = indexOf(id);
    return index < mEntries.size() ? &mEntries[index] : nullptr;
}

bool Scheduler::isReady(std::size_t index) {
    Routine::promise_type& promise = mEntries[index].mRoutine.promise();
    if (mClock.frameCount() <= promise.mSuspendFrame) {
        return false;
    }
    switch (promise.mWait) {
    case RoutineWait::Seconds:
        // The tolerance lets a clock that falls short by no more than kTimeEpsilon through,
        // instead of costing another frame.
        return mClock.time() >= promise.mWakeTime - kTimeEpsilon;
    case RoutineWait::Condition:
        return checkCondition(index);
    case RoutineWait::Routine:
        // Catches a child that was stopped, since endEntry() does not resume the parent; the
        // parent then goes on in a later pass.
        return !isRunning(promise.mAwaited);
    case RoutineWait::None:
    case RoutineWait::Frame:
        return true;
    }
    return true;
}

bool Scheduler::checkCondition(std::size_t index) {
    // This reference outlives a reallocation of mEntries, because the promise sits in the
    // coroutine frame and not in the entry.
    Routine::promise_type& promise = mEntries[index].mRoutine.promise();
    // The condition lives in the coroutine frame: count the routine as running while
    // it is evaluated, so a condition that stops its own routine does not free itself.
    mEntries[index].mRunning = true;
    bool ready = false;
    bool failed = false;
    try {
        ready = !promise.mCondition || promise.mCondition();
    } catch (...) {
        mLog.error("routine ended: its wait condition threw: {}",
                   describe(std::current_exception()));
        failed = true;
    }
    Entry& entry = mEntries[index]; // the condition may have started routines
    entry.mRunning = false;
    if (failed) {
        endEntry(entry);
        return false;
    }
    // The condition stopped its own routine. endEntry() left the frame alone because mRunning was
    // set, so it is freed here, and the routine is not resumed whatever the condition returned.
    if (entry.mEnded) {
        entry.mRoutine.destroy();
        entry.mRoutine = {};
        return false;
    }
    return ready;
}

void Scheduler::resume(std::size_t index) {
    // Not const: the page's compiler has resume() and destroy() only on a mutable handle.
    Routine::CoroutineHandle coroutine = mEntries[index].mRoutine;
    // Clears the finished wait before the body goes on, as the body may set a new one at its next
    // suspension.
    coroutine.promise().mWait = RoutineWait::None;
    coroutine.promise().mCondition = nullptr;
    mEntries[index].mRunning = true;
    coroutine.resume();
    // The routine may have started others: the vector may have moved.
    Entry& entry = mEntries[index];
    entry.mRunning = false;
    if (coroutine.done()) {
        // Checked before mEnded, so a routine that was stopped while running and then reached its
        // end is also cleaned up there.
        finishRoutine(index);
    } else if (entry.mEnded) {
        coroutine.destroy();
        entry.mRoutine = {};
    }
}

void Scheduler::finishRoutine(std::size_t index) {
    Entry& entry = mEntries[index];
    // Copied out first, because the promise is destroyed together with the frame.
    const std::exception_ptr error = entry.mRoutine.promise().mException;
    entry.mRoutine.destroy();
    entry.mRoutine = {};
    const bool stopped = entry.mEnded;
    entry.mEnded = true;
    const std::uint64_t id = entry.mId;
    const std::uint64_t parent = entry.mParent;
    if (error) {
        mLog.error("routine ended by an exception: {}", describe(error));
    }
    // A routine stopped during its last run does not wake its parent here. One that ended by an
    // exception does: the error is logged and not passed on.
    if (stopped || parent == 0) {
        return;
    }
    // Resume the routine that awaits this one right away, as if it had called a function.
    const std::size_t parentIndex = indexOf(parent);
    if (parentIndex >= mEntries.size()) {
        return;
    }
    const Entry& waiting = mEntries[parentIndex];
    // A parent that is still running has not suspended yet, and resuming it would be undefined
    // behaviour. This happens when a child finishes during its very first run.
    if (waiting.mEnded || waiting.mRunning || !waiting.mRoutine) {
        return;
    }
    const Routine::promise_type& promise = waiting.mRoutine.promise();
    // The parent may have moved on to another wait, so it is resumed only if it waits for exactly
    // this id.
    if (promise.mWait == RoutineWait::Routine && promise.mAwaited == id) {
        resume(parentIndex);
    }
}

// Safe to repeat for an ended entry. The frame of a running routine cannot be destroyed under it,
// so resume() or checkCondition() frees it afterwards.
void Scheduler::endEntry(Entry& entry) {
    if (entry.mEnded) {
        return;
    }
    entry.mEnded = true;
    entry.mCall = nullptr;
    if (entry.mRoutine && !entry.mRunning) {
        entry.mRoutine.destroy();
        entry.mRoutine = {};
    }
}

void Scheduler::makeCall(std::size_t index) {
    Entry& entry = mEntries[index];
    // Marked ended before the call, so that inside it isInvoking() no longer counts this entry and
    // the same name can be scheduled anew. The function and name are taken into locals because a
    // new entry may reallocate the list.
    entry.mEnded = true;
    const std::function<void()> call = std::move(entry.mCall);
    entry.mCall = nullptr;
    const std::string name = entry.mName;
    if (!call) {
        return;
    }
    try {
        call();
    } catch (...) {
        mLog.error("delayed call '{}' threw: {}", name, describe(std::current_exception()));
    }
}

void Scheduler::cancelMatching(const std::function<bool(const Entry&)>& matches) {
    for (Entry& entry : mEntries) {
        if (!entry.mEnded && matches(entry)) {
            endEntry(entry);
        }
    }
}

bool Scheduler::anyMatching(const std::function<bool(const Entry&)>& matches) const {
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const Entry& e) { return !e.mEnded && matches(e); });
}

std::size_t Scheduler::count(bool routines) const {
    return static_cast<std::size_t>(
        std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) {
            // The handle tells the two kinds apart, which holds only for entries that have not
            // ended.
            return !e.mEnded && (static_cast<bool>(e.mRoutine) == routines);
        }));
}

void Scheduler::compact() {
    // Keeps an ended entry while it runs or still has a frame to free. Erasing preserves the order
    // of the rest, and so the ascending ids.
    std::erase_if(mEntries, [](const Entry& e) { return e.mEnded && !e.mRunning && !e.mRoutine; });
}

} // namespace velmora::engine
