// Turn timer ticks and the time-out.
#include "table/Timer.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"

#include <algorithm>

namespace velmora {

void Timer::awake() {
    if (!timerImage) {
        if (engine::SceneObject* ring = object().find("ring")) {
            timerImage = ring->getComponent<engine::Image>();
        }
    }
}

float Timer::waitTime() const {
    return app().context<GameContext>().mTimerWaitTime;
}

float Timer::fill() const {
    return mFill;
}

// Target, shown fill and tick time all restart at zero, so no progress carries over from a
// previous run.
void Timer::start() {
    mFill = 0.0f;
    mSeconds = 0.0f;
    totalSecs = 0.0f;
    stepVal = 0.0f;
    if (engine::Image* image = timerImage.get()) {
        image->mFillAmount = mFill;
        image->object().setActive(true);
    }
    coolingDown = true;
}

// Leaves the ring full and hidden without raising the time-out; only update() emits it.
void Timer::stop() {
    coolingDown = false;
    mFill = 1.0f;
    if (engine::Image* image = timerImage.get()) {
        image->mFillAmount = mFill;
        image->object().setActive(false);
    }
}

void Timer::update() {
    if (!coolingDown) {
        return;
    }
    mSeconds += static_cast<float>(app().clock().deltaTime());
    // Frame times add up until a tick is due, and the tick then spends the whole sum, so a long
    // frame loses no time.
    if (mSeconds < duration) {
        return;
    }
    totalSecs += mSeconds;
    // With a 30 s wait and a 0.11 s tick the target grows by 0.11 * 0.11 / 10 = 0.00121.
    stepVal += mSeconds * duration / (waitTime() / 3.0f);
    // The fill closes a tenth of its gap to the target. The target itself is not clamped: it has
    // to run past 1 for the trailing fill to reach 1.
    mFill = std::clamp(mFill + (stepVal - mFill) * 0.1f, 0.0f, 1.0f);
    mSeconds = 0.0f;
    if (engine::Image* image = timerImage.get()) {
        image->mFillAmount = mFill;
    }
    if (mFill >= 1.0f) {
        // Cleared before the emit, so a handler that calls start() keeps its new run.
        coolingDown = false;
        app().context<GameContext>().onTimeOut.emit(mId);
    }
}

} // namespace velmora
