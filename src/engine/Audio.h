// The app's one audio source. Game code plays clips by id; what happens then is the
// backend's: the headless backend only records what was played and when, which is what
// tests read, and the window backend later plays the clips for real.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void play(const std::string& clipId) = 0;
};

struct PlayedClip {
    std::string clipId;
    double time = 0.0; // app time when it was played
};

class RecordingAudioSource : public AudioSource {
public:
    // `clock` gives the app time to stamp each clip with.
    explicit RecordingAudioSource(std::function<double()> clock = {}) : mClock(std::move(clock)) {}
    void setClock(std::function<double()> clock) { mClock = std::move(clock); }

    void play(const std::string& clipId) override {
        mPlayed.push_back(PlayedClip{clipId, mClock ? mClock() : 0.0});
    }

    const std::vector<PlayedClip>& played() const { return mPlayed; }
    void clear() { mPlayed.clear(); }

private:
    std::function<double()> mClock;
    std::vector<PlayedClip> mPlayed;
};

} // namespace velmora::engine
