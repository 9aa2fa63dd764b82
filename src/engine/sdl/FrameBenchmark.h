// How long the software renderer takes to draw an app's scene: the app steps a frame (not
// timed), the scene is drawn offscreen (timed), as often as asked. The figure the game
// prints for `--bench-frames N`.
#pragma once

#include <optional>
#include <string>

namespace velmora::engine {

class App;

struct FrameTimes {
    int mFrames = 0;
    double mMeanMilliseconds = 0.0;
    double mMedianMilliseconds = 0.0;
    double mWorstMilliseconds = 0.0;
};

// Empty (with the reason in `error`) when no offscreen picture can be made or frames < 1.
std::optional<FrameTimes> measureFrames(App& app, int frames, int width = 1920,
                                        int height = 1080, std::string* error = nullptr);

} // namespace velmora::engine
