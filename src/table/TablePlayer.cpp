// The seat's scene side: its declaration marker and its picture.
#include "table/TablePlayer.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "table/Timer.h"

namespace velmora {

// Keeps a seat's scene objects in step with its data: its declaration marker, profile picture and
// timer. Handles are resolved on each call, and one without an object is passed over.
void TablePlayer::reset() {
    RulesPlayer::reset();
    if (engine::SceneObject* icon = mDeclareIcon.get()) {
        icon->setActive(false);
    }
}

void TablePlayer::loadPic(const std::string& sprite) {
    engine::SceneObject* profile = mProfile.get();
    if (profile == nullptr) {
        return;
    }
    if (engine::SceneObject* picture = profile->find("profileMask/profile")) {
        if (auto* image = picture->getComponent<engine::Image>()) {
            image->mSprite = sprite;
        }
        // Recorded even if the picture object has no Image, but not when that object is missing.
        mPicSprite = sprite;
    }
}

Timer* TablePlayer::timer() const {
    engine::SceneObject* object = mTimer.get();
    return object == nullptr ? nullptr : object->getComponent<Timer>();
}

} // namespace velmora
