// The toast's background follows its label, when the label changes and every frame.
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "engine/TextLayout.h"
#include "ui/Toast.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds a banner by hand, with an image as background, a child object as label and a Toast that
// links the two, so the tests can check how the background's size follows the label's. The
// constructor runs no frame, so a size seen before the first step comes from setText() itself, and
// a later one can also come from the toast's update in each frame. The pointers refer to
// components in the app's scene and are good only while this struct lives.
struct ToastScene {
    ToastScene() {
        engine::SceneObject& banner = app.createObject("hintToast");
        background = &banner.addComponent<engine::Image>("toast_bg");
        engine::SceneObject& text = banner.createChild("text");
        label = &text.addComponent<engine::TextLabel>();
        // Nothing measures the text in this setup, so the label stays 300 by 40 whatever it says
        // until a test resizes it or adds a TextLayout.
        text.setSize({300.0f, 40.0f});
        toast = &banner.addComponent<Toast>();
        toast->mSprite = background;
        toast->mLabel = label;
    }
    engine::Vector2 backgroundSize() const { return background->object().size(); }

    engine::App app;
    engine::Image* background = nullptr;
    engine::TextLabel* label = nullptr;
    Toast* toast = nullptr;
};

// No frame is run, so setText() must resize the background itself. The label's 300 by 40 plus a
// margin of 50 by 35 gives 350 by 75.
TEST(ToastTest, SetTextShowsRemembersAndFitsTheBackground) {
    ToastScene scene;
    scene.toast->setText("Select at least 3 cards to group");
    EXPECT_EQ(scene.label->mText, "Select at least 3 cards to group");
    EXPECT_EQ(scene.toast->text, "Select at least 3 cards to group");
    EXPECT_EQ(scene.backgroundSize(), (engine::Vector2{350.0f, 75.0f}));
}

// setText() is never called, so the sizes come from the frame update alone: 512 + 50 = 562 and 48
// + 35 = 83 after the label has grown.
TEST(ToastTest, TheBackgroundFollowsTheLabelEveryFrame) {
    ToastScene scene;
    scene.app.step();
    EXPECT_EQ(scene.backgroundSize(), (engine::Vector2{350.0f, 75.0f}));
    scene.label->object().setSize({512.0f, 48.0f}); // the text was measured again
    scene.app.step();
    EXPECT_EQ(scene.backgroundSize(), (engine::Vector2{562.0f, 83.0f}));
}

// The new text must be measured before the background is sized. In the other order the background
// would fit the previous text until a later frame.
TEST(ToastTest, ALabelThatMeasuresItsTextSizesTheBackgroundAtOnce) {
    ToastScene scene;
    scene.label->object().addComponent<engine::TextLayout>(true, false);
    engine::TextMetrics& metrics = scene.app.textMetrics();
    for (const char* text : {"Show Correct", "Congratulations, you got a bonus of 5000 chips"}) {
        SCOPED_TRACE(text);
        scene.toast->setText(text);
        EXPECT_EQ(scene.backgroundSize(), metrics.measure(text, scene.label->mFontSize, false) + Toast::MARGIN);
    }
    EXPECT_GT(scene.backgroundSize().x, 700.0f) << "a long line gets a long background";
}

// The background starts at 10 by 10, far from the 350 by 75 that the label would give it, so any
// resize would show. Each half tries both ways to a resize, setText() and a frame.
TEST(ToastTest, ResizingSwitchedOffOrAPartMissingLeavesTheBackground) {
    ToastScene scene;
    scene.background->object().setSize({10.0f, 10.0f});
    scene.toast->mIsEnableResize = false;
    scene.toast->setText("fixed");
    scene.app.step();
    EXPECT_EQ(scene.backgroundSize(), (engine::Vector2{10.0f, 10.0f}));
    EXPECT_EQ(scene.label->mText, "fixed");

    scene.toast->mIsEnableResize = true;
    // A missing label must be tolerated: the text is still remembered in the toast, but there is
    // nothing to show it or to take a size from.
    scene.toast->mLabel = nullptr;
    scene.toast->setText("no label");
    scene.app.step();
    EXPECT_EQ(scene.backgroundSize(), (engine::Vector2{10.0f, 10.0f}));
    EXPECT_EQ(scene.toast->text, "no label");
}

} // namespace
} // namespace velmora
