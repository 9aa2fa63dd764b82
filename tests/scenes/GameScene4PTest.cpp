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
#include "ui/QuitDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora::scenes {
namespace {

TEST(GameScene4P, LoadsByNameWithTheTableAndItsDialogs) {
    engine::App app("scene-test");
    app.log().setEnabled(false);
    registerGameScene4P(app);
    ASSERT_TRUE(app.loadScene(GAME_SCENE));
    app.step();
    GameManager* table = GameManager::instance(app);
    ASSERT_NE(table, nullptr);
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
    for (engine::SceneObject* seat : {table->mLeftPlayerTarget.get(), table->mTopPlayerTarget.get(),
                                      table->mRightPlayerTarget.get(), table->mLocalPlayerProfile.get()}) {
        for (const char* child : {"timer", "turnglow", "selected", "declared", "profileMask/profile", "namebg/name"}) {
            EXPECT_NE(seat->find(child), nullptr) << seat->name() << "/" << child;
        }
        EXPECT_NE(seat->find("timer")->getComponent<Timer>(), nullptr);
    }
    EXPECT_NE(table->mCoinAnimationPrefab->find("coins"), nullptr);
    EXPECT_NE(table->mProgressDlg->find("msg"), nullptr);
    EXPECT_EQ(table->mAudioClips[0], "card_deal");
    EXPECT_EQ(table->mAudioClips[1], "card_draw");
    EXPECT_EQ(table->mAudioClips[2], "card_drop");
    app.step();
    EXPECT_TRUE(static_cast<bool>(table->mInfoDialog));
    EXPECT_TRUE(static_cast<bool>(table->mQuitDialog));
    EXPECT_TRUE(static_cast<bool>(table->mResultScreen));
}

TEST(CardTemplate, HasTheChildrenOfACard) {
    engine::App app("card-test");
    engine::SceneObject& root = app.createObject("root");
    engine::SceneObject& card = buildCard(root);
    EXPECT_FALSE(card.activeSelf());
    EXPECT_NE(card.getComponent<CardView>(), nullptr);
    EXPECT_NE(card.getComponent<Draggable>(), nullptr);
    EXPECT_EQ(card.size().x, 165.0f);
    EXPECT_EQ(card.size().y, 208.0f);
    for (const char* child : {"cardFace", "cardBack", "cardFace/letter_top_left", "cardFace/letter_top_right",
                              "cardFace/letter_bottom_left", "cardFace/char_normal", "cardFace/face_card",
                              "cardFace/joker_card", "cardFace/jokerIcon", "cardFace/jokerIconTop",
                              "cardFace/colorTint", "cardFace/groupColor", "cardFace/groupColor/groupBegin"}) {
        EXPECT_NE(card.find(child), nullptr) << child;
    }
}

} // namespace
} // namespace velmora::scenes
