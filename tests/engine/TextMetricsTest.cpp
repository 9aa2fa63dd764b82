// Text measured from the font files: widths that follow the size and the letters, lines
// that stack, one layout that fits an object to its text, and a measure that still holds
// without a font.
#include "engine/TextMetrics.h"

#include "engine/App.h"
#include "engine/TextLabel.h"
#include "engine/TextLayout.h"
#include "engine/TextStyle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

// Member order matters here: mMetrics is built on mLog, and the sink writes to mLines, so each is
// declared after what it uses. The sink is set in the constructor body, once mMetrics already
// exists, so mLines holds only what is logged from then on.
class TextMetricsTest : public ::testing::Test {
protected:
    TextMetricsTest() {
        mLog.setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
    }

    std::vector<std::string> mLines;
    Log mLog{"test"};
    TextMetrics mMetrics{mLog};
};

TEST_F(TextMetricsTest, WidthsFollowTheLettersAndTheSize) {
    // The text has 32 characters, so the bounds below ask for an average of 0.35 to 0.7 of the
    // font size per character, or 403.2 to 806.4 in all.
    const float word = mMetrics.lineWidth("Select at least 3 cards to group", 36.0f, false);
    EXPECT_GT(word, 36.0f * 32 * 0.35f);
    EXPECT_LT(word, 36.0f * 32 * 0.7f);
    EXPECT_NEAR(mMetrics.lineWidth("Select at least 3 cards to group", 72.0f, false), 2.0f * word,
                0.01f)
        << "unscaled figures: twice the size, twice the width";
    EXPECT_GT(mMetrics.lineWidth("WWWW", 36.0f, false),
              2.0f * mMetrics.lineWidth("iiii", 36.0f, false));
    EXPECT_GT(mMetrics.lineWidth("SHOW", 36.0f, true), mMetrics.lineWidth("SHOW", 36.0f, false));
    EXPECT_GT(mMetrics.lineWidth("\u2660\u2665", 36.0f, false), 0.0f)
        << "suit symbols are in the font";
    EXPECT_TRUE(mLines.empty());
}

TEST_F(TextMetricsTest, LinesStackAndTheWidestCounts) {
    // Empty text has no height either; it does not count as one blank line.
    EXPECT_EQ(mMetrics.measure("", 36.0f, false), (Vector2{}));
    const Vector2 one = mMetrics.measure("You", 36.0f, false);
    EXPECT_NEAR(one.y, mMetrics.lineHeight(36.0f, false), 0.001f);
    EXPECT_GT(one.y, 36.0f);
    EXPECT_LT(one.y, 36.0f * 1.4f);
    const Vector2 two = mMetrics.measure("You\nhave been rewarded", 36.0f, false);
    EXPECT_NEAR(two.x, mMetrics.lineWidth("have been rewarded", 36.0f, false), 0.001f);
    EXPECT_NEAR(two.y, 2.0f * mMetrics.lineSpacing(36.0f, false), 0.001f);
}

TEST_F(TextMetricsTest, WrappingBreaksAtSpacesToStayWithinTheWidth) {
    struct Case {
        const char* text;
        float width;
        const char* wrapped;
    };
    // Widths are taken from the font itself, so the cases sit right at the limit whatever its
    // figures are: a text exactly as wide as the line stays whole, and one unit less forces a
    // break.
    const float ok = mMetrics.lineWidth("OK", 36.0f, false);
    const float twoWords = mMetrics.lineWidth("try again.", 36.0f, false);
    // The width ok * 2 + 1 has room for OKOK but not for a third OK. In "a OKOKOK" the long word
    // first moves to a line of its own and is cut only there, so the "a" stays alone.
    const Case cases[] = {
        {"OK", ok, "OK"},
        {"", 100.0f, ""},
        {"try again.", twoWords, "try again."},
        {"try again.", twoWords - 1.0f, "try\nagain."},
        {"try again. try again.", twoWords + 1.0f, "try again.\ntry again."},
        {"try\nagain.", 1000.0f, "try\nagain."},  // its own breaks stay
        {"OKOKOK", ok * 2.0f + 1.0f, "OKOK\nOK"}, // a word wider than a line is cut
        {"a OKOKOK", ok * 2.0f + 1.0f, "a\nOKOK\nOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mMetrics.wrap(c.text, 36.0f, false, c.width), c.wrapped);
    }
    EXPECT_EQ(mMetrics.wrap("W", 36.0f, false, 1.0f), "W") << "at least one character a line";
}

TEST_F(TextMetricsTest, WithoutAFontEveryCharacterTakesTheSameShare) {
    // A log of its own, with the sink set before the metrics are built, so a line written during
    // construction would be counted as well.
    std::vector<std::string> lines;
    Log log("test");
    log.setSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    TextMetrics missing(log, FontFiles{"/nonexistent/regular.ttf", "/nonexistent/bold.ttf"});
    // Without a font each character takes 0.6 of the size: 4 * 10 * 0.6 = 24. The two suits below
    // give 2 * 10 * 0.6 = 12 although each takes three bytes in UTF-8, and bold changes nothing.
    EXPECT_NEAR(missing.lineWidth("abcd", 10.0f, false), 24.0f, 0.001f);
    EXPECT_NEAR(missing.lineWidth("\u2660\u2665", 10.0f, true), 12.0f, 0.001f)
        << "characters, not bytes";
    EXPECT_GT(missing.measure("x", 10.0f, false).y, 10.0f);
    EXPECT_EQ(lines.size(), 1u) << "said once";
}

TEST(TextLayoutTest, AnObjectFittedToItsTextFollowsTheText) {
    App app;
    SceneObject& line = app.createObject("line");
    auto& label = line.addComponent<TextLabel>("Show Correct");
    auto& layout = line.addComponent<TextLayout>(true, false);
    // Called directly, the layout sizes the object at once; the later changes rely on app.step()
    // to do it.
    layout.layOut();
    const Vector2 measured = app.textMetrics().measure("Show Correct", 36.0f, false);
    EXPECT_EQ(line.size(), measured);

    label.mText = "Waiting for opponents to declare...";
    app.step();
    EXPECT_EQ(line.size(), app.textMetrics().measure(label.mText, 36.0f, false));
    EXPECT_GT(line.size().x, measured.x);

    // The first argument makes the text bold, so the last measure is taken with bold set and at
    // the new size.
    line.addComponent<TextStyle>(true, TextAlignment::Centre);
    label.mFontSize = 48.0f;
    app.step();
    EXPECT_EQ(line.size(), app.textMetrics().measure(label.mText, 48.0f, true));
}

TEST(TextLayoutTest, ColourTagsTakeNoRoom) {
    App app;
    SceneObject& line = app.createObject("line");
    line.addComponent<TextLabel>("<color=\"white\">Show</color> <color=#FFD24AFF>Correct</color>");
    line.addComponent<TextLayout>(true, false).layOut();
    EXPECT_EQ(line.size(), app.textMetrics().measure("Show Correct", 36.0f, false));
}

TEST(TextLayoutTest, AWrappedLabelKeepsItsWidthAndGrowsDown) {
    App app;
    SceneObject& line = app.createObject("line");
    // Only the width is given. The wrapping layout keeps those 300 units and replaces the zero
    // height with that of the wrapped lines.
    line.setSize({300.0f, 0.0f});
    auto& label =
        line.addComponent<TextLabel>("Please check your internet connection and try again.");
    line.addComponent<TextLayout>(true, true);
    app.step();
    EXPECT_EQ(label.mText, "Please check your internet connection and try again.");
    // Wrapping goes into shownText() and leaves mText as it was set, so a later layout can start
    // again from the unbroken text.
    EXPECT_EQ(label.shownText(), app.textMetrics().wrap(label.mText, 36.0f, false, 300.0f));
    EXPECT_NE(label.shownText().find('\n'), std::string::npos);
    EXPECT_EQ(line.size().x, 300.0f);
    EXPECT_EQ(line.size().y, app.textMetrics().measure(label.shownText(), 36.0f, false).y);

    label.mText = "OK"; // until the next layout the new text shows as it is
    EXPECT_EQ(label.shownText(), "OK");
    app.step();
    EXPECT_EQ(label.shownText(), "OK");
}

} // namespace
} // namespace velmora::engine
