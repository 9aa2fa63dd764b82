/*
 * Measures or wraps the label's text when one of the remembered inputs differs from the last pass,
 * and otherwise returns early, which keeps the per-frame call cheap. The broken text goes back
 * into the label, and the object's size is then taken from what the label shows.
 */
#include "engine/TextLayout.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/TextMarkup.h"
#include "engine/TextStyle.h"

namespace velmora::engine {

namespace {

// The text as it shows: colour tags take no room.
std::string visibleText(const std::string& text) {
    if (!hasTextMarkup(text)) {
        return text;
    }
    std::string visible;
    for (const TextSpan& span : parseTextMarkup(text, Color{})) {
        visible += span.mText;
    }
    return visible;
}

} // namespace

void TextLayout::layOut() {
    TextLabel* label = object().getComponent<TextLabel>();
    if (label == nullptr) {
        return;
    }
    const TextStyle* style = object().getComponent<TextStyle>();
    const bool bold = style != nullptr && style->enabled() && style->mBold;
    const float width = mWrap ? object().size().x : 0.0f;
    if (mDone && label->mText == mText && label->mFontSize == mFontSize && width == mWidth &&
        bold == mBold && (!mWrap || label->mLaidOutFrom == label->mText)) {
        return;
    }
    mDone = true;
    mText = label->mText;
    mFontSize = label->mFontSize;
    mWidth = width;
    mBold = bold;

    TextMetrics& metrics = app().textMetrics();
    label->mLaidOut =
        mWrap && width > 0.0f ? metrics.wrap(mText, mFontSize, bold, width) : std::string();
    // Has to be set before shownText() below, which uses the broken text only while this equals
    // the label's text.
    label->mLaidOutFrom = mText;
    if (mFitToText) {
        const Vector2 size = metrics.measure(visibleText(label->shownText()), mFontSize, bold);
        // When wrapping, the width is the room given and an input of the next pass, so only the
        // height follows the text.
        object().setSize(mWrap ? Vector2{object().size().x, size.y} : size);
    }
}

} // namespace velmora::engine
