// Quits the app on the back key (Escape on a desktop). For scenes without a quit question;
// the title scene and the table ask first through their own back handling instead.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandlers.h"

namespace velmora {

class QuitOnEscapeOrBack : public engine::Component, public engine::BackKeyHandler {
public:
    void onBackKey() override;
};

} // namespace velmora
