// Where ads are drawn: one root object, "AdLayer", that survives scene loads and is moved
// above every other root whenever a scene has been built or an ad is shown, so a banner or
// a full-screen ad always lies on top of the scene (and catches the taps meant for it).
#pragma once

#include "engine/Component.h"
#include "engine/Signal.h"
#include "engine/Vector.h"

namespace velmora {

namespace engine {
class App;
class SceneObject;
} // namespace engine

class AdLayer : public engine::Component {
public:
    static constexpr const char* NAME = "AdLayer";
    static constexpr engine::Vector2 SCREEN{1920.0f, 1080.0f}; // reference units

    // The app's layer, made on first use.
    static AdLayer& of(engine::App& app);

    // Puts the layer above every other root object.
    void bringToFront();

protected:
    void awake() override;

private:
    engine::Subscription mSceneLoaded;
};

} // namespace velmora
