/*
 * Stores the window's size as JSON and accepts it back only when both sides pass usable(). An
 * empty path turns both reading and writing off.
 */
#include "engine/sdl/WindowSizeFile.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace velmora::engine {

namespace {

// Both limits are included. A fraction such as 1280.5 or a quoted number is refused.
bool usable(const nlohmann::json& value) {
    if (!value.is_number_integer()) {
        return false;
    }
    // Read as long long so that 5000000000 is compared as it is, not cut down to an int that might
    // pass.
    const auto number = value.get<long long>();
    return number >= WindowSizeFile::kSmallest && number <= WindowSizeFile::kLargest;
}

} // namespace

WindowSize WindowSizeFile::read(WindowSize fallback, Log& log) const {
    if (mFile.empty()) {
        return fallback;
    }
    const std::optional<std::string> content = readWholeFile(mFile);
    if (!content) {
        return fallback;
    }
    // The `false` turns exceptions off: broken JSON gives a discarded value, which fails the
    // is_object() test below.
    const nlohmann::json parsed = nlohmann::json::parse(*content, nullptr, false);
    // The keys are checked first because operator[] on a const object must not be given a missing
    // key.
    if (!parsed.is_object() || !parsed.contains("width") || !parsed.contains("height") ||
        !usable(parsed["width"]) || !usable(parsed["height"])) {
        log.warn("window: {} holds no usable size; opening at {} x {}", mFile.string(),
                 fallback.mWidth, fallback.mHeight);
        return fallback;
    }
    return {parsed["width"].get<int>(), parsed["height"].get<int>()};
}

// An empty path counts as success. The range is not checked here but by the next read().
std::optional<std::string> WindowSizeFile::write(WindowSize size) const {
    if (mFile.empty()) {
        return std::nullopt;
    }
    const nlohmann::json content = {{"width", size.mWidth}, {"height", size.mHeight}};
    return writeFileAtomically(mFile, content.dump() + "\n");
}

} // namespace velmora::engine
