// The table's start: seats and their places, names and pictures, the balance read with
// its low-balance bonus, the sound setting, and the back key.
#include "TableTestSupport.h"

#include "engine/Audio.h"
#include "table/Timer.h"
#include "engine/HitTest.h"
#include "ui/QuitDialog.h"
#include "ui/ResultScreen.h"
#include "ui/Toast.h"
#include "table/TableTexts.h"

namespace velmora::testing {
namespace {

// Builds tables of different sizes and with different stored preferences, then checks what the
// seats, labels, buttons and dialogs show. Preferences are written by a callback passed to the
// scenario, because the table reads them as it starts; a change made afterwards would come too
// late for the balance or the sound setting. Some tests need the deal to finish first, while
// others look at the table as soon as it is built. Input goes through taps and the back key, and
// results are read from scene objects, the trace and the preferences.
TEST(Seating, PlacesByTableSize) {
    const struct {
        int seats;
        bool left, top, right;
    } cases[] = {{2, false, true, false}, {3, true, false, true}, {4, true, true, true}};
    // Each size gets its own table. Two players sit opposite each other, three use the left and
    // right places, and four fill all three places around the local seat.
    for (const auto& expected : cases) {
        TableScenario scenario(expected.seats, 1);
        GameManager& table = scenario.table();
        EXPECT_EQ(table.mLeftPlayerTarget->activeSelf(), expected.left) << expected.seats;
        EXPECT_EQ(table.mTopPlayerTarget->activeSelf(), expected.top) << expected.seats;
        EXPECT_EQ(table.mRightPlayerTarget->activeSelf(), expected.right) << expected.seats;
        EXPECT_EQ(table.mPlayers.size(), static_cast<std::size_t>(expected.seats));
        EXPECT_EQ(table.mPlayers[0]->mProfile.get(), table.mLocalPlayerProfile.get());
        if (expected.seats == 2) {
            EXPECT_EQ(table.mPlayers[1]->mSeatPosition.get(), table.mTopPlayerTarget.get());
        }
        for (const auto& player : table.mPlayers) {
            // A timer must carry the id of its own seat, whatever place that seat has been given.
            EXPECT_EQ(player->timer()->mId, player->mID);
            EXPECT_FALSE(player->mDeclareIcon->activeSelf());
        }
    }
}

TEST(Seating, OfflineNamesAndPictures) {
    TableScenario scenario(4, 1, [](engine::Preferences& preferences) { preferences.setInt("profile", 3); });
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();
    const char* names[] = {"You", "Lily", "Thomas", "Robert"};
    // The local seat takes picture 3 from the stored preference, and no computer shows the same
    // one. The numbers are indexes into mProfPics, as the sprite check below uses them.
    const int pictures[] = {3, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        TablePlayer& player = *table.mPlayers[static_cast<std::size_t>(i)];
        EXPECT_EQ(player.mName, names[i]);
        EXPECT_EQ(player.mID, i + 1);
        EXPECT_EQ(player.mProfPicId, pictures[i]);
        EXPECT_EQ(player.mNetPlayer.mIsLocal, i == 0);
        EXPECT_EQ(player.mIsAI, i != 0);
        const engine::SceneObject* name = player.mProfile->find("namebg/name");
        EXPECT_EQ(name->getComponent<engine::TextLabel>()->mText, names[i]);
        EXPECT_EQ(player.mProfile->find("profileMask/profile")->getComponent<engine::Image>()->mSprite,
                  table.mProfPics[static_cast<std::size_t>(pictures[i])]);
    }
}

TEST(Seating, ANameFromAProfileIsCutByCharactersOnTheSeat) {
    TableScenario scenario(2, 1);
    scenario.dealAndWaitForLocalTurn();
    struct Case {
        std::string name;
        std::string shown;
    };
    std::string accents;
    // Twenty accented letters of two bytes each make 40 bytes. With the single-byte "a" in front,
    // a cut after an even number of bytes would split a letter.
    for (int i = 0; i < 20; ++i) {
        accents += "\u00e9";
    }
    // The first name has 11 characters and stays whole although it takes 21 bytes. The second has
    // 21 characters; it keeps "a" and 26 bytes, which is 13 accented letters, so 14 characters
    // followed by the dots.
    const Case cases[] = {
        {"a" + accents.substr(0, 20), "a" + accents.substr(0, 20)}, // 11 characters, 21 bytes
        {"a" + accents, "a" + accents.substr(0, 26) + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario.table().updatePlayerInfo(2, c.name, 1, "", false);
        TablePlayer& seat = scenario.seat(2);
        // The shortened text is stored as the seat's name too, not just drawn on the label.
        EXPECT_EQ(seat.mName, c.shown);
        EXPECT_EQ(seat.mProfile->find("namebg/name")->getComponent<engine::TextLabel>()->mText, c.shown);
    }
}

// The table's own countdown, kept for a caller that starts it by name (nothing in the
// scenes does today): the hint counts 5 down to 1 a second apart, then the next game is
// dealt.
TEST(Countdown, TheHintCountsDownFromFiveThenTheNextGameIsDealt) {
    TableScenario scenario(2, 1);
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();
    // The trace already holds the first deal, so the new game is recognised by the count rising
    // above this number.
    const std::size_t dealt = scenario.trace("deal").size();
    auto hintText = [&] { return table.mHintToast->getComponent<Toast>()->text; };

    table.startCountdown();
    for (int left = 5; left >= 1; --left) {
        // One step lets the countdown put up its text before it is read. Each pass then lasts a
        // step longer than a second, so the checks fall just after a change of number and not
        // right on it.
        scenario.app().step();
        EXPECT_TRUE(table.mHintToast->activeSelf());
        EXPECT_EQ(hintText(), std::string(TableTexts::NEW_GAME_COUNTDOWN) + std::to_string(left));
        EXPECT_EQ(scenario.trace("deal").size(), dealt) << "no new game before the end";
        scenario.runFor(1.0);
    }
    EXPECT_TRUE(scenario.runUntil([&] { return scenario.trace("deal").size() > dealt; }, 5.0));
}

// The parameters are the stored text, the balance expected after the start, and whether the bonus
// hint appears.
class Balance : public ::testing::TestWithParam<std::tuple<const char*, std::int64_t, bool>> {};

TEST_P(Balance, LowBalanceGainsTheBonusWithItsHint) {
    const auto [stored, expected, bonus] = GetParam();
    const std::string text = stored;
    TableScenario scenario(2, 1, [&text](engine::Preferences& preferences) {
        // An empty text leaves the key unwritten, which stands for a first launch: the balance is
        // then 5000 without a bonus hint.
        if (!text.empty()) {
            preferences.setString("chips", text);
        }
    });
    EXPECT_EQ(scenario.local().mChips, expected);
    // No game has been dealt yet, so the bonus and its hint belong to the table's start.
    const auto hints = scenario.trace("hint");
    const bool hinted = std::any_of(hints.begin(), hints.end(), [](const TraceLine& line) {
        return line.json["text"] == "Congratulations, you got a bonus of 5000 chips";
    });
    EXPECT_EQ(hinted, bonus);
}

// The limit lies between 79 and 80: 79 gains 5000 and becomes 5079, while 80 stays as it is. Text
// that is not a number ends at 5000 with the hint, the same as a balance of 0 plus the bonus.
INSTANTIATE_TEST_SUITE_P(Stored, Balance,
                         ::testing::Values(std::make_tuple("79", 5079, true), std::make_tuple("80", 80, false),
                                           std::make_tuple("", 5000, false),
                                           std::make_tuple("lots", 5000, true),
                                           std::make_tuple("1200", 1200, false)));

TEST(Sound, OffPlaysNothingOnPlaysTheDealClips) {
    for (const int setting : {0, 1}) {
        TableScenario scenario(2, 1, [setting](engine::Preferences& preferences) { preferences.setInt("sound", setting); });
        // Casting to a reference throws if the app uses another kind of audio source, so the test
        // cannot go on without a recording.
        auto& audio = dynamic_cast<engine::RecordingAudioSource&>(scenario.app().audio());
        scenario.dealAndWaitForLocalTurn();
        GameManager& table = scenario.table();
        EXPECT_EQ(table.mIsSoundEnabled, setting == 1);
        EXPECT_EQ(table.mSoundToggle->find("sound")->activeSelf(), setting == 1);
        EXPECT_EQ(table.mSoundToggle->find("mute")->activeSelf(), setting == 0);
        if (setting == 0) {
            EXPECT_TRUE(audio.played().empty());
        } else {
            ASSERT_FALSE(audio.played().empty());
            EXPECT_EQ(audio.played().front().clipId, "card_deal");
        }
    }
}

TEST(Sound, TheToggleFlipsAndPersists) {
    TableScenario scenario(2, 1);
    scenario.tap(TableScenario::point(*scenario.table().mSoundToggle));
    EXPECT_FALSE(scenario.table().mIsSoundEnabled);
    // The fallback is 1, so reading 0 proves that the setting was really written.
    EXPECT_EQ(scenario.app().preferences().getInt("sound", 1), 0);
    EXPECT_TRUE(scenario.table().mSoundToggle->find("mute")->activeSelf());
}

TEST(BackKey, OpensTheQuitDialogAndClosesItAgain) {
    TableScenario scenario(2, 1);
    GameManager& table = scenario.table();
    scenario.backend().backKey();
    // The key takes effect when the app steps. One step is enough for isShowing to change, even
    // though the dialog still has to slide into place.
    scenario.app().step();
    ASSERT_NE(table.mQuitDialog.get(), nullptr);
    EXPECT_TRUE(table.mQuitDialog->isShowing);
    EXPECT_TRUE(table.mDialogBG->activeSelf());
    scenario.backend().backKey();
    scenario.app().step();
    EXPECT_FALSE(table.mQuitDialog->isShowing);
    EXPECT_FALSE(table.mDialogBG->activeSelf());
    scenario.dealAndWaitForLocalTurn(); // the game goes on
}

// Over the result screen the quit question sits on top, so its Yes is what a tap finds;
// closing it with the back key leaves the result screen showing, its buttons reachable.
TEST(BackKey, OverTheResultScreenTheQuitQuestionIsOnTopAndClosingItKeepsTheResults) {
    TableScenario scenario(2, 1);
    GameManager& table = scenario.table();
    scenario.dealAndWaitForLocalTurn();
    // The results are declared directly, which brings up the result screen without playing a round
    // to its end.
    table.declareResults();
    scenario.runFor(0.5);
    ResultScreen& screen = *table.mResultScreen;
    ASSERT_TRUE(screen.isShowing);
    scenario.backend().backKey();
    // The dialog slides in, and its button can be hit at its final place only when the slide is
    // over, hence the extra tenth of a second.
    scenario.runFor(Dialog::SLIDE_SECONDS + 0.1);
    ASSERT_TRUE(table.mQuitDialog->isShowing);
    engine::SceneObject& yes = *table.mQuitDialog->mDialog->find("yesButton");
    EXPECT_EQ(engine::hitTest(scenario.app().scene(), TableScenario::point(yes)), &yes);
    scenario.backend().backKey();
    scenario.runFor(Dialog::SLIDE_SECONDS + 0.1);
    EXPECT_FALSE(table.mQuitDialog->isShowing);
    EXPECT_TRUE(screen.isShowing);
    // isShowing is just a flag; activeInHierarchy() also fails if a parent object has been
    // switched off along with the dialog.
    EXPECT_TRUE(screen.mResultScreen->activeInHierarchy());
    engine::SceneObject& playAgain = *screen.mPlayAgainBtn;
    ASSERT_TRUE(playAgain.activeInHierarchy());
    // The topmost object at the button's position must be the button itself, so nothing of the
    // closed dialog may still cover it.
    EXPECT_EQ(engine::hitTest(scenario.app().scene(), TableScenario::point(playAgain)), &playAgain);
}

} // namespace
} // namespace velmora::testing

namespace velmora::testing {
namespace {

// "games" counts the games dealt on this device: the stored count goes on at every deal
// and is saved with the table's preferences (it was always written as -1).
TEST(GamesPreference, CountsEveryGameDealtAcrossLaunches) {
    {
        TableScenario fresh(2, 1);
        fresh.dealAndWaitForLocalTurn();
        fresh.table().setChips();
        // The fallback of -7 is a value the count never takes, so a missing key cannot pass for a
        // stored one. With nothing stored before, the first deal gives 1.
        EXPECT_EQ(fresh.app().preferences().getInt("games", -7), 1);
    }
    // A stored 7 stands for earlier launches: the first deal makes it 8, and Play Again makes it
    // 9.
    TableScenario scenario(2, 1, [](engine::Preferences& preferences) { preferences.setInt("games", 7); });
    GameManager& table = scenario.table();
    scenario.dealAndWaitForLocalTurn();
    table.setChips();
    EXPECT_EQ(scenario.app().preferences().getInt("games", -7), 8);
    table.declareResults();
    table.mResultScreen->StartNewGame();
    // StartNewGame() does not finish the deal at once, so the count is saved again only when the
    // second game has begun and its cards are out.
    ASSERT_TRUE(scenario.runUntil([&] { return table.mGameBegun && !table.dealing(); }, 10.0));
    table.setChips();
    EXPECT_EQ(scenario.app().preferences().getInt("games", -7), 9);
}

} // namespace
} // namespace velmora::testing
