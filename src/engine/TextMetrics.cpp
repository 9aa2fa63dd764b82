/*
 * Measures text by scaling font units to the font size, or by fixed shares of that size when no
 * face is available. Every figure goes through face(), which opens the fonts on first use and
 * keeps them in mLibrary. measure and wrap both split the text at line breaks and rely on
 * lineWidth, so wrapped lines are judged by the same widths that measure reports.
 */
#include "engine/TextMetrics.h"

#include "engine/FontFaces.h"
#include "engine/Log.h"
#include "engine/Utf8.h"


#include <algorithm>
#include <unordered_map>
#include <vector>

namespace velmora::engine {

namespace {

// Without a font: the share of the font size one character takes, and a line's height.
constexpr float FALLBACK_ADVANCE = 0.6f;
constexpr float FALLBACK_LINE = 1.17f;

// Gives one line at least, and a trailing break adds an empty one: "a\n" becomes "a" and "". The
// views point into `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                         : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

} // namespace

// Members are destroyed in reverse order, so both faces go before the engine that opened them.
struct TextMetrics::Library {
    bool mTried = false;
    std::unique_ptr<FontEngine> mEngine;
    std::unique_ptr<FontFace> mRegular;
    std::unique_ptr<FontFace> mBold;
};

TextMetrics::TextMetrics(Log& log, FontFiles fonts)
    : mLog(log), mFiles(std::move(fonts)), mLibrary(std::make_unique<Library>()) {}

// Defined here because destroying the unique_ptr needs the complete Library type.
TextMetrics::~TextMetrics() = default;

FontFace* TextMetrics::face(bool bold) {
    Library& library = *mLibrary;
    if (!library.mTried) {
        // Set before anything can fail, so a failed start is logged once and not tried again on
        // each measurement.
        library.mTried = true;
        library.mEngine = startFontEngine();
        if (!library.mEngine) {
            mLog.error("text: the font engine did not start; text is measured by its length");
            return nullptr;
        }
        library.mRegular = library.mEngine->open(mFiles.mRegular);
        library.mBold = library.mEngine->open(mFiles.mBold);
        if (!library.mRegular) {
            mLog.error("text: cannot open font {}; text is measured by its length",
                       mFiles.mRegular.string());
        } else if (!library.mBold) {
            mLog.warn("text: cannot open font {}; bold text is measured as regular",
                      mFiles.mBold.string());
        }
    }
    // Bold falls back to the regular face. A null result sends the callers to the fallback
    // figures.
    FontFace* chosen = bold && library.mBold ? library.mBold.get() : library.mRegular.get();
    return chosen;
}

float TextMetrics::lineWidth(std::string_view line, float fontSize, bool bold) {
    FontFace* found = face(bold);
    if (found == nullptr) {
        // Counts code points rather than bytes, so accented letters are not counted twice. Ten
        // characters at size 36 come to 10 * 0.6 * 36 = 216.
        std::size_t characters = 0;
        for (std::size_t at = 0; at < line.size(); ++characters) {
            nextCodePoint(line, at);
        }
        return static_cast<float>(characters) * FALLBACK_ADVANCE * fontSize;
    }
    // Font units become label units through the em: 1000 units in an em of 2000 at size 36 are 18
    // wide.
    return static_cast<float>(found->lineUnits(line)) * fontSize / found->unitsPerEm();
}

float TextMetrics::lineHeight(float fontSize, bool bold) {
    FontFace* found = face(bold);
    if (found == nullptr) {
        return FALLBACK_LINE * fontSize;
    }
    return static_cast<float>(found->ascender() - found->descender()) * fontSize /
           found->unitsPerEm();
}

float TextMetrics::lineSpacing(float fontSize, bool bold) {
    FontFace* found = face(bold);
    if (found == nullptr) {
        return FALLBACK_LINE * fontSize;
    }
    return static_cast<float>(found->lineStep()) * fontSize / found->unitsPerEm();
}

Vector2 TextMetrics::measure(std::string_view text, float fontSize, bool bold) {
    if (text.empty()) {
        return {};
    }
    const std::vector<std::string_view> lines = splitLines(text);
    float widest = 0.0f;
    for (std::string_view line : lines) {
        widest = std::max(widest, lineWidth(line, fontSize, bold));
    }
    // A single line has no next one, so it takes its own height; several take one step each.
    // Without a font, three lines at size 10 are 3 * 1.17 * 10 = 35.1 high.
    const float height = lines.size() == 1
                             ? lineHeight(fontSize, bold)
                             : static_cast<float>(lines.size()) * lineSpacing(fontSize, bold);
    return {widest, height};
}

// Fills each line greedily, word by word, and treats each paragraph separately so that existing
// breaks survive.
std::string TextMetrics::wrap(std::string_view text, float fontSize, bool bold, float width) {
    std::string wrapped;
    const auto fits = [&](std::string_view line) {
        return lineWidth(line, fontSize, bold) <= width;
    };
    const std::vector<std::string_view> paragraphs = splitLines(text);
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        const std::string_view paragraph = paragraphs[index];
        if (index > 0) {
            wrapped += '\n';
        }
        std::string line;
        std::size_t start = 0;
        // Running up to and including the size handles an empty paragraph and keeps a trailing
        // space, which shows up as an empty last word.
        while (start <= paragraph.size()) {
            const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
            std::string_view word = paragraph.substr(start, end - start);
            start = end + 1;
            // The joined line is measured as a whole, since kerning makes it differ from the sum
            // of its words.
            std::string candidate =
                line.empty() ? std::string(word) : line + ' ' + std::string(word);
            if (fits(candidate) || (line.empty() && word.empty())) {
                line = std::move(candidate);
                continue;
            }
            // The word does not fit behind the current line, so that line is finished and the
            // break takes the place of the space.
            if (!line.empty()) {
                wrapped += line;
                wrapped += '\n';
                line.clear();
            }
            // A word wider than a whole line is cut where it stops fitting (a line holds one
            // character at least).
            while (word.size() > 1 && !fits(word)) {
                // Grows the piece by whole code points, so no UTF-8 sequence is split. With 6
                // units per character and a width of 20, "abcdefgh" is cut into "abc", "def" and
                // "gh".
                std::size_t cut = 0;
                for (std::size_t at = 0; at < word.size();) {
                    std::size_t next = at;
                    nextCodePoint(word, next);
                    if (!fits(word.substr(0, next)) && cut > 0) {
                        break;
                    }
                    cut = next;
                    at = next;
                }
                // A single character of several bytes can be wider than the room. It is left
                // whole, as cutting after it would only add an empty line.
                if (cut >= word.size()) {
                    break;
                }
                wrapped += word.substr(0, cut);
                wrapped += '\n';
                word.remove_prefix(cut);
            }
            // The rest of the word opens the new line, and following words may still join it.
            line = std::string(word);
        }
        wrapped += line;
    }
    return wrapped;
}

} // namespace velmora::engine
