// A line of text on a scene object, as data for the drawing backend. Labels let pointer
// hits pass through to what lies beneath unless told otherwise. A TextLayout on the same
// object may break the text into lines; the backend draws shownText(). The text may carry
// colour markup (TextMarkup.h); the backend draws its spans, never the tags.
#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Vector.h"
#include "engine/TextMarkup.h"

#include <string>
#include <vector>

namespace velmora::engine {

class TextLabel : public Component {
public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : mText(std::move(text)) {}

    bool takesHits() const override { return mTakesHits; }

    // The text in runs of one colour without its markup; text outside tags is in mColor.
    std::vector<TextSpan> spans() const { return parseTextMarkup(mText, mColor); }

    std::string mText;
    Color mColor{0, 0, 0, 255};
    float mFontSize = 36.0f; // reference units
    bool mTakesHits = false;

    // What a TextLayout made of mText (line breaks added); used while mText is unchanged.
    std::string mLaidOut;
    std::string mLaidOutFrom;

    const std::string& shownText() const {
        return !mLaidOut.empty() && mLaidOutFrom == mText ? mLaidOut : mText;
    }
};

// A child object of `parent` at `position` holding one label of that size and colour.
inline TextLabel& addTextLine(SceneObject& parent, std::string name, std::string text,
                              Vector3 position, float fontSize, Color colour) {
    SceneObject& object = parent.createChild(std::move(name));
    object.setLocalPosition(position);
    auto& line = object.addComponent<TextLabel>(std::move(text));
    line.mFontSize = fontSize;
    line.mColor = colour;
    return line;
}

} // namespace velmora::engine
