// The game scene has every object and child the table finds by name, and the card
// template has the children of a card.
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"
#include "scenes/CardTemplate.h"
#include "scenes/GameScene4P.h"
#include "table/CardView.h"
#include "table/Draggable.h"
#include "table/GameManager.h"
#include "table/Timer.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/QuitDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"
#include "ui/ShareRoomCodeDialog.h"
#include "ui/ShareSheet.h"
#include "ui/TableBackKey.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace velmora::scenes {
namespace {

// The scene loaded by name and run for a frame; its table, or null.
GameManager* loadGameScene(engine::App& app) {
    app.log().setEnabled(false);
    // Must come before loadScene, which finds the scene by its registered name.
    registerGameScene4P(app);
    // Null tells the caller that loading failed; the tests assert on it before they touch the
    // table.
    if (!app.loadScene(GAME_SCENE)) {
        return nullptr;
    }
    app.step();
    return GameManager::instance(app);
}

TEST(GameScene4P, LoadsByNameWithTheTableAndItsDialogs) {
    engine::App app("scene-test");
    GameManager* table = loadGameScene(app);
    ASSERT_NE(table, nullptr);
    // Pointers to the table's own handles, so the check reads the fields the table works with. A
    // handle tests false when it holds no object, which is how a name missing from the scene shows
    // up.
    for (const engine::ObjectHandle* handle :
         {&table->mDealButton, &table->mShowBtn, &table->mDeclareBtn, &table->mGroupBtn, &table->mSortBtn,
          &table->mPlayerTarget, &table->mLeftPlayerTarget, &table->mTopPlayerTarget,
          &table->mRightPlayerTarget, &table->mDeck, &table->mDeckBG, &table->mDiscardArea,
          &table->mJokerTarget, &table->mHintToast, &table->mTurnHint, &table->mLocalPlayerGlow,
          &table->mOpponentGlow, &table->mLocalPlayerProfile, &table->mProgressDlg, &table->mProgressBar,
          &table->mProgressQuitBtn, &table->mDialogBG, &table->mSoundToggle, &table->mGroupImgPrefab,
          &table->mCoinAnimationPrefab}) {
        EXPECT_TRUE(static_cast<bool>(*handle));
    }
    // The local player's profile is checked together with the three opponents because all four
    // need the same children. A slash in a name steps down one level, so profileMask/profile is a
    // grandchild of the seat.
    for (engine::SceneObject* seat : {table->mLeftPlayerTarget.get(), table->mTopPlayerTarget.get(),
                                      table->mRightPlayerTarget.get(), table->mLocalPlayerProfile.get()}) {
        for (const char* child : {"timer", "turnglow", "selected", "declared", "profileMask/profile", "namebg/name"}) {
            EXPECT_NE(seat->find(child), nullptr) << seat->name() << "/" << child;
        }
        EXPECT_NE(seat->find("timer")->getComponent<Timer>(), nullptr);
    }
    EXPECT_NE(table->mCoinAnimationPrefab->find("coins"), nullptr);
    EXPECT_NE(table->mProgressDlg->find("msg"), nullptr);
    // The clips are told apart by index alone, so their order matters as much as their names.
    EXPECT_EQ(table->mAudioClips[0], "card_deal");
    EXPECT_EQ(table->mAudioClips[1], "card_draw");
    EXPECT_EQ(table->mAudioClips[2], "card_drop");
    // The dialog handles are read one frame later than the scene objects above, so they have to be
    // filled by the end of this second frame.
    app.step();
    EXPECT_TRUE(static_cast<bool>(table->mInfoDialog));
    EXPECT_TRUE(static_cast<bool>(table->mQuitDialog));
    EXPECT_TRUE(static_cast<bool>(table->mResultScreen));
}

TEST(GameScene4P, TheDialogsAreDrawnInTheOrderTheBackKeyClosesThem) {
    engine::App app("scene-order-test");
    GameManager* table = loadGameScene(app);
    ASSERT_NE(table, nullptr);
    const TableDialogs dialogs = TableDialogs::lookup(table->object());
    // Listed from the dialog that closes last to the one that closes first. A higher sibling index
    // is drawn later and so lies on top, which means the indexes must rise along this list: 5, 6,
    // 7 would pass and 5, 7, 6 would fail.
    const std::vector<const Dialog*> closingLast = {
        dialogs.mChoosePlayerDialog.get(), dialogs.mRematchRequestDialog.get(),
        dialogs.mJoinRoomDialog.get(),     dialogs.mShareDialog.get(),
        dialogs.mPrivateTableDialog.get(), dialogs.mInfoDialog.get()};
    std::vector<std::size_t> order;
    for (const Dialog* dialog : closingLast) {
        ASSERT_NE(dialog, nullptr);
        // Sibling indexes can be compared only among children of one parent, so the dialogs, the
        // dim layer, the progress dialog and the result screen must stay under the same object.
        order.push_back(dialog->mDialog->siblingIndex());
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()))
        << "the dialog that closes first is drawn on top";
    // A rematch is asked for over the result screen: the dim layer and the dialogs cover it.
    const std::size_t results = dialogs.mResultScreen->mResultScreen->siblingIndex();
    EXPECT_LT(results, table->mDialogBG->siblingIndex());
    EXPECT_LT(results, table->mProgressDlg->siblingIndex());
    // Once the order is known to rise, its front is the lowest dialog, so this one comparison puts
    // the dim layer beneath all six.
    EXPECT_LT(table->mDialogBG->siblingIndex(), order.front());
    EXPECT_NE(table->object().getComponent<ShareSheet>(), nullptr);
}

TEST(CardTemplate, HasTheChildrenOfACard) {
    engine::App app("card-test");
    engine::SceneObject& root = app.createObject("root");
    engine::SceneObject& card = buildCard(root);
    // Built inactive, so the template itself does not show until something activates it.
    EXPECT_FALSE(card.activeSelf());
    EXPECT_NE(card.getComponent<CardView>(), nullptr);
    EXPECT_NE(card.getComponent<Draggable>(), nullptr);
    // Exact comparison works here because whole numbers of this size have an exact float value.
    EXPECT_EQ(card.size().x, 165.0f);
    EXPECT_EQ(card.size().y, 208.0f);
    // Paths start at the card: groupBegin has to sit inside groupColor, which in turn sits inside
    // cardFace, so moving a child to another parent fails here even if its name stays.
    for (const char* child : {"cardFace", "cardBack", "cardFace/letter_top_left", "cardFace/letter_top_right",
                              "cardFace/letter_bottom_left", "cardFace/char_normal", "cardFace/face_card",
                              "cardFace/joker_card", "cardFace/jokerIcon", "cardFace/jokerIconTop",
                              "cardFace/colorTint", "cardFace/groupColor", "cardFace/groupColor/groupBegin"}) {
        EXPECT_NE(card.find(child), nullptr) << child;
    }
}

} // namespace
} // namespace velmora::scenes
