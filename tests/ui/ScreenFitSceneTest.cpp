// Both scenes fit their canvas to the screen's shape at start, and dialogs parked above
// the view stay out of it on a canvas taller than the layout.
#include "SceneAppSupport.h"
#include "TemporaryFolder.h"
#include "engine/CanvasScaler.h"
#include "engine/SceneObject.h"
#include "engine/headless/HeadlessBackend.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

// Loads the title scene and the table into a headless app at a given screen size, then compares
// the canvas and the resting places of the dialogs with what that shape calls for. The screen size
// must be set before a scene loads, because the canvas is fitted at scene start. The dialogs are
// found on each scene's controller object and checked while parked, and the title's are also shown
// and hidden again. The log is switched off throughout.
class ScreenFitSceneTest : public ::testing::Test {
protected:
    ScreenFitSceneTest() {
        mApp.log().setEnabled(false);
        testing::registerBothScenes(mApp, mFolder.path());
    }

    // The pointers belong to components of the loaded scene, so the list has to be collected anew
    // after each load.
    std::vector<Dialog*> dialogs(const char* controller) {
        std::vector<Dialog*> found;
        for (const auto& component : mApp.scene().find(controller)->components()) {
            if (auto* dialog = dynamic_cast<Dialog*>(component.get())) {
                found.push_back(dialog);
            }
        }
        return found;
    }

    // A panel is out of view when its lower edge is at or above the canvas top, measured from the
    // centre. On a canvas 1440 high the top is 720, so a panel 600 high must rest at 1020 or more.
    void expectParkedOutOfView(const std::vector<Dialog*>& parked) {
        const float top = mApp.scene().find("Canvas")->size().y / 2.0f;
        for (Dialog* dialog : parked) {
            const engine::SceneObject& panel = *dialog->mDialog;
            SCOPED_TRACE(panel.name());
            EXPECT_FALSE(dialog->isShowing);
            EXPECT_GE(panel.localPosition().y - panel.size().y / 2.0f, top)
                << "the parked panel shows";
        }
    }

    // Declared before the app, so that it is destroyed after it and the folder outlasts whatever
    // the app does on its way out.
    testing::TemporaryFolder mFolder;
    engine::App mApp{"screen-fit"};
};

TEST_F(ScreenFitSceneTest, BothScenesFitTheirCanvasToTheScreen) {
    struct Case {
        engine::Vector2 screen;
        engine::Vector2 canvas;
    };
    // At 1440 x 1080 the width stays 1920 and the height becomes 1920 * 1080 / 1440 = 1440. At
    // 2400 x 1080 the height stays 1080 and the canvas grows wider instead.
    for (const Case& c : {Case{{1920, 1080}, {1920, 1080}}, Case{{1440, 1080}, {1920, 1440}},
                          Case{{1920, 1200}, {1920, 1200}}, Case{{2400, 1080}, {2400, 1080}}}) {
        mApp.headless()->setScreenSize(c.screen);
        for (const char* scene : {scenes::TITLE_SCENE, scenes::GAME_SCENE}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(c.screen.x) + " x " +
                         std::to_string(c.screen.y));
            testing::loadAndStart(mApp, scene);
            const auto* scaler = mApp.scene().find("Canvas")->getComponent<engine::CanvasScaler>();
            ASSERT_NE(scaler, nullptr);
            EXPECT_EQ(scaler->mReferenceResolution.y, c.canvas.y)
                << "the fitter chose the height for the shape";
            EXPECT_EQ(mApp.scene().find("Canvas")->size(), c.canvas);
        }
    }
}

TEST_F(ScreenFitSceneTest, ParkedDialogsStayAboveATallCanvas) {
    mApp.headless()->setScreenSize({1440.0f, 1080.0f});
    testing::loadAndStart(mApp, scenes::TITLE_SCENE);
    const std::vector<Dialog*> title = dialogs("TitleController");
    // Without this an empty list would let the loops below pass without checking a single dialog.
    ASSERT_GE(title.size(), 5u);
    expectParkedOutOfView(title);
    for (Dialog* dialog : title) {
        dialog->show();
    }
    mApp.runFor(0.5);
    for (Dialog* dialog : title) {
        EXPECT_EQ(dialog->mDialog->localPosition(), dialog->shownPosition());
        dialog->hide();
    }
    mApp.runFor(0.5);
    // Hiding has to bring the panels back above the tall canvas, where the top is 720 and not the
    // 540 of a 1080 layout.
    expectParkedOutOfView(title);

    testing::loadAndStart(mApp, scenes::GAME_SCENE);
    const std::vector<Dialog*> table = dialogs("GameManager");
    ASSERT_EQ(table.size(), 7u); // info, quit and the five private-table dialogs
    expectParkedOutOfView(table);
}

} // namespace
} // namespace velmora
