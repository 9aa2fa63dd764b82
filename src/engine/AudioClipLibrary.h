// The sounds an app plays, by clip id: 16-bit PCM samples with their rate and channel
// count. Scenes register synthesised clips here (one library per app:
// app.context<AudioClipLibrary>()); the window backend's audio source plays them, the
// headless one only records the ids.
#pragma once

#include "engine/NamedStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

struct AudioClip {
    int mSampleRate = 44100;
    int mChannels = 1;                 // 1 mono, 2 stereo (samples interleaved)
    std::vector<std::int16_t> mSamples; // frames * channels

    double seconds() const;
};

class AudioClipLibrary {
public:
    // Adds or replaces a clip. Refuses (with the reason) an empty id, a rate outside
    // 8000..192000, a channel count other than 1 or 2, or samples that do not fill whole
    // frames.
    std::optional<std::string> add(std::string id, AudioClip clip);
    bool remove(std::string_view id) { return mStore.remove(id); }

    const AudioClip* find(std::string_view id) const { return mStore.find(id); }
    std::size_t size() const { return mStore.size(); }

    // Changes whenever the entry with this id is added, replaced or removed, so a copy
    // made from an older version can be told apart; 0 for an unknown id.
    std::uint64_t revision(std::string_view id) const { return mStore.revision(id); }

private:
    NamedStore<AudioClip> mStore;
};

} // namespace velmora::engine
