// What a platform supplies to the app's frame loop: how long the frame lasted, the
// input and window events, and the drawing of the scene. The headless backend steps
// virtual time; the window backend will supply real time, real events and drawing.
#pragma once

#include "engine/Audio.h"
#include "engine/Clipboard.h"
#include "engine/Vector.h"

#include <memory>

namespace velmora::engine {

class Input;
class SceneTree;

class Backend {
public:
    virtual ~Backend() = default;

    // Unscaled seconds since the previous frame.
    virtual double frameDelta() = 0;

    // Posts the events that arrived since the previous frame.
    virtual void pollEvents(Input& input) = 0;

    // Shows the scene as it stands at the end of the frame.
    virtual void present(const SceneTree& scene) = 0;

    // The size of the screen the scene is shown on, in pixels: its aspect ratio is the
    // interface camera's.
    virtual Vector2 screenSize() const = 0;

    // The app's one audio source and its clipboard. Without a platform of their own,
    // clips are only recorded and the clipboard is kept in memory.
    virtual std::unique_ptr<AudioSource> createAudioSource() {
        return std::make_unique<RecordingAudioSource>();
    }
    virtual std::unique_ptr<Clipboard> createClipboard() {
        return std::make_unique<MemoryClipboard>();
    }
};

} // namespace velmora::engine
