/*
 * Keeps the running tweens and steps them once per frame. A new tween waits in mIncoming until the
 * next step moves it to mActive; the builder reaches it there by id to configure it. Cancelling
 * and finishing only set mEnded, and the entries are removed in step(), so indices stay valid
 * while callbacks run. When a tween completes, complete() runs its callback and at once advances
 * the tweens that callback made by the unused time, which can complete further tweens in turn.
 */
#include "engine/Tweens.h"

#include "engine/FrameClock.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace velmora::engine {

// Looked up on each call because the lists may reallocate or hand the tween over, which would
// leave a stored pointer dangling. Null once the tween has ended, and the setters then do nothing.
Tween* TweenBuilder::tween() const {
    return mTweens->find(mId);
}

TweenBuilder& TweenBuilder::delay(double seconds) {
    if (Tween* t = tween()) {
        t->mDelay = std::max(0.0, seconds);
        // Setting the delay also restarts its countdown.
        t->mDelayLeft = t->mDelay;
    }
    return *this;
}

TweenBuilder& TweenBuilder::ease(Ease curve) {
    if (Tween* t = tween()) {
        t->mEase = curve;
    }
    return *this;
}

TweenBuilder& TweenBuilder::loops(int count) {
    if (Tween* t = tween()) {
        // Counts below 1 become 1, except kEndless, which is itself negative.
        t->mLoops = count == kEndless ? kEndless : std::max(1, count);
    }
    return *this;
}

TweenBuilder& TweenBuilder::relative(bool relative) {
    if (Tween* t = tween()) {
        t->mRelative = relative;
    }
    return *this;
}

TweenBuilder& TweenBuilder::onComplete(std::function<void()> callback) {
    if (Tween* t = tween()) {
        t->mOnComplete = std::move(callback);
    }
    return *this;
}

Tweens::Tweens(const FrameClock& clock, Log& log) : mClock(clock), mLog(log) {}

TweenBuilder Tweens::move(SceneObject& target, Vector3 to, double duration) {
    return add(TweenKind::Move, target, to, duration);
}

TweenBuilder Tweens::moveLocal(SceneObject& target, Vector3 to, double duration) {
    return add(TweenKind::LocalMove, target, to, duration);
}

TweenBuilder Tweens::rotate(SceneObject& target, Vector3 degrees, double duration) {
    return add(TweenKind::Rotate, target, degrees, duration);
}

TweenBuilder Tweens::rotateLocal(SceneObject& target, Vector3 degrees, double duration) {
    return add(TweenKind::LocalRotate, target, degrees, duration);
}

TweenBuilder Tweens::scale(SceneObject& target, Vector3 to, double duration) {
    return add(TweenKind::Scale, target, to, duration);
}

TweenBuilder Tweens::add(TweenKind kind, SceneObject& target, Vector3 to, double duration) {
    Tween tween;
    tween.mId = mNextId++;
    tween.mKind = kind;
    tween.mTarget = ObjectHandle(target);
    tween.mTo = to;
    tween.mDuration = std::max(0.0, duration);
    // The current frame's step must not move it, even if that step comes after this call.
    tween.mFirstFrame = mClock.frameCount() + 1;
    // Only a tween made inside a completion callback inherits unused time; complete() consumes it
    // after the callback returns.
    if (mCallbackDepth > 0) {
        tween.mCarry = mCarry;
        tween.mCarryPending = true;
    }
    mIncoming.push_back(std::move(tween));
    return TweenBuilder(*this, mIncoming.back().mId);
}

template <typename Visit> void Tweens::forEach(Visit&& visit) {
    for (Tween& tween : mActive) {
        visit(tween);
    }
    for (Tween& tween : mIncoming) {
        visit(tween);
    }
}

template <typename Visit> void Tweens::forEach(Visit&& visit) const {
    for (const Tween& tween : mActive) {
        visit(tween);
    }
    for (const Tween& tween : mIncoming) {
        visit(tween);
    }
}

// Marks rather than erases, so it may be called from a completion callback while step() walks the
// list.
void Tweens::cancel(const SceneObject& target) {
    forEach([&](Tween& t) {
        if (t.mTarget.get() == &target) {
            t.mEnded = true;
        }
    });
}

void Tweens::cancel(TweenId id) {
    if (Tween* t = find(id)) {
        t->mEnded = true;
    }
}

void Tweens::cancelAll() {
    forEach([](Tween& t) { t.mEnded = true; });
}

bool Tweens::isTweening(const SceneObject& target) const {
    bool found = false;
    forEach([&](const Tween& t) { found = found || (!t.mEnded && t.mTarget.get() == &target); });
    return found;
}

// A tween whose object is gone counts as not running, even before step() has marked it ended.
bool Tweens::isRunning(TweenId id) const {
    bool found = false;
    forEach([&](const Tween& t) { found = found || (!t.mEnded && t.mId == id && t.mTarget); });
    return found;
}

std::size_t Tweens::activeCount() const {
    std::size_t count = 0;
    forEach([&](const Tween& t) { count += (!t.mEnded && t.mTarget) ? 1 : 0; });
    return count;
}

// Searches the newest first, since builder calls usually follow right after the tween is added.
// The pointer is valid only until the lists next change.
Tween* Tweens::find(TweenId id) {
    for (auto it = mIncoming.rbegin(); it != mIncoming.rend(); ++it) {
        if (it->mId == id) {
            return it->mEnded ? nullptr : &*it;
        }
    }
    for (Tween& tween : mActive) {
        if (tween.mId == id) {
            return tween.mEnded ? nullptr : &tween;
        }
    }
    return nullptr;
}

// Takes in the waiting tweens, advances those that are due, and erases the ended ones last.
void Tweens::step(double seconds) {
    for (Tween& tween : mIncoming) {
        if (!tween.mEnded) {
            mActive.push_back(std::move(tween));
        }
    }
    mIncoming.clear();
    const std::uint64_t frame = mClock.frameCount();
    // Callbacks add to mIncoming, never to mActive, so this walk is stable.
    for (std::size_t i = 0; i < mActive.size(); ++i) {
        Tween& tween = mActive[i];
        if (tween.mEnded || tween.mFirstFrame > frame) {
            continue;
        }
        if (!tween.mTarget) {
            tween.mEnded = true;
            continue;
        }
        const TweenStep result = advanceTween(tween, seconds);
        if (result.mFinished) {
            complete(mActive, i, result.mLeftover);
        }
    }
    std::erase_if(mActive, [](const Tween& t) { return t.mEnded; });
}

// `list` may be mIncoming itself, which the callback can grow. The callback is therefore moved out
// first, and `finished` is not touched once it runs.
void Tweens::complete(std::vector<Tween>& list, std::size_t index, double leftover) {
    Tween& finished = list[index];
    finished.mEnded = true;
    std::function<void()> callback = std::move(finished.mOnComplete);
    finished.mOnComplete = nullptr;
    if (!callback) {
        return;
    }
    const std::size_t firstNew = mIncoming.size();
    // Saved and restored because completions nest: a carried tween may finish here and run its own
    // callback with a different leftover.
    const double outerCarry = mCarry;
    mCarry = leftover;
    ++mCallbackDepth;
    try {
        callback();
    } catch (const std::exception& error) {
        mLog.error("tween completion callback threw: {}", error.what());
    } catch (...) {
        mLog.error("tween completion callback threw");
    }
    --mCallbackDepth;
    mCarry = outerCarry;
    // Tweens the callback started take over the unused time now, in this frame.
    for (std::size_t j = firstNew; j < mIncoming.size(); ++j) {
        Tween& next = mIncoming[j];
        // A nested completion may already have advanced this one; clearing the flag keeps its
        // carried time from being applied twice.
        if (!next.mCarryPending) {
            continue;
        }
        next.mCarryPending = false;
        if (next.mEnded || !next.mTarget) {
            next.mEnded = true;
            continue;
        }
        // If a 0.3 s tween ends in a second step of 0.25 s, 0.2 s is left, and the next tween
        // starts 0.2 s in.
        const TweenStep result = advanceTween(next, next.mCarry);
        if (result.mFinished) {
            complete(mIncoming, j, result.mLeftover);
        }
    }
}

} // namespace velmora::engine
