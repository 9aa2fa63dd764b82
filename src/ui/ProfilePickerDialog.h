// The picture picker: one element per built-in picture, each with a child "selected" that
// marks the chosen one. Showing it marks the current picture; it never dims by itself.
#pragma once

#include "engine/Handle.h"
#include "ui/Dialog.h"

#include <vector>

namespace velmora {

class ProfilePickerDialog : public Dialog {
public:
    static constexpr const char* SELECTED = "selected";

    // Scene references: the pictures, in the order of the built-in picture list.
    std::vector<engine::ObjectHandle> mPictures;

    using Dialog::show;
    void show(int profileIndex);
    // Marks picture `index` alone; an index outside the list leaves none marked.
    void selectPic(int index);
    void onOk() { hide(); }

protected:
    bool dims() const override { return false; }
};

} // namespace velmora
