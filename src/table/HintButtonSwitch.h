// Shows the table's HINT button exactly while the table offers a hint (GameManager::canHint):
// the button's object cannot watch for that itself while it is inactive, so this component
// sits on the table's controller object and switches it every frame.
#pragma once

#include "engine/Component.h"

namespace velmora {

class HintButtonSwitch : public engine::Component {
public:
    void update() override;
};

} // namespace velmora
