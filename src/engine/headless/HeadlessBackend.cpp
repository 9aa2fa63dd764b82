/*
 * Queues input events as they are handed in and passes them to Input, in the same order, at the
 * next poll. Time is the fixed step rather than a measurement, so a run gives the same frame
 * deltas on a fast or slow machine, and presenting only counts frames.
 */
#include "engine/headless/HeadlessBackend.h"

#include <algorithm>

namespace velmora::engine {

HeadlessBackend::HeadlessBackend(double step) : mStep(step > 0.0 ? step : kDefaultStep) {}

bool HeadlessBackend::setStep(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative steps.
    if (!(seconds > 0.0)) {
        return false;
    }
    mStep = seconds;
    return true;
}

double HeadlessBackend::frameDelta() {
    if (mPacer) {
        // The wait changes only when the frame starts; the delta returned stays mStep however long
        // it took.
        mPacer->waitForFrame(mStep);
    }
    return mStep;
}

void HeadlessBackend::add(InputEventKind kind, Vector2 position) {
    mPending.push_back(InputEvent{kind, position});
}

void HeadlessBackend::pointerDown(Vector2 position) {
    add(InputEventKind::PointerDown, position);
}

void HeadlessBackend::pointerMove(Vector2 position) {
    add(InputEventKind::PointerMove, position);
}

void HeadlessBackend::pointerUp(Vector2 position) {
    add(InputEventKind::PointerUp, position);
}

void HeadlessBackend::tap(Vector2 position) {
    pointerDown(position);
    pointerUp(position);
}

void HeadlessBackend::drag(Vector2 from, Vector2 to, int moves) {
    pointerDown(from);
    // At least one move is sent even for zero or negative counts, so the pointer reaches the end
    // before its release.
    const int count = std::max(1, moves);
    for (int i = 1; i <= count; ++i) {
        // Starts at 1 and ends at exactly 1.0: four moves from x 0 to x 8 go to 2, 4, 6 and 8, and
        // the start is covered by the press.
        const float share = static_cast<float>(i) / static_cast<float>(count);
        pointerMove(from + (to - from) * share);
    }
    pointerUp(to);
}

void HeadlessBackend::backKey() {
    add(InputEventKind::BackKey);
}

void HeadlessBackend::textInput(std::string text) {
    InputEvent event{InputEventKind::TextInput, {}};
    event.mText = std::move(text);
    mPending.push_back(std::move(event));
}

void HeadlessBackend::keyDown(Key key) {
    InputEvent event{InputEventKind::KeyDown, {}};
    event.mKey = key;
    mPending.push_back(std::move(event));
}

void HeadlessBackend::pause(bool paused) {
    add(paused ? InputEventKind::Pause : InputEventKind::Resume);
}

void HeadlessBackend::focus(bool focused) {
    add(focused ? InputEventKind::FocusGained : InputEventKind::FocusLost);
}

void HeadlessBackend::requestQuit() {
    add(InputEventKind::Quit);
}

void HeadlessBackend::pollEvents(Input& input) {
    for (const InputEvent& event : mPending) {
        input.post(event);
    }
    // Emptied after delivery so that no event is posted again in the next frame.
    mPending.clear();
}

void HeadlessBackend::present(const SceneTree& scene) {
    (void)scene;
    ++mPresented;
}

} // namespace velmora::engine
