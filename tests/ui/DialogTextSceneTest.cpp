// Every dialog's texts in both scenes stay inside their panel: long lines break at spaces
// on the label's width, as measured by the engine, while the text itself stays as set.
#include "SceneAppSupport.h"
#include "TemporaryFolder.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "scenes/DialogsWidgets.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Loads the title and game scenes, fills their dialog labels with a long text and measures each
// wrapped line against the panel's width. A test first calls load, then hands panel names to
// checkPanel, which sets the text, steps the app once and only then reads the result. The last
// test leaves the scene's own message in place instead. This helper splits the shown text at line
// breaks; an empty text gives no lines, and a final break adds no empty one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class DialogTextTest : public ::testing::Test {
protected:
    DialogTextTest() {
        mApp.log().setEnabled(false);
        // Scenes are loaded by name, so both are registered before a test can call load.
        testing::registerBothScenes(mApp, mFolder.path());
    }

    void load(const char* scene) { testing::loadAndStart(mApp, scene); }

    // Puts `text` in every text of the panel and checks each line against the panel.
    void checkPanel(const std::string& path, const std::string& text) {
        SCOPED_TRACE(path);
        engine::SceneObject* panel = mApp.scene().find("Canvas/" + path);
        // A failed assertion here leaves checkPanel only, so the caller's loop still goes on to
        // the remaining panels.
        ASSERT_NE(panel, nullptr);
        panel->setActive(true); // as showing it does
        std::vector<engine::TextLabel*> labels;
        // A panel may have just some of these children and the missing ones are skipped, but
        // having none fails below. A child found under one of these names must carry a TextLabel,
        // as it is used straight away.
        for (const char* name : {"title", "message", "question", "msg", "hint"}) {
            if (engine::SceneObject* line = panel->find(name)) {
                labels.push_back(line->getComponent<engine::TextLabel>());
                labels.back()->mText = text;
            }
        }
        ASSERT_FALSE(labels.empty());
        mApp.step();
        // The margin counts on both sides: a panel 900 wide with a margin of 40 would leave 820
        // for a line.
        const float room = panel->size().x - 2.0f * scenes::PANEL_TEXT_MARGIN;
        for (engine::TextLabel* label : labels) {
            SCOPED_TRACE(label->object().name());
            EXPECT_EQ(label->mText, text) << "the text itself is left as set";
            const std::vector<std::string> lines = linesOf(label->shownText());
            // A single line would mean the text never had to wrap, and the width check would then
            // prove little.
            EXPECT_GT(lines.size(), 1u);
            for (const std::string& line : lines) {
                EXPECT_LE(mApp.textMetrics().lineWidth(line, label->mFontSize, false), room)
                    << '"' << line << '"';
            }
            // Line spacing is left out, so this is a lower bound: four lines at font size 40 need
            // a height of at least 160.
            EXPECT_GE(label->object().size().y, static_cast<float>(lines.size()) * label->mFontSize)
                << "the label is as tall as its lines";
        }
    }

    // Members are destroyed in reverse order, so declaring the folder first keeps it in place
    // until the app is gone.
    testing::TemporaryFolder mFolder;
    engine::App mApp{"dialog-text"};
};

constexpr const char* LONG_TEXT = "Please check your internet connection and try again. The table "
                                  "waits for you; nothing is lost while "
                                  "you are away, and your chips stay as they were.";

TEST_F(DialogTextTest, TheTitleScenesDialogsKeepTheirTextsInside) {
    load(scenes::TITLE_SCENE);
    for (const char* panel : {"infoDialog", "confirmDialog", "choosePlayersDialog", "quitDialog",
                              "profilePicker", "ProgressDialog"}) {
        checkPanel(panel, LONG_TEXT);
    }
}

TEST_F(DialogTextTest, TheTablesDialogsKeepTheirTextsInside) {
    load(scenes::GAME_SCENE);
    for (const char* panel : {"infoDialog", "quitDialog", "ProgressDialog", "privateTableDialog",
                              "choosePlayersDialog", "joinRoomDialog", "shareRoomCodeDialog",
                              "rematchRequestDialog"}) {
        checkPanel(panel, LONG_TEXT);
    }
}

TEST_F(DialogTextTest, TheNoInternetMessageTakesTwoLinesOfTheInfoPanel) {
    load(scenes::TITLE_SCENE);
    const engine::SceneObject* panel = mApp.scene().find("Canvas/infoDialog");
    const auto* message = panel->find("message")->getComponent<engine::TextLabel>();
    ASSERT_EQ(message->mText, scenes::NO_INTERNET_MESSAGE);
    EXPECT_GT(mApp.textMetrics().lineWidth(message->mText, message->mFontSize, false),
              panel->size().x)
        << "on one line it would run past both edges";
    const std::vector<std::string> lines = linesOf(message->shownText());
    ASSERT_EQ(lines.size(), 2u);
    // Joining with one space must give back the whole message, so the break took the place of
    // exactly one space and no character was lost.
    EXPECT_EQ(lines[0] + " " + lines[1], scenes::NO_INTERNET_MESSAGE);
}

} // namespace
} // namespace velmora
