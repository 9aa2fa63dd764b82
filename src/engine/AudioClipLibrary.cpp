/*
 * Checks clips before they enter the store, so a stored clip had a usable rate and whole frames
 * when added.
 */
#include "engine/AudioClipLibrary.h"

namespace velmora::engine {

double AudioClip::seconds() const {
    // A clip can be built without passing add, so zero divisors are caught here. 88200 stereo
    // samples at 44100 last 1 second.
    if (mSampleRate <= 0 || mChannels <= 0) {
        return 0.0;
    }
    return static_cast<double>(mSamples.size()) / static_cast<double>(mChannels) /
           static_cast<double>(mSampleRate);
}

std::optional<std::string> AudioClipLibrary::add(std::string id, AudioClip clip) {
    if (id.empty()) {
        return "a clip needs an id";
    }
    if (clip.mSampleRate < 8000 || clip.mSampleRate > 192000) {
        return "clip " + id + " has an unusable sample rate " + std::to_string(clip.mSampleRate);
    }
    // Must come before the frame check, which divides by the channel count.
    if (clip.mChannels != 1 && clip.mChannels != 2) {
        return "clip " + id + " has " + std::to_string(clip.mChannels) +
               " channels; 1 or 2 are played";
    }
    if (clip.mSamples.size() % static_cast<std::size_t>(clip.mChannels) != 0) {
        return "clip " + id + " ends in the middle of a frame";
    }
    mStore.put(std::move(id), std::move(clip));
    return std::nullopt;
}

} // namespace velmora::engine
