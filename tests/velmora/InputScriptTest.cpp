// The --script input: reading a script (taps and drags become their parts, mistakes are
// named by line) and playing it into an app at its times: taps on positions and on named
// objects, a drag that reaches its handler, typed text and editing keys, the back key and
// the quit request.
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/InputScript.h"
#include "engine/PointerHandlers.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

using Action = ScriptedInput::Action;

// The script is written out of time order (back at 3.0 stands before the tap at 1.0), so the
// indexes below also check that the parser sorts the steps. The comment and the blank line give no
// steps.
TEST(InputScriptParse, TapsAndDragsBecomeTheirPartsInTimeOrder) {
    const InputScriptParse parsed = parseInputScript("# a comment\n"
                                                     "\n"
                                                     "3.0 back\n"
                                                     "1.0 tap 10 -20\n"
                                                     "2.0 drag 0 0 60 30\n"
                                                     "4.5 tap-object Canvas/quitDialog/yesButton\n"
                                                     "5 quit\n");
    ASSERT_TRUE(parsed) << parsed.mError;
    // In time order: the tap gives steps 0 and 1, the drag 2 to 9, then back 10, tap-object 11 and
    // quit 12. It is an ASSERT because the lines below index up to 12 and would read past the end
    // of a shorter list.
    ASSERT_EQ(parsed.mSteps.size(), 2u + 8u + 1u + 1u + 1u);
    EXPECT_EQ(parsed.mSteps[0].mAction, Action::Down);
    EXPECT_EQ(parsed.mSteps[1].mAction, Action::Up);
    EXPECT_EQ(parsed.mSteps[1].mPosition.y, -20.0f);
    EXPECT_EQ(parsed.mSteps[2].mAction, Action::Down);
    EXPECT_EQ(parsed.mSteps[9].mAction, Action::Up);
    // The drag started at 2.0 is released at 2.3, so a scripted drag takes 0.3 s. The player test
    // below times its waits by this.
    EXPECT_DOUBLE_EQ(parsed.mSteps[9].mAt, 2.3);
    EXPECT_EQ(parsed.mSteps[9].mPosition.x, 60.0f);
    EXPECT_EQ(parsed.mSteps[10].mAction, Action::Back);
    // A tap-object stays one step that carries the path, while a tap on a position is already
    // split into its Down and Up.
    EXPECT_EQ(parsed.mSteps[11].mObject, "Canvas/quitDialog/yesButton");
    EXPECT_EQ(parsed.mSteps[12].mAction, Action::Quit);
}

TEST(InputScriptParse, AMistakeIsNamedWithItsLine) {
    // Each expected text is only the beginning of the message. Times must be numbers that are not
    // negative, coordinates must not be nan, and text takes a single word, so the 34 in "1 text 12
    // 34" is left over.
    const std::pair<const char*, const char*> cases[] = {
        {"1 tap 3\n", "line 1: tap needs a position"},
        {"1 back\nsoon back\n", "line 2: a step starts with its time"},
        {"-1 back\n", "line 1: a step starts with its time"},
        {"1 wiggle\n", "line 1: unknown action \"wiggle\""},
        {"1 drag 0 0 5\n", "line 1: drag needs two positions"},
        {"1\n", "line 1: the time is not followed by an action"},
        {"1 tap-object\n", "line 1: tap-object needs the path"},
        {"1 back now\n", "line 1: unexpected \"now\""},
        {"1 tap nan 4\n", "line 1: tap needs a position"},
        {"1 text\n", "line 1: text needs the text to type"},
        {"1 key escape\n", "line 1: key needs backspace or enter"},
        {"1 key\n", "line 1: key needs backspace or enter"},
        {"1 text 12 34\n", "line 1: unexpected \"34\""},
    };
    for (const auto& [text, message] : cases) {
        const InputScriptParse parsed = parseInputScript(text);
        EXPECT_FALSE(parsed) << text;
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test: the message may go on after the expected words.
        EXPECT_EQ(parsed.mError.rfind(message, 0), 0u) << text << " gave: " << parsed.mError;
        // A mistake discards the whole script. In "1 back\nsoon back\n" the first line is good,
        // yet no step of it may be returned.
        EXPECT_TRUE(parsed.mSteps.empty());
    }
}

// One component takes taps, drags and the back key, so the test can tell which of them a press on
// the same object became.
class Recorder : public Component, public TapHandler, public DragHandler, public BackKeyHandler {
public:
    void onTap(const PointerEvent&) override { ++mTaps; }
    void onBeginDrag(const PointerEvent&) override { ++mDragsBegun; }
    void onDrag(const PointerEvent&) override {}
    void onEndDrag(const PointerEvent& event) override { mDragEnd = event.mPosition; }
    void onBackKey() override { ++mBackKeys; }

    int mTaps = 0;
    int mDragsBegun = 0;
    Vector2 mDragEnd;
    int mBackKeys = 0;
};

TEST(InputScriptPlayer, PlaysEachStepWhenItsTimeComes) {
    App app("script");
    app.log().setEnabled(false);
    SceneObject& canvas = app.createObject("Canvas");
    SceneObject& target = canvas.createChild("target");
    target.setLocalPosition({300.0f, 200.0f, 0.0f});
    target.setSize({100.0f, 100.0f});
    target.addComponent<Image>();
    auto& recorder = target.addComponent<Recorder>();
    // Two steps share the time 0.5, and the second names an object that does not exist: it must
    // neither stop the player nor count as a tap. The drag starts at the target's own position, so
    // that its handler gets it.
    const InputScriptParse parsed = parseInputScript("0.5 tap-object Canvas/target\n"
                                                     "0.5 tap-object Canvas/nothing\n"
                                                     "1.0 drag 300 200 500 100\n"
                                                     "2.0 back\n"
                                                     "3.0 quit\n");
    ASSERT_TRUE(parsed) << parsed.mError;
    auto& player = app.createObject("player").addComponent<InputScriptPlayer>();
    player.setSteps(parsed.mSteps);

    // The waits add up to 0.45, 0.55, 1.15, 1.45 and 2.15 s, each falling between two moments of
    // the script. Changing one wait shifts all the later ones.
    app.runFor(0.45);
    EXPECT_EQ(recorder.mTaps, 0);
    app.runFor(0.1);
    EXPECT_EQ(recorder.mTaps, 1); // the missing object's tap is skipped
    app.runFor(0.6);
    EXPECT_EQ(recorder.mDragsBegun, 1);
    // At 1.45 s the drag begun at 1.0 has been released at 1.3, so its end position is known.
    app.runFor(0.3);
    EXPECT_EQ(recorder.mDragEnd.x, 500.0f);
    // Still one: the press and release of the drag must not be taken for a tap as well.
    EXPECT_EQ(recorder.mTaps, 1);
    app.runFor(0.7);
    EXPECT_EQ(recorder.mBackKeys, 1);
    // At 2.15 s the quit at 3.0 is still to come, so the player has steps left.
    EXPECT_FALSE(player.finished());
    EXPECT_TRUE(app.runUntil([&] { return app.hasQuit(); }, 2.0));
    EXPECT_TRUE(player.finished());
    // The quit may come up to three sixtieths of a second (0.05 s) away from its time, since steps
    // are played in whole frames.
    EXPECT_NEAR(app.clock().unscaledTime(), 3.0, 3.0 / 60.0);
}

TEST(InputScriptPlayer, TypesTextAndEditingKeysIntoTheFocus) {
    // Everything heard goes into one string, each entry ending in a space, so a single comparison
    // checks content and order together. A key other than Enter is written down as backspace.
    struct Typist : Component, TextInputHandler {
        void onTextInput(std::string_view text) override { mHeard += std::string(text) + " "; }
        void onKeyDown(Key key) override { mHeard += key == Key::Enter ? "enter " : "backspace "; }
        std::string mHeard;
    };
    App app("typing script");
    app.log().setEnabled(false);
    auto& typist = app.createObject("field").addComponent<Typist>();
    app.input().setTextFocus(&typist);
    // Enter is written first but is due last, so after sorting it is step 2.
    const InputScriptParse parsed =
        parseInputScript("1.0 key enter\n0.5 text 48\n0.6 key backspace\n");
    ASSERT_TRUE(parsed) << parsed.mError;
    ASSERT_EQ(parsed.mSteps.size(), 3u);
    EXPECT_EQ(parsed.mSteps[0].mAction, Action::Text);
    // The typed text travels in mObject, the same field that holds the path of a tap-object.
    EXPECT_EQ(parsed.mSteps[0].mObject, "48");
    EXPECT_EQ(parsed.mSteps[2].mKey, Key::Enter);
    auto& player = app.createObject("player").addComponent<InputScriptPlayer>();
    player.setSteps(parsed.mSteps);
    // 0.55 s lies between the text at 0.5 and the backspace at 0.6; the next wait ends at 1.15 s,
    // after the enter at 1.0.
    app.runFor(0.55);
    EXPECT_EQ(typist.mHeard, "48 ");
    app.runFor(0.6);
    EXPECT_EQ(typist.mHeard, "48 backspace enter ");
}

} // namespace
} // namespace velmora::engine
