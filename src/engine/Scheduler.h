// Runs the app's routines and delayed calls, once per frame, in start order.
//
// Every entry has an owner: a scene object, optionally narrowed to one component of it,
// or nothing (app-wide). Routines stop when their owner object is destroyed or
// deactivated, or their owner component is removed; delayed calls are cancelled when
// the owner is destroyed or removed and, as usual for engines of this kind, keep running
// while it is inactive. A stopped routine's coroutine frame is freed at once, or right
// after it suspends if it is the one running.
//
// Exceptions thrown inside a routine or a delayed call end that entry only; they are
// written to the log.
#pragma once

#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

class Component;
class FrameClock;
class Log;
class SceneObject;

class Scheduler {
public:
    Scheduler(const FrameClock& clock, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first suspension, then once per frame.
    // Owner null: app-wide, stopped only by hand or when the app ends.
    RoutineHandle start(Routine routine, SceneObject* owner = nullptr,
                        const Component* component = nullptr);

    void stop(std::uint64_t id);
    bool isRunning(std::uint64_t id) const;

    // Stops the routines owned by the object (all its components' routines included).
    void stopRoutines(const SceneObject& owner);
    void stopRoutines(const Component& owner);

    // Calls `call` once, on the first frame at least `delay` scaled seconds from now.
    // The owner key is the object or the component the call was made for.
    void invoke(SceneObject* owner, const Component* component, std::string name,
                std::function<void()> call, double delay);
    void cancelInvoke(const SceneObject& owner, std::string_view name);
    void cancelInvoke(const Component& owner, std::string_view name);
    bool isInvoking(const SceneObject& owner, std::string_view name) const;
    bool isInvoking(const Component& owner, std::string_view name) const;

    // Everything owned by the object or component: routines and delayed calls.
    void cancelAll(const SceneObject& owner);
    void cancelAll(const Component& owner);

    // Ends every routine and delayed call (the app's end).
    void stopAll();

    // One frame: resumes the routines whose wait is over and makes the delayed calls
    // that are due, all in start order.
    void run();

    std::size_t runningRoutines() const;
    std::size_t pendingInvokes() const;

    // Used by the awaitables of Routine.h.
    void suspendFor(Routine::promise_type& promise, double seconds) const;
    void suspendForFrame(Routine::promise_type& promise) const;
    void suspendUntil(Routine::promise_type& promise, std::function<bool()> condition) const;
    void suspendOn(Routine::promise_type& promise, std::uint64_t awaited) const;
    RoutineHandle startChild(const Routine::promise_type& parent, Routine child);

private:
    struct Entry {
        std::uint64_t mId = 0;
        SceneObject* mObject = nullptr;
        const void* mOwnerKey = nullptr; // the component, else the object
        Routine::CoroutineHandle mRoutine;
        std::function<void()> mCall;
        std::string mName;
        double mDueTime = 0.0;
        std::uint64_t mStartFrame = 0;
        std::uint64_t mParent = 0; // routine awaiting this one's end
        bool mRunning = false;
        bool mEnded = false;
    };

    RoutineHandle launch(Routine::CoroutineHandle coroutine, SceneObject* owner,
                         const void* ownerKey, std::uint64_t parent);
    Entry* find(std::uint64_t id);
    const Entry* find(std::uint64_t id) const;
    std::size_t indexOf(std::uint64_t id) const;
    bool isReady(std::size_t index);
    bool checkCondition(std::size_t index);
    void resume(std::size_t index);
    void finishRoutine(std::size_t index);
    void endEntry(Entry& entry);
    void makeCall(std::size_t index);
    void cancelMatching(const std::function<bool(const Entry&)>& matches);
    bool anyMatching(const std::function<bool(const Entry&)>& matches) const;
    std::size_t count(bool routines) const;
    void compact();

    const FrameClock& mClock;
    Log& mLog;
    std::vector<Entry> mEntries; // in start order, so ids ascend
    std::uint64_t mNextId = 1;
    int mPassDepth = 0;
};

} // namespace velmora::engine
