/*
 * Marks one picture by switching every picture's mark on or off, then opens the picker.
 */
#include "ui/ProfilePickerDialog.h"

#include "engine/SceneObject.h"

namespace velmora {

void ProfilePickerDialog::show(int profileIndex) {
    selectPic(profileIndex);
    // Without an argument this is the family's show(), kept visible by the using-declaration.
    show();
}

void ProfilePickerDialog::selectPic(int index) {
    for (std::size_t i = 0; i < mPictures.size(); ++i) {
        engine::SceneObject* picture = mPictures[i].get();
        if (picture == nullptr) {
            continue;
        }
        if (engine::SceneObject* mark = picture->find(SELECTED)) {
            mark->setActive(index >= 0 && static_cast<std::size_t>(index) == i);
        }
    }
}

} // namespace velmora
