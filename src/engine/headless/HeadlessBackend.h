// The backend without a window: virtual time in fixed steps (1/60 s unless set
// otherwise), as fast as the CPU allows or held to real time by a pacer, and input events
// handed in by tests or the simulator. Events handed in are delivered during the next
// frame.
#pragma once

#include "engine/Backend.h"
#include "engine/Input.h"
#include "engine/headless/RealTimePacer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {

class HeadlessBackend : public Backend {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    explicit HeadlessBackend(double step = kDefaultStep);

    double step() const { return mStep; }
    // Steps of zero or less are refused (the frame loop needs time to move); returns
    // whether the step was taken.
    bool setStep(double seconds);

    // Each frame then waits until the pacer says it is due; none: frames run at once.
    void setPacer(std::optional<RealTimePacer> pacer) { mPacer = std::move(pacer); }

    void pointerDown(Vector2 position);
    void pointerMove(Vector2 position);
    void pointerUp(Vector2 position);
    // A press and a release at the same place.
    void tap(Vector2 position);
    // A press at `from`, `moves` evenly spaced moves ending at `to`, and a release there.
    void drag(Vector2 from, Vector2 to, int moves = 4);
    void backKey();
    // Typed text (UTF-8) and editing keys, for the component holding the text focus.
    void textInput(std::string text);
    void keyDown(Key key);
    void pause(bool paused);
    void focus(bool focused);
    void requestQuit();

    std::uint64_t presentedFrames() const { return mPresented; }

    // The virtual screen (1920 x 1080 unless set): its shape is what the interface fits
    // to, and a screenshot of the run is taken at its size.
    void setScreenSize(Vector2 size) { mScreen = size; }
    Vector2 screenSize() const override { return mScreen; }

    double frameDelta() override;
    void pollEvents(Input& input) override;
    void present(const SceneTree& scene) override;

private:
    void add(InputEventKind kind, Vector2 position = {});

    double mStep;
    std::optional<RealTimePacer> mPacer;
    std::vector<InputEvent> mPending;
    std::uint64_t mPresented = 0;
    Vector2 mScreen{1920.0f, 1080.0f};
};

} // namespace velmora::engine
