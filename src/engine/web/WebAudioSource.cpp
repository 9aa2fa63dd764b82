/*
 * Plays library clips by id through a Web Audio context kept on the page's Module object. A play
 * looks the clip up, compares its revision with the one last copied to the page, rebuilds the
 * page's buffer only when they differ, and then starts it. Until attach has run, play does
 * nothing.
 */
#include "engine/web/WebAudioSource.h"

#include "engine/AudioClipLibrary.h"
#include "engine/Log.h"

#include <emscripten/emscripten.h>

namespace velmora::engine {

namespace {

// Makes (or replaces) the buffer of a clip from 16-bit interleaved samples.
EM_JS(int, webAudioMake, (const char* id, const std::int16_t* samples, int frames, int channels,
                          int rate), {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) {
        return 0;
    }
    if (!Module.velmoraAudio) {
        Module.velmoraAudio = {context: new AudioContextType(), buffers: {}};
    }
    const audio = Module.velmoraAudio;
    const buffer = audio.context.createBuffer(channels, Math.max(frames, 1), rate);
    for (let channel = 0; channel < channels; ++channel) {
        const data = buffer.getChannelData(channel);
        for (let frame = 0; frame < frames; ++frame) {
            // HEAP16 counts in 16-bit units, so the byte address is halved. In stereo, frame 3 of
            // channel 1 is sample 3 * 2 + 1 = 7. The division maps -32768 to -1.
            data[frame] = HEAP16[(samples >> 1) + frame * channels + channel] / 32768;
        }
    }
    audio.buffers[UTF8ToString(id)] = buffer;
    return 1;
});

EM_JS(void, webAudioPlay, (const char* id), {
    const audio = Module.velmoraAudio;
    const buffer = audio && audio.buffers[UTF8ToString(id)];
    if (!buffer || audio.context.state !== "running") {
        // A source started on a suspended context would sound once it resumes, so the clip is
        // dropped instead.
        return;
    }
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    source.start();
});

} // namespace

void WebAudioSource::attach(const AudioClipLibrary& library, Log& log) {
    mLibrary = &library;
    mLog = &log;
}

void WebAudioSource::play(const std::string& clipId) {
    if (mLibrary == nullptr) {
        return;
    }
    const AudioClip* clip = mLibrary->find(clipId);
    if (clip == nullptr) {
        mLog->warn("audio: no clip {}", clipId);
        return;
    }
    const std::uint64_t revision = mLibrary->revision(clipId);
    auto made = mMade.find(clipId);
    if (made == mMade.end() || made->second != revision) {
        const int frames = static_cast<int>(clip->mSamples.size()) / clip->mChannels;
        if (webAudioMake(clipId.c_str(), clip->mSamples.data(), frames, clip->mChannels,
                         clip->mSampleRate) == 0) {
            return; // no Web Audio in this browser
        }
        // Noted only after the page has made the buffer, so a failed make is tried again at the
        // next play.
        mMade[clipId] = revision;
    }
    webAudioPlay(clipId.c_str());
}

} // namespace velmora::engine
