// Colour markup in label texts: the spans a text is cut into, the colours a tag may name,
// and the texts whose tags cannot be read (kept as text) or do not match (dropped).
#include "engine/TextMarkup.h"

#include "engine/TextLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace velmora::engine {

std::ostream& operator<<(std::ostream& out, const TextSpan& span) {
    return out << '"' << span.mText << "\" (" << int(span.mColor.r) << ", " << int(span.mColor.g)
               << ", " << int(span.mColor.b) << ", " << int(span.mColor.a) << ")";
}

namespace {

using ::testing::ElementsAreArray;

constexpr Color kBase{232, 184, 62, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kSeeThroughTeal{0x11, 0x88, 0x99, 0x80};

struct Case {
    const char* mText;
    std::vector<TextSpan> mSpans;
};

TEST(TextMarkup, TextsAreCutIntoSpansOfOneColour) {
    const Case cases[] = {
        {"<color=\"white\"> NEW GAME BEGINS IN </color>20",
         {{" NEW GAME BEGINS IN ", kWhite}, {"20", kBase}}},
        {"plain text", {{"plain text", kBase}}},
        {"", {}},
        {"a<color=red>b<color=#118899>c</color>d</color>e",
         {{"a", kBase}, {"b", kRed}, {"c", {0x11, 0x88, 0x99, 255}}, {"d", kRed}, {"e", kBase}}},
        {"<color=#11889980>teal</color>", {{"teal", kSeeThroughTeal}}},
        {"<COLOR=White>case</Color>", {{"case", kWhite}}},
        {"<color=red></color>only", {{"only", kBase}}},
        // A tag that changes nothing does not cut the text.
        {"one<color=#E8B83E>two</color>three", {{"onetwothree", kBase}}},
        // Tags that cannot be read stay text; a closing tag alone goes.
        {"<color=nosuch>x</color>", {{"<color=nosuch>x", kBase}}},
        {"<color=#12345>x", {{"<color=#12345>x", kBase}}},
        {"<color=red unended", {{"<color=red unended", kBase}}},
        {"a</color>b", {{"ab", kBase}}},
        {"<b>not colour</b> <", {{"<b>not colour</b> <", kBase}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mText);
        EXPECT_THAT(parseTextMarkup(test.mText, kBase), ElementsAreArray(test.mSpans));
    }
}

TEST(TextMarkup, ColourValuesByNameOrHex) {
    EXPECT_EQ(parseMarkupColor("white"), kWhite);
    EXPECT_EQ(parseMarkupColor("Grey"), parseMarkupColor("gray"));
    EXPECT_EQ(parseMarkupColor("#FF0000"), kRed);
    EXPECT_EQ(parseMarkupColor("#ff000080"), (Color{255, 0, 0, 128}));
    for (const char* unreadable : {"", "#", "#GG0000", "#FF00001", "whit", "whitey", "\"white\""}) {
        SCOPED_TRACE(unreadable);
        EXPECT_FALSE(parseMarkupColor(unreadable));
    }
}

TEST(TextMarkup, TheLabelGivesItsTextAsSpansInItsColour) {
    TextLabel label("<color=white>IN </color>5");
    label.mColor = kBase;
    EXPECT_THAT(label.spans(),
                ElementsAreArray(std::vector<TextSpan>{{"IN ", kWhite}, {"5", kBase}}));
    EXPECT_TRUE(hasTextMarkup(label.mText));
    EXPECT_FALSE(hasTextMarkup("no <tags> here"));
    EXPECT_EQ(label.mText, "<color=white>IN </color>5") << "the text itself is kept as it was set";
}

} // namespace
} // namespace velmora::engine
