// The page's audio source: each clip of the app's library becomes a Web Audio buffer the
// first time it plays (again when the library replaces it) and plays on the page's one
// audio context. Browsers keep that context silent until the player first touches the
// page; the page's script resumes it then, and clips asked for before are not heard.
#pragma once

#include "engine/Audio.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmora::engine {

class AudioClipLibrary;
class Log;

class WebAudioSource : public AudioSource {
public:
    void attach(const AudioClipLibrary& library, Log& log);
    void play(const std::string& clipId) override;

private:
    const AudioClipLibrary* mLibrary = nullptr;
    Log* mLog = nullptr;
    std::unordered_map<std::string, std::uint64_t> mMade; // clip id: revision in the page
};

} // namespace velmora::engine
