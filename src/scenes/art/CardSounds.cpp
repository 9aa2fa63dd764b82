/*
 * Synthesises each sound by filling a float buffer sample by sample, shaping seeded noise or a
 * sine with filters and an envelope, and handing the buffer to toClip. There it is faded, scaled
 * to the common peak and turned into 16-bit samples, so the levels chosen in the synthesis loops
 * matter only relative to each other. Filters carry state from one sample to the next, so the
 * loops must run in time order with a separate filter object for each stage.
 */
#include "scenes/art/CardSounds.h"

#include "scenes/art/Noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::scenes::art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = static_cast<float>(CARD_SOUND_RATE);

// A one-pole low-pass filter; the high-pass is what it takes away.
class OnePole {
public:
    float lowPass(float input, float cutoff) {
        // The share of the gap to the input that is closed in one sample: a cutoff of 7000 Hz
        // gives about 0.63, and 1800 Hz about 0.23, which follows more slowly.
        const float factor = 1.0f - std::exp(-2.0f * kPi * cutoff / kRate);
        mState += (input - mState) * factor;
        return mState;
    }
    // This advances the same state as lowPass, so one object must serve one filter and be called
    // once per sample.
    float highPass(float input, float cutoff) { return input - lowPass(input, cutoff); }

private:
    float mState = 0.0f;
};

int samplesFor(float seconds) { return static_cast<int>(seconds * kRate); }

// White noise in -1..1, the same on every run.
float whiteNoise(const Noise& noise, int index) { return noise.grain(index, 0) * 2.0f - 1.0f; }

engine::AudioClip toClip(std::vector<float> samples) {
    // Fade 3 ms in and out, so the clip starts and ends at silence.
    const int fade = std::min(samplesFor(0.003f), static_cast<int>(samples.size()) / 2);
    for (int i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[static_cast<std::size_t>(i)] *= gain;
        samples[samples.size() - 1 - static_cast<std::size_t>(i)] *= gain;
    }
    // The peak is measured after the fade, so a loud sample that the fade has lowered does not
    // hold the whole clip down.
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::fabs(sample));
    }
    // An all-silent buffer gets gain 0 instead of a division by zero. Otherwise the loudest sample
    // lands at 0.6 * 32767, about 19660.
    const float gain = loudest > 0.0f ? CARD_SOUND_PEAK / loudest : 0.0f;
    engine::AudioClip clip;
    clip.mSampleRate = CARD_SOUND_RATE;
    clip.mChannels = 1;
    clip.mSamples.reserve(samples.size());
    for (const float sample : samples) {
        clip.mSamples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(sample * gain, -1.0f, 1.0f) * 32767.0f)));
    }
    return clip;
}

} // namespace

engine::AudioClip synthesiseDealSound() {
    const Noise noise(11);
    const int count = samplesFor(0.09f);
    std::vector<float> samples(static_cast<std::size_t>(count));
    OnePole low;
    OnePole high;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Rises in a straight line over 1.5 ms, then falls to about a third every 16 ms, so by the
        // end at 90 ms it is below half a percent.
        const float envelope = std::min(1.0f, t / 0.0015f) * std::exp(-t / 0.016f);
        const float band = low.lowPass(high.highPass(whiteNoise(noise, i), 1800.0f), 7000.0f);
        samples[static_cast<std::size_t>(i)] = band * envelope;
    }
    return toClip(std::move(samples));
}

engine::AudioClip synthesiseDrawSound() {
    const Noise noise(23);
    const float length = 0.22f;
    const int count = samplesFor(length);
    std::vector<float> samples(static_cast<std::size_t>(count));
    OnePole low;
    OnePole high;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float along = t / length;
        // Swells and fades like a card pulled across cloth, brightest in the middle.
        const float envelope = std::pow(std::sin(kPi * along), 1.5f);
        // The cutoff climbs from 1200 Hz to 5000 Hz halfway and returns; the filter works out its
        // factor on every call, so it can follow.
        const float cutoff = 1200.0f + 3800.0f * std::sin(kPi * along);
        const float band = low.lowPass(high.highPass(whiteNoise(noise, i), 500.0f), cutoff);
        samples[static_cast<std::size_t>(i)] = band * envelope;
    }
    return toClip(std::move(samples));
}

engine::AudioClip synthesiseDropSound() {
    const Noise noise(37);
    const int count = samplesFor(0.12f);
    std::vector<float> samples(static_cast<std::size_t>(count));
    OnePole high;
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A knock whose pitch falls from 190 Hz to 110 Hz, and a click on the first ms.
        const float pitch = 110.0f + 80.0f * std::exp(-t / 0.02f);
        // The phase is summed step by step because the pitch keeps changing; the sine of pitch
        // times time would bend the frequency away from the intended curve.
        phase += 2.0f * kPi * pitch / kRate;
        const float knock = std::sin(phase) * std::min(1.0f, t / 0.001f) * std::exp(-t / 0.028f);
        const float click = high.highPass(whiteNoise(noise, i), 2500.0f) * std::exp(-t / 0.0025f);
        // Only the balance between knock and click counts here, since toClip sets the final level.
        samples[static_cast<std::size_t>(i)] = knock + 0.6f * click;
    }
    return toClip(std::move(samples));
}

} // namespace velmora::scenes::art
