/*
 * Measures text and breaks it into lines using font units from FreeType, scaled to the asked size
 * only at the end. The public methods reach a font through face(), which opens the font files on
 * first use, so creating the object touches no file. Widths come from decoding UTF-8 one code
 * point at a time and adding glyph advances and kerning. When no face is available, widths and
 * heights fall back to fixed shares of the font size. Both measure() and wrap() judge each line
 * with lineWidth(), so they agree on what fits.
 */
#include "engine/TextMetrics.h"

#include "engine/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace velmora::engine {

namespace {

// Without a font: the share of the font size one character takes, and a line's height.
constexpr float FALLBACK_ADVANCE = 0.6f;
constexpr float FALLBACK_LINE = 1.17f;

// The next code point of UTF-8 text at `at` (which moves past it); a broken sequence
// gives U+FFFD and moves one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t index) {
        return static_cast<unsigned char>(text[index]);
    };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // Checking the length against the text here keeps the loop below from reading past its end.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2, so C3 & 1F gives 3,
    // and the loop makes (3 << 6) | 29 = E9, which is é.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int index = 1; index < length; ++index) {
        const unsigned char next = byte(at + static_cast<std::size_t>(index));
        if ((next & 0xC0) != 0x80) {
            // Moving one byte rather than the whole length lets decoding resume at the byte that
            // broke the sequence, which may start a valid character.
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

// The views point into `text`, so it must outlive them. There is always at least one line: an
// empty text gives one empty line, and "a\n" gives "a" and "".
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

// Owns the FreeType handle and both faces. mTried is set before the first attempt, so a failure is
// neither retried nor logged again on later calls.
struct TextMetrics::Library {
    FT_Library mFreeType = nullptr;
    bool mTried = false;
    std::unique_ptr<Face> mRegular;
    std::unique_ptr<Face> mBold;
    ~Library();
};

struct TextMetrics::Face {
    FT_Face mFace = nullptr;
    float mUnitsPerEm = 1.0f;
    std::unordered_map<char32_t, std::pair<FT_UInt, FT_Pos>>
        mGlyphs; // index, advance in font units

    // Looks a glyph up once and caches it by code point, since wrapping measures the same
    // characters many times. A failed advance is cached as 0, so that glyph adds no width.
    std::pair<FT_UInt, FT_Pos> glyph(char32_t code) {
        auto found = mGlyphs.find(code);
        if (found != mGlyphs.end()) {
            return found->second;
        }
        const FT_UInt index = FT_Get_Char_Index(mFace, code);
        FT_Fixed advance = 0;
        if (FT_Get_Advance(mFace, index, FT_LOAD_NO_SCALE, &advance) != 0) {
            advance = 0;
        }
        return mGlyphs.emplace(code, std::pair{index, static_cast<FT_Pos>(advance)}).first->second;
    }

    // The line's width in font units.
    FT_Pos width(std::string_view line) {
        FT_Pos total = 0;
        FT_UInt previous = 0;
        const bool kerning = FT_HAS_KERNING(mFace);
        for (std::size_t at = 0; at < line.size();) {
            const auto [index, advance] = glyph(nextCodePoint(line, at));
            // Index 0 is the font's missing glyph, and also the state before the first character;
            // neither takes part in kerning.
            if (kerning && previous != 0 && index != 0) {
                FT_Vector delta{};
                if (FT_Get_Kerning(mFace, previous, index, FT_KERNING_UNSCALED, &delta) == 0) {
                    total += delta.x;
                }
            }
            total += advance;
            previous = index;
        }
        return total;
    }
};

// Faces belong to the FreeType library, and closing it destroys them too, so they must be released
// before it.
TextMetrics::Library::~Library() {
    for (auto* held : {&mRegular, &mBold}) {
        if (*held && (*held)->mFace != nullptr) {
            FT_Done_Face((*held)->mFace);
        }
    }
    if (mFreeType != nullptr) {
        FT_Done_FreeType(mFreeType);
    }
}

TextMetrics::TextMetrics(Log& log, FontFiles fonts)
    : mLog(log), mFiles(std::move(fonts)), mLibrary(std::make_unique<Library>()) {}

// Defined here because unique_ptr needs the complete Library type to delete it.
TextMetrics::~TextMetrics() = default;

// Returns null when the caller must use the fallback figures. The pointer stays owned by the
// library object.
TextMetrics::Face* TextMetrics::face(bool bold) {
    Library& library = *mLibrary;
    if (!library.mTried) {
        library.mTried = true;
        if (FT_Init_FreeType(&library.mFreeType) != 0) {
            library.mFreeType = nullptr;
            mLog.error("text: the font engine did not start; text is measured by its length");
            return nullptr;
        }
        const auto open = [&](const std::filesystem::path& file) -> std::unique_ptr<Face> {
            auto made = std::make_unique<Face>();
            if (FT_New_Face(library.mFreeType, file.c_str(), 0, &made->mFace) != 0) {
                return nullptr;
            }
            // At least 1, because the callers divide by it.
            made->mUnitsPerEm =
                std::max<float>(1.0f, static_cast<float>(made->mFace->units_per_EM));
            return made;
        };
        library.mRegular = open(mFiles.mRegular);
        library.mBold = open(mFiles.mBold);
        if (!library.mRegular) {
            mLog.error("text: cannot open font {}; text is measured by its length",
                       mFiles.mRegular.string());
        } else if (!library.mBold) {
            mLog.warn("text: cannot open font {}; bold text is measured as regular",
                      mFiles.mBold.string());
        }
    }
    // Bold falls back to the regular face when the bold file did not open.
    Face* chosen = bold && library.mBold ? library.mBold.get() : library.mRegular.get();
    return chosen;
}

float TextMetrics::lineWidth(std::string_view line, float fontSize, bool bold) {
    Face* found = face(bold);
    if (found == nullptr) {
        // Counts code points, not bytes, so "é" takes one share; a broken byte counts as one
        // character too.
        std::size_t characters = 0;
        for (std::size_t at = 0; at < line.size(); ++characters) {
            nextCodePoint(line, at);
        }
        return static_cast<float>(characters) * FALLBACK_ADVANCE * fontSize;
    }
    // Font units become label units here: 1000 units at size 20 in a font of 2000 units per em
    // give 10.
    return static_cast<float>(found->width(line)) * fontSize / found->mUnitsPerEm;
}

float TextMetrics::lineHeight(float fontSize, bool bold) {
    Face* found = face(bold);
    if (found == nullptr) {
        return FALLBACK_LINE * fontSize;
    }
    const FT_Face held = found->mFace;
    // The descender is normally negative, below the baseline, so subtracting it adds its depth.
    return static_cast<float>(held->ascender - held->descender) * fontSize / found->mUnitsPerEm;
}

float TextMetrics::lineSpacing(float fontSize, bool bold) {
    Face* found = face(bold);
    if (found == nullptr) {
        return FALLBACK_LINE * fontSize;
    }
    return static_cast<float>(found->mFace->height) * fontSize / found->mUnitsPerEm;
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
    // A single line takes only its glyph height, while several lines each take the font's full
    // line step, including the gap it asks for.
    const float height = lines.size() == 1
                             ? lineHeight(fontSize, bold)
                             : static_cast<float>(lines.size()) * lineSpacing(fontSize, bold);
    return {widest, height};
}

// Fills each line greedily, word by word, and starts a new one when the next word does not fit.
// Spaces inside a line are kept, but the space at a break is replaced by the break, and leading
// spaces of a paragraph are dropped.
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
        // The <= lets a trailing space yield a last empty word; at the end of the paragraph, start
        // becomes size + 1 and the loop stops.
        while (start <= paragraph.size()) {
            const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
            std::string_view word = paragraph.substr(start, end - start);
            start = end + 1;
            std::string candidate =
                line.empty() ? std::string(word) : line + ' ' + std::string(word);
            // An empty word on an empty line is accepted whatever the width, so it cannot cause a
            // break.
            if (fits(candidate) || (line.empty() && word.empty())) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) {
                wrapped += line;
                wrapped += '\n';
                line.clear();
            }
            // A word wider than a whole line is cut where it stops fitting (a line holds one
            // character at least).
            while (word.size() > 1 && !fits(word)) {
                std::size_t cut = 0;
                for (std::size_t at = 0; at < word.size();) {
                    std::size_t next = at;
                    nextCodePoint(word, next);
                    // The cut > 0 test accepts the first character even when it is too wide, so
                    // each pass shortens the word. With 6 units per character and a width of 15,
                    // "abcde" becomes "ab", "cd" and "e".
                    if (!fits(word.substr(0, next)) && cut > 0) {
                        break;
                    }
                    cut = next;
                    at = next;
                }
                // A single character of several bytes can be too wide and still not be divisible;
                // it stays whole.
                if (cut >= word.size()) {
                    break;
                }
                wrapped += word.substr(0, cut);
                wrapped += '\n';
                word.remove_prefix(cut);
            }
            // The rest of the word opens the next line, so following words can still join it.
            line = std::string(word);
        }
        wrapped += line;
    }
    return wrapped;
}

} // namespace velmora::engine
