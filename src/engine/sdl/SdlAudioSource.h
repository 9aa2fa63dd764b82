// The app's audio source on SDL2_mixer: plays the clips of the app's clip library by id on
// one channel, so a new clip cuts the one before. Clips become mixer chunks on first play
// (and again after the library replaces them). Without an audio device (a server, CI) the
// source logs once and stays silent; the app runs on.
#pragma once

#include "engine/Audio.h"
#include "engine/sdl/SdlHandles.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace velmora::engine {

class AudioClipLibrary;
class Log;
struct AudioClip;

class SdlAudioSource : public AudioSource {
public:
    SdlAudioSource() = default;
    ~SdlAudioSource() override;
    SdlAudioSource(const SdlAudioSource&) = delete;
    SdlAudioSource& operator=(const SdlAudioSource&) = delete;

    // Opens the audio device and plays from `library` from now on; until then, and when
    // the device cannot be opened, play does nothing.
    void attach(const AudioClipLibrary& library, Log& log);

    void play(const std::string& clipId) override;

    bool hasDevice() const { return mOpen; }
    // The clip on the channel now, empty when it is quiet.
    std::string nowPlaying() const;

private:
    struct Loaded {
        ChunkPointer mChunk;
        std::uint64_t mRevision = 0;
    };

    Mix_Chunk* chunkFor(const std::string& clipId);

    const AudioClipLibrary* mLibrary = nullptr;
    Log* mLog = nullptr;
    bool mSubsystem = false;
    bool mOpen = false;
    std::unordered_map<std::string, Loaded> mChunks;
    std::unordered_set<std::string> mReported; // ids already logged as unplayable
    std::string mCurrent;
};

// A clip as the bytes of a 16-bit PCM WAV file, the form the mixer converts to the device's.
std::string wavBytes(const AudioClip& clip);

} // namespace velmora::engine
