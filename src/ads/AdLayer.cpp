/*
 * Finds or creates the root object that ads hang from, and lifts it back to the front each time
 * the scene-loaded signal fires.
 */
#include "ads/AdLayer.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora {

AdLayer& AdLayer::of(engine::App& app) {
    for (const auto& root : app.scene().roots()) {
        // A root already marked for destruction is passed over, so a dying layer isn't handed out.
        if (root->name() == NAME && !root->isDestroyPending()) {
            if (auto* layer = root->getComponent<AdLayer>()) {
                return *layer;
            }
        }
    }
    engine::SceneObject& root = app.createObject(NAME);
    root.setSurvivesSceneLoad(true);
    root.setSize(SCREEN);
    return root.addComponent<AdLayer>();
}

void AdLayer::awake() {
    mSceneLoaded = app().scenes().mSceneLoaded.connect([this](const std::string&) { bringToFront(); });
}

void AdLayer::bringToFront() { object().setAsLastSibling(); }

} // namespace velmora
