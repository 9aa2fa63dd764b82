// The desktop's clipboard as the app's clipboard (needs SDL's video subsystem, which the
// window backend starts).
#pragma once

#include "engine/Clipboard.h"

namespace velmora::engine {

class SdlClipboard : public Clipboard {
public:
    void setText(const std::string& text) override;
    std::string text() const override;
};

} // namespace velmora::engine
