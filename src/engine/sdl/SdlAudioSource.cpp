/*
 * Plays one clip at a time through SDL_mixer. attach must come first: it stores the library and
 * log and opens the device. play then fetches a cached chunk, or builds one by wrapping the clip's
 * samples as a WAV in memory and letting the mixer decode it. If no device opens, playing does
 * nothing.
 */
#include "engine/sdl/SdlAudioSource.h"

#include "engine/AudioClipLibrary.h"
#include "engine/Log.h"

namespace velmora::engine {

namespace {

constexpr int kChannel = 0;

// Shifts bytes out lowest first, so the result does not depend on the machine's byte order.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int at = 0; at < bytes; ++at) {
        out.push_back(static_cast<char>((value >> (8 * at)) & 0xFFu));
    }
}

} // namespace

std::string wavBytes(const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.mSamples.size() * 2);
    const auto channels = static_cast<std::uint32_t>(clip.mChannels);
    const auto rate = static_cast<std::uint32_t>(clip.mSampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples. A clip of 100
    // samples has 200 data bytes and stores 236.
    appendLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    appendLittleEndian(out, 16, 4);                // format block size
    appendLittleEndian(out, 1, 2);                 // PCM
    appendLittleEndian(out, channels, 2);
    appendLittleEndian(out, rate, 4);
    appendLittleEndian(out, rate * channels * 2, 4); // bytes per second
    appendLittleEndian(out, channels * 2, 2);        // bytes per frame
    appendLittleEndian(out, 16, 2);                  // bits per sample
    out += "data";
    appendLittleEndian(out, dataBytes, 4);
    for (const std::int16_t sample : clip.mSamples) {
        appendLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

SdlAudioSource::~SdlAudioSource() {
    if (mOpen) {
        Mix_HaltChannel(-1);
        // Chunks must be freed while the mixer is still open, so they cannot wait for the member's
        // own destruction.
        mChunks.clear();
        Mix_CloseAudio();
    }
    if (mSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// May be called again: the pointers are replaced, an open device is kept, and a failed opening is
// retried. The library and log must outlive their use here.
void SdlAudioSource::attach(const AudioClipLibrary& library, Log& log) {
    mLibrary = &library;
    mLog = &log;
    if (mOpen) {
        return;
    }
    if (!mSubsystem) {
        mSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!mSubsystem) {
            log.warn("audio: no audio ({}); playing silently", SDL_GetError());
            return;
        }
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.warn("audio: no audio device ({}); playing silently", Mix_GetError());
        return;
    }
    mOpen = true;
    Mix_AllocateChannels(1);
}

Mix_Chunk* SdlAudioSource::chunkFor(const std::string& clipId) {
    const AudioClip* clip = mLibrary->find(clipId);
    if (clip == nullptr) {
        mChunks.erase(clipId);
        // The set makes a missing clip warn once per id, not at each play.
        if (mReported.insert(clipId).second) {
            mLog->warn("audio: no clip {}", clipId);
        }
        return nullptr;
    }
    const std::uint64_t revision = mLibrary->revision(clipId);
    Loaded& loaded = mChunks[clipId];
    // Rebuilds only when the clip's revision has changed. The revision is stored even if loading
    // fails, so a bad clip is not decoded and logged again until it changes.
    if (loaded.mRevision != revision) {
        const std::string bytes = wavBytes(*clip);
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        loaded.mChunk.reset(Mix_LoadWAV_RW(stream, 1)); // converted and copied
        loaded.mRevision = revision;
        if (!loaded.mChunk) {
            mLog->warn("audio: clip {} cannot be played: {}", clipId, Mix_GetError());
        }
    }
    return loaded.mChunk.get();
}

void SdlAudioSource::play(const std::string& clipId) {
    if (!mOpen || mLibrary == nullptr) {
        return;
    }
    Mix_Chunk* chunk = chunkFor(clipId);
    if (chunk == nullptr) {
        return;
    }
    // Playing on the one channel stops what it played before.
    if (Mix_PlayChannel(kChannel, chunk, 0) < 0) {
        mLog->warn("audio: clip {} did not start: {}", clipId, Mix_GetError());
        return;
    }
    // Set only after a successful start, and not cleared when the sound ends; nowPlaying asks the
    // mixer about that.
    mCurrent = clipId;
}

std::string SdlAudioSource::nowPlaying() const {
    if (!mOpen || Mix_Playing(kChannel) == 0) {
        return {};
    }
    return mCurrent;
}

} // namespace velmora::engine
