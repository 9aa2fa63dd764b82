// Keeps its object as large as its parent, every frame: a background or a dim layer that
// covers the whole canvas whatever shape the screen has.
#pragma once

#include "engine/Component.h"

namespace velmora::engine {

class FillParent : public Component {
protected:
    void onEnable() override { fill(); }
    void update() override { fill(); }

private:
    void fill();
};

} // namespace velmora::engine
