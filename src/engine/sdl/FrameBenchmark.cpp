/*
 * Steps the app and draws its scene in turn, keeping each drawing time in memory, and works out
 * the mean, worst and median once the last frame is done. The canvas is made once, before the
 * loop, so its setup is not in the figures.
 */
#include "engine/sdl/FrameBenchmark.h"

#include "engine/App.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace velmora::engine {

std::optional<FrameTimes> measureFrames(App& app, int frames, int width, int height,
                                        std::string* error) {
    if (frames < 1) {
        if (error != nullptr) {
            *error = "at least one frame is needed";
        }
        return std::nullopt;
    }
    auto canvas = OffscreenCanvas::create(width, height, app.log(), error);
    if (!canvas) {
        return std::nullopt;
    }
    const SpriteLibrary& sprites = app.context<SpriteLibrary>();
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        // Stepped before the clock is read, so game logic does not count as drawing time.
        app.step();
        const auto start = std::chrono::steady_clock::now();
        canvas->draw(app.scene(), sprites);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    FrameTimes result;
    result.mFrames = frames;
    result.mMeanMilliseconds = std::accumulate(times.begin(), times.end(), 0.0) / frames;
    result.mWorstMilliseconds = *std::max_element(times.begin(), times.end());
    // Places only the middle value and leaves the rest partly ordered, which is enough for a
    // median. For an even count it is the upper of the two middle values: 1, 2, 4 and 5 ms give
    // index 2, so 4 ms.
    std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
    result.mMedianMilliseconds = times[static_cast<std::size_t>(frames / 2)];
    return result;
}

} // namespace velmora::engine
