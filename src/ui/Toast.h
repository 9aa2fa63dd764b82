// One line of text on a background that grows with the text: the background is kept at
// the label's size plus a margin, every frame, so a label that re-measures its text
// later still fits.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "engine/Vector.h"

#include <string>
#include <string_view>

namespace velmora {

class Toast : public engine::Component {
public:
    static constexpr engine::Vector2 MARGIN{50.0f, 35.0f};

    engine::Handle<engine::Image> mSprite;     // the background
    engine::Handle<engine::TextLabel> mLabel;  // the text
    std::string text;                          // the last text set
    bool mIsEnableResize = true;

    void setText(std::string_view txt);
    void resize();

protected:
    void update() override { resize(); }
};

} // namespace velmora
