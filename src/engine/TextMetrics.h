// How much room a text takes, in the units labels are laid out in, read from the font
// files themselves: unscaled and unhinted glyph advances, kerning and line heights from
// the font engine (FontFaces.h). The figures are the same with a window and without one
// and at any window size, so a headless run lays text out exactly as a window does; the
// window draws with the same fonts, and its rendered lines come within a pixel or two of
// these figures. Without a font file (logged once) every character counts as a fixed
// share of the size.
#pragma once

#include "engine/FontFiles.h"
#include "engine/Vector.h"

#include <memory>
#include <string>
#include <string_view>

namespace velmora::engine {

class FontFace;
class Log;

class TextMetrics {
public:
    explicit TextMetrics(Log& log, FontFiles fonts = {});
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The width of the widest line and the height of all lines; "\n" starts a new line.
    // An empty text takes no room.
    Vector2 measure(std::string_view text, float fontSize, bool bold);
    float lineWidth(std::string_view line, float fontSize, bool bold);
    // The height of one line, and the step from one line to the next.
    float lineHeight(float fontSize, bool bold);
    float lineSpacing(float fontSize, bool bold);

    // The text with line breaks put in place of spaces (and inside a word too long for a
    // line of its own) so that no line is wider than `width`; its own line breaks stay.
    std::string wrap(std::string_view text, float fontSize, bool bold, float width);

private:
    FontFace* face(bool bold);

    Log& mLog;
    FontFiles mFiles;
    struct Library;
    std::unique_ptr<Library> mLibrary;
};

} // namespace velmora::engine
