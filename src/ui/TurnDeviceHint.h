// Asks the player to turn the device when its screen stands upright: the table and the
// title are laid out lying down, and on an upright screen they would shrink to a narrow
// strip with cards too small to read. A panel over the whole canvas says so for as long as
// the screen stands upright, and takes the taps meant for what it covers.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace velmora {

class TurnDeviceHint : public engine::Component {
public:
    static constexpr const char* TEXT = "Turn your device sideways to play";

    // Scene reference: the panel, hidden while the screen lies down.
    engine::ObjectHandle mPanel;

protected:
    void update() override;
};

} // namespace velmora
