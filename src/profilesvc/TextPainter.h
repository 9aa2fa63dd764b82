// Lines of text drawn into pictures with a TrueType font (stb_truetype), for the house
// ads' headlines and captions. Without a readable font the painter draws nothing and says
// so once, so the pictures still come out (without their words).
#pragma once

#include "profilesvc/Picture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::profilesvc {

inline constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct TextColour {
    std::uint8_t r = 255, g = 255, b = 255;
};

class TextPainter {
public:
    explicit TextPainter(const std::filesystem::path& fontFile);
    ~TextPainter();

    bool hasFont() const { return mFont != nullptr; }
    const std::string& problem() const { return mProblem; }

    // Width in pixels of the line at this height.
    float width(std::string_view text, float pixelHeight) const;

    // Draws the line centred on (centreX, centreY); printable ASCII only.
    void drawCentred(Picture& picture, std::string_view text, float centreX, float centreY,
                     float pixelHeight, TextColour colour) const;

    // The largest height up to `pixelHeight` at which the line fits in `maxWidth`.
    float fitting(std::string_view text, float pixelHeight, float maxWidth) const;

private:
    struct Font;
    std::string mFile;
    std::unique_ptr<Font> mFont;
    std::string mProblem;
};

} // namespace velmora::profilesvc
