// Lays out the text label of its object with the app's text metrics, so the same layout
// holds headless and in a window: the object's size can follow the text (a background
// sized from its label reads that size), and lines can break at spaces to stay within
// the object's width. Runs every frame and whenever asked; only a change of the text, its
// size, its weight or the room makes it measure again.
#pragma once

#include "engine/Component.h"

#include <string>

namespace velmora::engine {

class TextLayout : public Component {
public:
    TextLayout() = default;
    TextLayout(bool fitToText, bool wrap) : mFitToText(fitToText), mWrap(wrap) {}

    // The object's size becomes the text's (with mWrap: the height; the width is the room).
    bool mFitToText = false;
    // Lines break to stay within the object's width.
    bool mWrap = false;

    // Lays the text out now if anything it depends on changed.
    void layOut();

protected:
    // Also when it comes into view, so a panel shown with a new text never shows it unbroken.
    void onEnable() override { layOut(); }
    void update() override { layOut(); }

private:
    std::string mText;
    float mFontSize = -1.0f;
    float mWidth = -1.0f;
    bool mBold = false;
    bool mDone = false;
};

} // namespace velmora::engine
