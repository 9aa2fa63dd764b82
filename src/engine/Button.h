// A pressable control: a tap on its object (or a child without a tap handler of its own)
// calls mOnClick while the button is interactable. The button itself catches pointer
// hits, so its object needs only a size.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandlers.h"

#include <functional>

namespace velmora::engine {

class Button : public Component, public TapHandler {
public:
    Button() = default;
    explicit Button(std::function<void()> onClick) : mOnClick(std::move(onClick)) {}

    bool takesHits() const override { return true; }
    void onTap(const PointerEvent& event) override;
    // The same as a tap, for keys and tests.
    void click();

    std::function<void()> mOnClick;
    bool mInteractable = true;
};

} // namespace velmora::engine
