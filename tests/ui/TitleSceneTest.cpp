// The title scene driven as a person would, in virtual time: its preferences at the start
// of a launch and after a game, the back key, the picture picker, the seat-count choice,
// the reward, the wiggle and quitting.
#include "TitleTestSupport.h"

#include "ScriptedAdNetwork.h"
#include "ads/AdHelper.h"
#include "engine/Image.h"
#include "profile/Constants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace velmora {
namespace {

using testing::TitleScenario;

// Drives the title scene through virtual frames and checks the outcome in three places: the
// objects on screen, the GameContext shared between scenes, and the preferences file. Apart from
// the profile name test, the tests build a TitleScenario, which seeds the store, loads the scene
// and runs it until it has started, and then act through taps, back keys, events or direct calls.
// A tap or back key runs one frame itself, so its effect can be checked straight after.
// storedPreferences() reads the file afresh and so sees just what was flushed, while loadTitle()
// repeats a start within the same launch and keeps the GameContext.
std::function<void(engine::Preferences&)> storedChips(std::string chips) {
    // The text is captured by copy because the returned function runs later, inside the
    // TitleScenario constructor, when the parameter is gone.
    return [chips](engine::Preferences& store) { store.setString(Constants::PREF_CURRENCY, chips); };
}

// The coin label's text for a balance.
std::string coins(std::int64_t balance) {
    // No space follows the sign here, unlike the score under the profile, which reads "$ 5000".
    return std::string("$").append(std::to_string(balance));
}

// Three starts of the scene run in one launch. The stored counter goes from missing to 0 to 1 and
// then stays, while mAppOpenCount holds the value found before the write: -1 at the first start, 0
// at the second.
TEST(TitleSceneTest, FreshInstallStartsWithTheStartingBalanceAndCountsTheLaunch) {
    TitleScenario scenario;
    EXPECT_EQ(scenario.text("CoinPanel/coins"), "$5000");
    EXPECT_EQ(scenario.text("LocalPlayerProfile/scorebg/score"), "$ 5000");
    EXPECT_EQ(scenario.text("LocalPlayerProfile/namebg/name"), "YOU");
    engine::Preferences stored = scenario.storedPreferences();
    EXPECT_EQ(stored.getString(Constants::PREF_CURRENCY), "5000");
    // The default of -7 is a value the scene does not write, so a key that never reached the disk
    // cannot pass for the expected 0.
    EXPECT_EQ(stored.getInt(Constants::APP_OPEN_AD, -7), 0);
    EXPECT_EQ(scenario.shared().mLocalPlayerSprite, "avatar0");

    EXPECT_EQ(scenario.shared().mAppOpenCount, -1) << "the key was missing";

    // Back from the first game of a fresh install: the counter was never read, so this
    // start reads the 0 just written, writes 1, and reads the balance as a first start.
    scenario.app().preferences().setString(Constants::PREF_CURRENCY, "4200");
    scenario.app().preferences().flush();
    // The table would leave its balance here; it is kept equal to the stored one, as after a real
    // game.
    scenario.shared().mUserChips = 4200;
    scenario.loadTitle();
    EXPECT_EQ(scenario.text("CoinPanel/coins"), "$4200");
    EXPECT_EQ(scenario.shared().mAppOpenCount, 0);
    EXPECT_EQ(scenario.storedPreferences().getInt(Constants::APP_OPEN_AD, -7), 1);

    // Back from a later game of the same launch: nothing is read or written any more.
    scenario.app().preferences().setString(Constants::PREF_CURRENCY, "50");
    // The flush matters because this start writes nothing: without it the file would still hold
    // the older balance when it is read back below.
    scenario.app().preferences().flush();
    scenario.shared().mUserChips = 50;
    scenario.loadTitle();
    // 50 is under the refill limit of 80 and still stays, because the refill belongs to the starts
    // that read the balance from the store.
    EXPECT_EQ(scenario.text("CoinPanel/coins"), "$50");
    engine::Preferences afterGame = scenario.storedPreferences();
    EXPECT_EQ(afterGame.getString(Constants::PREF_CURRENCY), "50");
    EXPECT_EQ(afterGame.getInt(Constants::APP_OPEN_AD, -7), 1);
}

// A balance below 80 is replaced by 5000 and written back; 80 and above is kept. Text that is not
// a number, a negative amount and a missing key all count as low.
TEST(TitleSceneTest, TheFirstStartOfALaunchRefillsALowBalance) {
    struct Case {
        std::optional<std::string> stored;
        std::int64_t shown;
    };
    // 79 and 80 sit on either side of the limit: the first becomes 5000, the second is shown
    // unchanged.
    const Case cases[] = {{"79", 5000}, {"80", 80}, {"1200", 1200}, {"0", 5000},
                          {"-20", 5000}, {"lots", 5000}, {std::nullopt, 5000}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.stored.value_or("(missing)"));
        // For the missing case nullptr becomes an empty function, which TitleScenario skips, so
        // the key is really absent rather than stored as empty text.
        TitleScenario scenario(entry.stored ? storedChips(*entry.stored) : nullptr);
        EXPECT_EQ(scenario.title().mChips, entry.shown);
        EXPECT_EQ(scenario.text("CoinPanel/coins"), coins(entry.shown));
        EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY),
                  std::to_string(entry.shown));
    }
}

// With 6 in the store, the shared count keeps the 6 that was read and the store gets 7. A second
// start in the same launch must not count again, so the store still holds 7 after the reload.
TEST(TitleSceneTest, ALaterLaunchReadsTheCounterAndWritesItOneUp) {
    TitleScenario scenario([](engine::Preferences& store) { store.setInt(Constants::APP_OPEN_AD, 6); });
    EXPECT_EQ(scenario.shared().mAppOpenCount, 6);
    EXPECT_EQ(scenario.storedPreferences().getInt(Constants::APP_OPEN_AD), 7);
    scenario.loadTitle();
    EXPECT_EQ(scenario.storedPreferences().getInt(Constants::APP_OPEN_AD), 7);
}

// The seed uses setInt, so the key holds a number instead of the usual text. It must be read as
// 123456 and not be taken for an unreadable balance, which would be refilled to 5000.
TEST(TitleSceneTest, ABalanceStoredAsAWholeNumberIsReadAndWrittenBackAsText) {
    TitleScenario scenario([](engine::Preferences& store) { store.setInt(Constants::PREF_CURRENCY, 123456); });
    EXPECT_EQ(scenario.title().mChips, 123456);
    EXPECT_EQ(scenario.text("CoinPanel/coins"), "$123456");
    EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY), "123456");
}

// Adding one to the largest int would overflow, which is undefined for signed numbers, so the
// counter is written back unchanged.
TEST(TitleSceneTest, TheLaunchCounterStopsAtTheLargestInt) {
    constexpr int largest = std::numeric_limits<int>::max();
    TitleScenario scenario([](engine::Preferences& store) { store.setInt(Constants::APP_OPEN_AD, largest); });
    EXPECT_EQ(scenario.shared().mAppOpenCount, largest);
    EXPECT_EQ(scenario.storedPreferences().getInt(Constants::APP_OPEN_AD), largest);
}

// Three different balances show where the number comes from: 3000 was read at the first start, 999
// is put in the store afterwards and 1234 is left by the table. The menu must show 1234.
TEST(TitleSceneTest, ReturningFromAGameShowsTheTablesBalanceWithoutReadingTheStore) {
    // A launch after the first (the counter is read at the first title start).
    TitleScenario scenario([](engine::Preferences& store) {
        store.setString(Constants::PREF_CURRENCY, "3000");
        // A counter already present makes the next start in this launch skip the store. On a fresh
        // install that second start would still read it.
        store.setInt(Constants::APP_OPEN_AD, 4);
    });
    scenario.app().preferences().setString(Constants::PREF_CURRENCY, "999");
    scenario.shared().mUserChips = 1234;
    scenario.loadTitle();
    EXPECT_EQ(scenario.title().mChips, 1234);
    EXPECT_EQ(scenario.text("CoinPanel/coins"), "$1234");
    EXPECT_EQ(scenario.text("LocalPlayerProfile/scorebg/score"), "$ 1234");
    // The 999 is still there, so the start did not write the table's balance over it either.
    EXPECT_EQ(scenario.app().preferences().getString(Constants::PREF_CURRENCY), "999");
}

// Up to fifteen characters pass unchanged. A longer name keeps its first fourteen and gets three
// dots, so a cut name is seventeen characters long, and an empty name becomes "YOU".
TEST(TitleSceneTest, ProfileNamesLongerThanFifteenCharactersAreCut) {
    EXPECT_EQ(profileName(""), "YOU");
    EXPECT_EQ(profileName("Fifteen chars!!"), "Fifteen chars!!");
    EXPECT_EQ(profileName("Sixteen chars!!!"), "Sixteen chars!...");
    // Characters, not bytes: sixteen two-byte letters keep fourteen whole letters.
    std::string accented;
    for (int i = 0; i < 16; ++i) {
        accented += "\xC3\xA9";
    }
    // Fourteen letters of two bytes each are the first 28 bytes, so the cut does not split a
    // letter.
    EXPECT_EQ(profileName(accented), accented.substr(0, 28) + "...");
    // Thirty bytes are fifteen letters, exactly the limit. A length counted in bytes would wrongly
    // cut this name.
    EXPECT_EQ(profileName(accented.substr(0, 30)), accented.substr(0, 30));
}

// Follows one choice through the picker's mark, the profile image, the shared sprite name and the
// store, and then through a reload of the scene.
TEST(TitleSceneTest, ThePickerMarksSavesAndCarriesThePicture) {
    TitleScenario scenario([](engine::Preferences& store) { store.setInt(Constants::PROFILE_PIC, 2); });
    // Collects the index of each picture whose mark is on. Comparing the whole list proves both
    // that the new mark appeared and that the old one went away.
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 6; ++i) {
            if (scenario.find("profilePicker/picture" + std::to_string(i) + "/selected").activeSelf()) {
                on.push_back(i);
            }
        }
        return on;
    };
    EXPECT_EQ(scenario.find("LocalPlayerProfile/profileMask/profile").getComponent<engine::Image>()->mSprite,
              "avatar2");

    scenario.tap("LocalPlayerProfile/profileMask");
    EXPECT_TRUE(scenario.title().mProfilePicker->isShowing);
    EXPECT_TRUE(scenario.dimmed());
    EXPECT_THAT(marked(), ::testing::ElementsAre(2));

    scenario.app().runFor(0.3); // slid into view
    scenario.tap("profilePicker/picture4");
    EXPECT_THAT(marked(), ::testing::ElementsAre(4));
    EXPECT_EQ(scenario.title().mProfileIndex, 4);
    EXPECT_EQ(scenario.find("LocalPlayerProfile/profileMask/profile").getComponent<engine::Image>()->mSprite,
              "avatar4");
    EXPECT_EQ(scenario.shared().mLocalPlayerSprite, "avatar4");
    // The choice is already on disk here, before the OK button is tapped; that button just closes
    // the picker.
    EXPECT_EQ(scenario.storedPreferences().getInt(Constants::PROFILE_PIC), 4);

    scenario.tap("profilePicker/okButton");
    EXPECT_FALSE(scenario.title().mProfilePicker->isShowing);
    EXPECT_FALSE(scenario.dimmed());

    // Back from a game, the menu shows the picture chosen in this launch.
    scenario.loadTitle();
    EXPECT_EQ(scenario.find("LocalPlayerProfile/profileMask/profile").getComponent<engine::Image>()->mSprite,
              "avatar4");
    // title() now returns the script of the reloaded scene, so this index was set up by the new
    // start and is not left over from the tap.
    EXPECT_EQ(scenario.title().mProfileIndex, 4);
}

// The picker test goes through pictures 0 to 5, and 42 lies far outside them. The index and the
// sprite name must both fall back, or the shared context would name a picture that is not in the
// list.
TEST(TitleSceneTest, AStoredPictureOutsideTheListFallsBackToTheFirst) {
    TitleScenario scenario([](engine::Preferences& store) { store.setInt(Constants::PROFILE_PIC, 42); });
    EXPECT_EQ(scenario.title().mProfileIndex, 0);
    EXPECT_EQ(scenario.shared().mLocalPlayerSprite, "avatar0");
}

// Opens all five dialogs at once by direct calls, which taps could not do with one dialog lying
// over another, and then closes them one back key at a time.
TEST(TitleSceneTest, TheBackKeyClosesTheDialogsInOrderThenAsksToQuit) {
    TitleScenario scenario; // the probe finds no network
    TitleSceneScript& title = scenario.title();
    title.mQuitDialog->show();
    title.onPlayAsGuest();      // chooser
    title.onRewardBtnClick();   // confirmation
    title.onPlayWithFriends();  // no network: info dialog
    title.showProfilePickerDialog();
    // Listed in the order in which the back key must close them, with the picker first and the
    // quit question last.
    Dialog* const order[] = {title.mProfilePicker.get(), title.mResultDialog.get(),
                             title.mConfirmationDialog.get(), title.mChoosePlayerDialog.get(),
                             title.mQuitDialog.get()};
    for (Dialog* dialog : order) {
        // An assertion that stops the test, since the closing order means nothing if one of the
        // dialogs never opened.
        ASSERT_TRUE(dialog->isShowing);
    }
    for (std::size_t closed = 0; closed < std::size(order); ++closed) {
        scenario.backKey();
        for (std::size_t i = 0; i < std::size(order); ++i) {
            // Each press closes exactly one dialog. After the first press, closed is 0, so dialog
            // 0 must be hidden and dialogs 1 to 4 must still show.
            EXPECT_EQ(order[i]->isShowing, i > closed) << "after back key " << closed + 1 << ", dialog " << i;
        }
        // The dimmed background goes with the first dialog closed and stays off, even while others
        // are still marked as showing.
        EXPECT_FALSE(scenario.dimmed());
    }

    // Nothing open: the quit question, and the balance is saved.
    scenario.app().preferences().deleteKey(Constants::PREF_CURRENCY);
    // The key is removed from the file as well, so the 5000 found there afterwards can only have
    // been written by the back key.
    scenario.app().preferences().flush();
    scenario.backKey();
    EXPECT_TRUE(title.mQuitDialog->isShowing);
    EXPECT_TRUE(scenario.dimmed());
    EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY), "5000");
    EXPECT_FALSE(scenario.app().quitRequested());
}

// Each seat count gets a new scenario because choosing seats leaves the title scene. Offline play
// must reach the table although the probe address is a closed port.
TEST(TitleSceneTest, ChoosingSeatsAgainstTheComputerLoadsTheTableWithoutNetwork) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        TitleScenario scenario;
        scenario.tap("PlayComputerButton");
        EXPECT_TRUE(scenario.title().mChoosePlayerDialog->isShowing);
        EXPECT_TRUE(scenario.dimmed());
        EXPECT_TRUE(scenario.shared().IS_GUEST);
        EXPECT_EQ(scenario.shared().mGameMode, GameMode::OFFLINE);

        // tap() aims at where the object is at that moment, so the dialog gets 0.3 s to slide into
        // view before one of its buttons is tapped.
        scenario.app().runFor(0.3);
        const char* const buttons[] = {"twoPlayers", "threePlayers", "fourPlayers"};
        // The names start at two seats, hence the offset: players 2 picks index 0, "twoPlayers",
        // and players 4 picks index 2, "fourPlayers".
        scenario.tap(std::string("choosePlayersDialog/") + buttons[players - 2]);
        EXPECT_EQ(scenario.shared().mTotalPlayers, players);
        EXPECT_EQ(scenario.shared().mStartingLineup, players);
        EXPECT_EQ(scenario.activeScene(), TitleSceneScript::GAME_SCENE);
        EXPECT_FALSE(scenario.shared().isNetworkReachable());
    }
}

// Calls onPlayersChosen directly because without network the online button shows the info dialog
// and never opens the chooser. This checks the second guard, for a connection lost while the
// chooser is open.
TEST(TitleSceneTest, ChoosingSeatsForAnOnlineTableNeedsTheNetwork) {
    TitleScenario scenario;
    scenario.shared().mGameMode = GameMode::MULTIPLAYER;
    scenario.title().onPlayersChosen(3);
    // One frame gives a scene change the chance to take effect, so the check that the title is
    // still active is a real one.
    scenario.app().step();
    // The seat count is stored even though the table is not loaded.
    EXPECT_EQ(scenario.shared().mTotalPlayers, 3);
    EXPECT_EQ(scenario.activeScene(), scenes::TITLE_SCENE);
    EXPECT_TRUE(scenario.title().mResultDialog->isShowing);
    EXPECT_EQ(scenario.text("infoDialog/title"), scenes::NO_INTERNET_TITLE);
    EXPECT_TRUE(scenario.dimmed());

    scenario.app().runFor(0.3);
    scenario.tap("infoDialog/okButton");
    EXPECT_FALSE(scenario.title().mResultDialog->isShowing);
    EXPECT_FALSE(scenario.dimmed());
}

// Closing the chooser without a choice must clear the dimming and leave the title scene active.
TEST(TitleSceneTest, TheChooserClosesWithItsOwnButton) {
    TitleScenario scenario;
    scenario.tap("PlayComputerButton");
    scenario.app().runFor(0.3);
    scenario.tap("choosePlayersDialog/closeButton");
    EXPECT_FALSE(scenario.title().mChoosePlayerDialog->isShowing);
    EXPECT_FALSE(scenario.dimmed());
    EXPECT_EQ(scenario.activeScene(), scenes::TITLE_SCENE);
}

// No ad is announced in this test, so the button must stay hidden both as time passes and after a
// direct request for a video.
TEST(TitleSceneTest, TheRewardButtonStaysHiddenWithoutAnAdToWatch) {
    TitleScenario scenario;
    scenario.app().runFor(3.0);
    EXPECT_FALSE(scenario.find("RewardButton").activeSelf());
    EXPECT_FALSE(AdHelper::of(scenario.app()).rewardVideoReady());

    // Asking for a video anyway hears "none available" and keeps the button hidden.
    scenario.title().showReward();
    EXPECT_FALSE(scenario.find("RewardButton").activeSelf());
    EXPECT_EQ(scenario.title().mChips, 5000);
}

// Goes from the loaded event through the confirmation to the closed event, both events being
// emitted by hand so that no ad network is needed. A result of 1 pays and a result of 0 does not.
TEST(TitleSceneTest, AWatchedVideoPaysFiveHundredWithTheLowBalanceRule) {
    struct Case {
        std::string storedAtReward;
        int rewarded;
        std::int64_t paid;
    };
    // A stored 1200 becomes 1700. A stored 50 is under the limit of 80 and gets 5000 on top of the
    // reward: 50 + 500 + 5000 = 5550. Unlike the refill at a start, the old balance is kept in the
    // sum. Without a reward the menu keeps the 5000 it started with, whatever the store holds.
    const Case cases[] = {{"1200", 1, 1700}, {"50", 1, 5550}, {"79", 1, 5579}, {"1200", 0, 5000}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.storedAtReward + " rewarded " + std::to_string(entry.rewarded));
        TitleScenario scenario;
        AdHelper& ads = AdHelper::of(scenario.app());
        ads.onRewardAdLoadedEvent.emit(true);
        EXPECT_TRUE(scenario.find("RewardButton").activeSelf());

        scenario.tap("RewardButton");
        EXPECT_TRUE(scenario.title().mConfirmationDialog->isShowing);
        EXPECT_EQ(scenario.text("confirmDialog/title"), "REWARD COINS");
        EXPECT_EQ(scenario.text("confirmDialog/message"), "Watch the video to get 500 coins");
        scenario.app().runFor(0.3);
        scenario.tap("confirmDialog/okButton");
        EXPECT_FALSE(scenario.title().mConfirmationDialog->isShowing);
        EXPECT_FALSE(scenario.dimmed());
        // The button hides as soon as the video is accepted, before any result is known.
        EXPECT_FALSE(scenario.find("RewardButton").activeSelf());

        // Changed after the scene has read 5000, so the sums below come out right only if the
        // payment starts from the stored balance and not from mChips.
        scenario.app().preferences().setString(Constants::PREF_CURRENCY, entry.storedAtReward);
        ads.onRewardAdClosed.emit(entry.rewarded);
        EXPECT_EQ(scenario.title().mChips, entry.paid);
        EXPECT_EQ(scenario.text("CoinPanel/coins"), coins(entry.paid));
        if (entry.rewarded == 1) {
            EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY),
                      std::to_string(entry.paid));
            EXPECT_TRUE(scenario.find("HintToast").activeSelf());
            EXPECT_EQ(scenario.text("HintToast/text"), "You have been rewarded 500 coins");
            // The line's background is sized from the measured text.
            EXPECT_EQ(scenario.find("HintToast").size(),
                      scenario.app().textMetrics().measure("You have been rewarded 500 coins", 36.0f, false) +
                          Toast::MARGIN);
            scenario.steps(209); // 3 s and half a second more, less a frame
            EXPECT_TRUE(scenario.find("HintToast").activeSelf());
            scenario.steps(1);
            EXPECT_FALSE(scenario.find("HintToast").activeSelf());
        } else {
            EXPECT_FALSE(scenario.find("HintToast").activeSelf());
        }
    }
}

// Samples the icon's angle at chosen frames over one whole wiggle and into the next, at the
// turning points and halfway between them.
TEST(TitleSceneTest, TheVideoIconWigglesThroughItsAnglesAndStartsAgain) {
    TitleScenario scenario;
    AdHelper::of(scenario.app()).onRewardAdLoadedEvent.emit(true);
    engine::SceneObject& icon = scenario.find("RewardButton/videoIcon");
    // The frame counts are steps since the previous sample, not totals: 18, 9 and 9 reach frames
    // 18, 27 and 36, which are 0.30, 0.45 and 0.60 s.
    auto angleAfter = [&](int frames) {
        scenario.steps(frames);
        return icon.localEulerAngles().z;
    };
    // Frame counts from the start, 1/60 s each.
    EXPECT_NEAR(angleAfter(18), 0.0f, 1e-3);    // 0.30 s: the lead is over
    EXPECT_NEAR(angleAfter(9), -7.5f, 1e-3);    // 0.45 s: halfway to -15
    EXPECT_NEAR(angleAfter(9), -15.0f, 1e-3);   // 0.60 s
    EXPECT_NEAR(angleAfter(3), 0.0f, 1e-3);     // 0.65 s: halfway from -15 to 15
    EXPECT_NEAR(angleAfter(3), 15.0f, 1e-3);    // 0.70 s
    EXPECT_NEAR(angleAfter(9), 0.0f, 1e-3);     // 0.85 s: halfway from -10 to 10
    EXPECT_NEAR(angleAfter(33), 0.0f, 1e-3);    // 1.40 s: back at rest
    EXPECT_NEAR(angleAfter(51), 0.0f, 1e-3);    // 2.25 s: pausing
    // Frame 153 shows the same angle as frame 27. The 126 frames between them are 2.1 s, the time
    // after which the wiggle repeats.
    EXPECT_NEAR(angleAfter(18), -7.5f, 1e-3);   // 2.55 s: the next wiggle, on the beat
    EXPECT_TRUE(scenario.title().wiggling());
}

TEST(TitleSceneTest, YesQuitsAfterAMomentAndNoStays) {
    TitleScenario scenario;
    scenario.backKey();
    scenario.app().runFor(0.3);
    scenario.tap("quitDialog/noButton");
    EXPECT_FALSE(scenario.title().mQuitDialog->isShowing);
    scenario.steps(14);
    EXPECT_TRUE(scenario.dimmed());
    scenario.steps(1); // 0.25 s
    EXPECT_FALSE(scenario.dimmed());
    // Two more seconds, well past the delay of a Yes, show that No left no quit pending.
    scenario.app().runFor(2.0);
    EXPECT_FALSE(scenario.app().hasQuit());

    scenario.backKey();
    scenario.app().runFor(0.3);
    scenario.tap("quitDialog/yesButton");
    EXPECT_FALSE(scenario.title().mQuitDialog->isShowing);
    scenario.steps(17);
    EXPECT_FALSE(scenario.app().quitRequested());
    scenario.steps(1); // 0.3 s
    EXPECT_TRUE(scenario.app().hasQuit());
}

// With an interstitial loaded and due, the back key first shows the loading dialog, then the ad,
// and asks to quit once the ad has closed.
TEST(TitleSceneTest, ADueInterstitialComesBeforeTheQuitQuestion) {
    TitleScenario scenario;
    AdHelper& ads = AdHelper::of(scenario.app());
    auto owned = std::make_unique<testing::ScriptedAdNetwork>();
    // Taken before the pointer is moved into the ad helper. The move hands over ownership but
    // leaves the network object in place, so the test can go on steering it through this
    // reference.
    testing::ScriptedAdNetwork& network = *owned;
    ads.StartAdManager(AdsConfig{}, std::move(owned), nullptr);
    network.answer(placement::INTERSTITIAL, true);
    scenario.app().runFor(61.0); // the first interstitial may come a minute after start
    const auto shown = [&network] { return network.showsOf(placement::INTERSTITIAL); };

    scenario.backKey();
    EXPECT_TRUE(scenario.find("ProgressDialog").activeSelf());
    EXPECT_EQ(scenario.text("ProgressDialog/msg"), "Loading Ad...");
    EXPECT_FALSE(scenario.title().mQuitDialog->isShowing);
    scenario.backKey(); // a second press while it loads changes nothing
    scenario.app().runFor(1.0);
    // One ad was shown although the back key was pressed twice.
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(scenario.title().mQuitDialog->isShowing);

    network.close(placement::INTERSTITIAL, true);
    EXPECT_FALSE(scenario.find("ProgressDialog").activeSelf());
    EXPECT_TRUE(scenario.title().mQuitDialog->isShowing);
    EXPECT_TRUE(scenario.dimmed());

    // The next one is not due for 90 s: the back key asks at once.
    scenario.backKey();
    // The press before this one closed the open question. This one asks again, and the count of
    // shown ads stays at 1.
    scenario.backKey();
    EXPECT_TRUE(scenario.title().mQuitDialog->isShowing);
    EXPECT_EQ(shown(), 1);
}

// The same loaded ad is offered at two launch counts, and whether it shows must depend on the
// count alone.
TEST(TitleSceneTest, ALoadedLaunchAdShowsOnlyOnItsLaunches) {
    for (const int counter : {3, 4}) {
        SCOPED_TRACE(counter);
        TitleScenario scenario(
            [counter](engine::Preferences& store) { store.setInt(Constants::APP_OPEN_AD, counter); });
        AdHelper& ads = AdHelper::of(scenario.app());
        auto owned = std::make_unique<testing::ScriptedAdNetwork>();
        testing::ScriptedAdNetwork& network = *owned;
        ads.StartAdManager(AdsConfig{}, std::move(owned), nullptr);
        network.answer(placement::APP_OPEN, true);
        // Worked out from the configured frequency, so the expectation follows that setting. It
        // uses the counter as it was seeded, not the value one higher that the start has written
        // since.
        const bool due = counter % ads.adsConfig.interstitialLaunchFrequncy == 0;
        EXPECT_EQ(scenario.find("ProgressDialog").activeSelf(), due);
        scenario.app().runFor(1.0);
        // The loading dialog is gone after a second in both cases, whether or not an ad was due.
        EXPECT_FALSE(scenario.find("ProgressDialog").activeSelf());
        EXPECT_EQ(ads.showedInterstitialAdOnlaunch, due);
    }
}

} // namespace
} // namespace velmora
