// The title scene's own dialogs apart from the scene: what the chooser writes, how the
// picker marks, that neither dims by itself, and the back key that simply quits.
#include "UiTestSupport.h"

#include "engine/App.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/ProfilePickerDialog.h"
#include "ui/QuitOnEscapeOrBack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::FakeTable;

// A dialog on an object with a stand-in table whose dim layer starts off.
template <typename D> struct DialogOnTable {
    DialogOnTable() {
        dim = &app.createObject("dialogBG");
        dim->setActive(false);
        engine::SceneObject& owner = app.createObject("controller");
        owner.addComponent<FakeTable>().mDialogBG = *dim;
        dialog = &owner.addComponent<D>();
        panel = &app.createObject("panel");
        dialog->mDialog = *panel;
        dialog->mTitle = &panel->createChild("title").addComponent<engine::TextLabel>();
        dialog->mMessage = &panel->createChild("message").addComponent<engine::TextLabel>();
        app.step();
    }

    engine::App app;
    engine::SceneObject* dim = nullptr;
    engine::SceneObject* panel = nullptr;
    D* dialog = nullptr;
};

TEST(TitleDialogsTest, TheChooserWritesTheRoomCodeAndNeverDims) {
    DialogOnTable<ChoosePlayersDialog> parts;
    // The title is put in capitals and the code is written after a fixed prefix, so "private
    // table" and "4821" become "PRIVATE TABLE" and "ROOM CODE: 4821".
    parts.dialog->show("private table", "4821");
    EXPECT_EQ(parts.dialog->mTitle->mText, "PRIVATE TABLE");
    EXPECT_EQ(parts.dialog->mMessage->mText, "ROOM CODE: 4821");
    EXPECT_TRUE(parts.dialog->isShowing);
    EXPECT_FALSE(parts.dim->activeSelf());
    // Gives the panel time to arrive; 0.3 seconds after show it must rest exactly at the centre.
    parts.app.runFor(0.3);
    EXPECT_EQ(parts.panel->localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
}

TEST(TitleDialogsTest, ThePickerMarksOnePictureOnly) {
    DialogOnTable<ProfilePickerDialog> parts;
    std::vector<engine::SceneObject*> marks;
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& picture = parts.panel->createChild("picture" + std::to_string(i));
        // The picker finds a picture's mark by this child name, and a picture's number is its
        // place in mPictures.
        marks.push_back(&picture.createChild(ProfilePickerDialog::SELECTED));
        parts.dialog->mPictures.push_back(picture);
    }
    // Collects the numbers of the marks that are switched on, so a check fails for a missing mark
    // as well as for one left over.
    auto marked = [&] {
        std::vector<int> on;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i]->activeSelf()) {
                on.push_back(static_cast<int>(i));
            }
        }
        return on;
    };
    parts.dialog->show(3);
    EXPECT_THAT(marked(), ::testing::ElementsAre(3));
    EXPECT_TRUE(parts.dialog->isShowing);
    EXPECT_FALSE(parts.dim->activeSelf());
    parts.dialog->selectPic(0);
    EXPECT_THAT(marked(), ::testing::ElementsAre(0));
    // With six pictures the valid numbers are 0 to 5, so these are the nearest ones outside on
    // either side. Such a number clears the marks instead of keeping the last choice: -1 removes
    // the mark on picture 0, and 6 must not bring one back.
    for (int outside : {-1, 6}) {
        parts.dialog->selectPic(outside);
        EXPECT_THAT(marked(), ::testing::IsEmpty()) << outside;
    }
    parts.dialog->onOk();
    EXPECT_FALSE(parts.dialog->isShowing);
}

TEST(TitleDialogsTest, TheBackKeyQuitsWhereNothingAsksFirst) {
    engine::App app;
    engine::SceneObject& object = app.createObject("quitter");
    auto& quitter = object.addComponent<QuitOnEscapeOrBack>();
    // A step without a key press must not quit.
    app.step();
    EXPECT_FALSE(app.hasQuit());

    // A disabled component ignores the key, so the app is still running after the step that
    // follows the press.
    quitter.setEnabled(false);
    app.headless()->backKey();
    app.step();
    EXPECT_FALSE(app.hasQuit());

    quitter.setEnabled(true);
    // The key is pressed again after enabling, and the result is read after a step, in which the
    // component gets to act on it.
    app.headless()->backKey();
    app.step();
    EXPECT_TRUE(app.hasQuit());
}

} // namespace
} // namespace velmora
