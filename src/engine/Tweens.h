// The app's running tweens, stepped once per frame after the component updates.
//
//     app.tweens().moveLocal(card, {x, y, 0}, 0.3).ease(Ease::OutBack).onComplete([&] {
//         app.tweens().rotateLocal(card, {0, 0, -360}, 2.5).relative().loops(kEndless);
//     });
//
// A tween made during a frame is first stepped on the next frame, so one made when the
// clock reads T ends when it reads T + delay + duration. A tween made inside another's
// completion callback starts with the time the finished one did not use, so chains do
// not drift (0.3 s then 0.4 s ends at exactly 0.7 s). Configure a tween in the statement
// that makes it.
#pragma once

#include "engine/Tween.h"

#include <functional>
#include <vector>

namespace velmora::engine {

class FrameClock;
class Log;
class SceneObject;
class Tweens;

class TweenBuilder {
public:
    TweenBuilder(Tweens& tweens, TweenId id) : mTweens(&tweens), mId(id) {}

    TweenBuilder& delay(double seconds);
    TweenBuilder& ease(Ease curve);
    TweenBuilder& loops(int count); // kEndless for ever
    TweenBuilder& relative(bool relative = true);
    TweenBuilder& onComplete(std::function<void()> callback);
    TweenId id() const { return mId; }

private:
    Tween* tween() const;
    Tweens* mTweens;
    TweenId mId;
};

class Tweens {
public:
    Tweens(const FrameClock& clock, Log& log);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenBuilder move(SceneObject& target, Vector3 to, double duration);
    TweenBuilder moveLocal(SceneObject& target, Vector3 to, double duration);
    TweenBuilder rotate(SceneObject& target, Vector3 degrees, double duration);
    TweenBuilder rotateLocal(SceneObject& target, Vector3 degrees, double duration);
    TweenBuilder scale(SceneObject& target, Vector3 to, double duration);

    // Ends tweens without their completion callbacks.
    void cancel(const SceneObject& target);
    void cancel(TweenId id);
    void cancelAll();

    bool isTweening(const SceneObject& target) const;
    bool isRunning(TweenId id) const;
    std::size_t activeCount() const;

    // One frame's worth of scaled time.
    void step(double seconds);

    Tween* find(TweenId id);

private:
    TweenBuilder add(TweenKind kind, SceneObject& target, Vector3 to, double duration);
    void complete(std::vector<Tween>& list, std::size_t index, double leftover);
    template <typename Visit> void forEach(Visit&& visit);
    template <typename Visit> void forEach(Visit&& visit) const;

    const FrameClock& mClock;
    Log& mLog;
    std::vector<Tween> mActive;
    std::vector<Tween> mIncoming; // made since the last step
    TweenId mNextId = 1;
    int mCallbackDepth = 0;
    double mCarry = 0.0;
};

} // namespace velmora::engine
