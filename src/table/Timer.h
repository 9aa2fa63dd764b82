// A seat's turn timer: a ring (the child "ring", a radially filled image) that fills up
// over a turn and raises the class-wide time-out with the seat's player id when full.
// The fill moves in ticks of `duration` seconds towards a target that grows with the
// elapsed time, so with the default 30 s nominal turn the ring is full after about 92 s.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Image.h"

namespace velmora {

class Timer : public engine::Component {
public:
    engine::Handle<engine::Image> timerImage;
    bool coolingDown = false;
    int mId = 0;
    float mSeconds = 0.0f;
    float totalSecs = 0.0f;
    float duration = 0.11f;
    float stepVal = 0.0f;

    void start();
    void stop();
    // The ring's fill, 0..1.
    float fill() const;

    // The class-wide nominal turn length (GameContext::mTimerWaitTime).
    float waitTime() const;

protected:
    void awake() override;
    void update() override;

private:
    float mFill = 0.0f;
};

} // namespace velmora
