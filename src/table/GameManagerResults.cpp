// The end of a game and the next one: the chips flying to the winner, the result screen,
// the local balance saved, a game ended in favour of one seat, the table torn down and
// dealt again, the table's own countdown and the progress panel.
#include "table/GameManager.h"
#include "table/TableTexts.h"

#include "ads/AdHelper.h"
#include "engine/App.h"
#include "engine/CanvasGroup.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "profile/Chips.h"
#include "table/CardView.h"
#include "table/SceneSwitches.h"
#include "table/TraceWriter.h"
#include "ui/ResultScreen.h"

namespace velmora {

namespace {


// Skips an object that is gone or already waiting to be destroyed. resetAndDestroyAll relies on
// this, because it reaches the same card through a hand, a place on the table and the shoe index.
void destroyCard(Card* card) {
    engine::SceneObject* object = objectOf(card);
    if (object != nullptr && !object->isDestroyPending()) {
        object->destroy();
    }
}

// Takes only direct children that carry a CardHolder, so other things placed under the deck, the
// pile or the joker place survive from game to game.
void destroyCardsUnder(const engine::ObjectHandle& handle) {
    engine::SceneObject* parent = handle.get();
    if (parent == nullptr) {
        return;
    }
    for (const auto& child : parent->children()) {
        if (child->getComponent<CardHolder>() != nullptr && !child->isDestroyPending()) {
            child->destroy();
        }
    }
}

} // namespace

// The results run once per game. animateWinnings sets animated, and it stays true until
// createNewGame or resetUIForNextGame clears it, so a further call after the flight has begun
// returns here.
void GameManager::announceResults() {
    if (animated) {
        return;
    }
    hideDeckAndDiscardBG();
    stopAllTimers();
    mResultsAnnounced.emit();
    // The handle is kept so that resetAndDestroyAll can stop the flight when the table is torn
    // down before the result screen is up.
    mResultsRoutine = startRoutine(animateWinnings());
}

// Waits three seconds, sends the coins off for two, then waits three more before declareResults.
// The coins have therefore landed about a second before the results come, roughly six seconds
// after the start.
engine::Routine GameManager::animateWinnings() {
    animated = true;
    co_await engine::wait(3.0);
    // Read after the wait, so a winner set during those three seconds is still the one the coins
    // fly to.
    const int winnerId = context().mRoundWinner;
    TablePlayer* winner = getPlayer(winnerId);
    engine::SceneObject* winnerPanel = winner == nullptr ? nullptr : winner->mProfile.get();
    for (const auto& player : mPlayers) {
        engine::SceneObject* panel = player->mProfile.get();
        // Coins leave only from a seat that did not win and has points to pay. Everything checked
        // here affects the animation alone: declareResults still runs when no coins fly.
        if (player->mID == winnerId || roundPoints(player->mID) <= 0 || panel == nullptr ||
            winnerPanel == nullptr || panel->parent() == nullptr || !mCoinAnimationTemplate) {
            continue;
        }
        engine::SceneObject& coins = mCoinAnimationTemplate(*panel->parent());
        coins.setPosition(panel->position() + engine::Vector3{50.0f, 0.0f, 0.0f});
        coins.setActive(true);
        coins.setLocalScale({1.0f, 1.0f, 1.0f});
        if (engine::SceneObject* text = coins.find("coins")) {
            if (auto* label = text->getComponent<engine::TextLabel>()) {
                label->mText = std::to_string(roundPoints(player->mID));
            }
        }
        coins.setAsLastSibling();
        // The tween's callback holds a handle and not the reference, as the coins may have been
        // destroyed by other means before the two seconds are over.
        engine::ObjectHandle handle(&coins);
        app().tweens()
            .move(coins, winnerPanel->position() + engine::Vector3{50.0f, 0.0f, 0.0f}, 2.0)
            .onComplete([handle] {
                if (engine::SceneObject* done = handle.get()) {
                    done->destroy();
                }
            });
        // A delay of 0.8 and a length of 1.2 end the growth at 2.0 seconds, together with the
        // move.
        app().tweens().scale(coins, {1.2f, 1.2f, 1.2f}, 1.2).delay(0.8);
    }
    co_await engine::wait(3.0);
    declareResults();
}

// Turns the finished game into result data: sums the winnings, gives every seat at least one group
// to show, then fills the screen. A screen that is already showing is left alone, so the sums and
// the credit are not made a second time.
void GameManager::declareResults() {
    ResultScreen* screen = mResultScreen.get();
    if (screen != nullptr && screen->isShowing) {
        return;
    }
    hidePlayers();
    // The panel is see-through: a hint still fading out (such as the points just lost,
    // which the rows show anyway) would read through it.
    hideHint();
    mResultsDeclared = true;
    GameContext& shared = context();
    shared.mRoundWinnings = 0;
    resetTable();
    TraceWriter::Fields points = TraceWriter::Fields::object();
    for (const auto& player : mPlayers) {
        // The winner takes the points of all other seats: losers with 20 and 35 points make
        // winnings of 55. The sum starts from zero above, or the previous game's winnings would be
        // counted in.
        if (player->mID != shared.mRoundWinner) {
            shared.mRoundWinnings += roundPoints(player->mID);
            points[std::to_string(player->mID)] = roundPoints(player->mID);
        }
        // A seat that never grouped its cards has no groups, so getUnmeldedCards returns its whole
        // hand as one. This has to happen before resultSeats copies the groups for the screen.
        if (player->mPlayerMelds.empty()) {
            player->mPlayerMelds.push_back(getUnmeldedCards(*player));
        }
    }
    if (mTrace != nullptr) {
        TraceWriter::Fields fields = TraceWriter::Fields::object();
        fields["winner"] = shared.mRoundWinner;
        fields["winnings"] = shared.mRoundWinnings;
        fields["points"] = points;
        mTrace->write("results", fields);
    }
    if (screen != nullptr) {
        screen->setPlayers(resultSeats());
        screen->prepareTable(shared.mGameMode);
    } else if (TablePlayer* local = getLocalPlayer(); local != nullptr && local->mID == shared.mRoundWinner) {
        // Without a result screen the table credits the winner itself.
        local->mChips = addChips(local->mChips, shared.mRoundWinnings);
        setChips();
    }
    if (shared.mGameMode == GameMode::MULTIPLAYER || shared.mGameMode == GameMode::FAKE_MULTIPLAYER) {
        hideAds();
    }
    onOnlineResults();
}

// Ends the game in favour of one seat after a pause; emergencyDeclaration records the winner and
// starts the results.
engine::Routine GameManager::declareWinner(int playerID, double delay) {
    co_await engine::wait(delay);
    emergencyDeclaration(playerID);
}

// Takes a picture of each seat in the order of mPlayers. The groups refer to cards through
// pointers to those on the table, so they must not be used once resetAndDestroyAll has destroyed
// these.
std::vector<ResultSeat> GameManager::resultSeats() const {
    std::vector<ResultSeat> seats;
    seats.reserve(mPlayers.size());
    for (const auto& player : mPlayers) {
        ResultSeat seat;
        seat.mID = player->mID;
        seat.mName = player->mName;
        seat.mPicture = player->mPicSprite;
        seat.mIsLocal = player->mNetPlayer.mIsLocal;
        seat.mDropped = hasLeft(player->mID);
        seat.mRoundPoints = roundPoints(player->mID);
        seat.mChips = player->mChips;
        seat.mPlayerMelds = player->mPlayerMelds;
        seats.push_back(std::move(seat));
    }
    return seats;
}

// Changes no balance itself: callers adjust the local seat's mChips first and then call this to
// have it saved.
void GameManager::setChips() {
    savePlayerPreferences();
}

// Takes the new balance as a whole, not a difference to add.
void GameManager::saveLocalChips(std::int64_t balance) {
    if (TablePlayer* local = getLocalPlayer()) {
        local->mChips = balance;
    }
    setChips();
}

// Brings mTotalPlayers back to the starting lineup, whatever it became during the game, and
// forgets who declared first.
void GameManager::resetDeclarationState() {
    GameContext& shared = context();
    mFirstDeclared = -1;
    mAIShowCorrect = true;
    mYourShowCorrect = true;
    shared.mTotalPlayers = shared.mStartingLineup;
}

// Brings back the deck, pile and joker place that setShowModeForPlayer or resetTable may have
// hidden. Sort and Group stay off, since there is no hand to use them on yet.
void GameManager::showTableForNextGame() {
    createDeck();
    for (const engine::ObjectHandle* handle : {&mDeckBG, &mDeck, &mDiscardArea, &mJokerTarget}) {
        setActive(*handle, true);
    }
    setActive(mSortBtn, false);
    setActive(mGroupBtn, false);
    hideHint();
}

// Tears down the old table, then deals offline or goes back to matchmaking. The teardown must
// precede mPlayers.clear(), because it finds the hands and resets the seats through mPlayers.
void GameManager::startNextGame() {
    hideProgress();
    GameContext& shared = context();
    shared.mRoundWinnings = 0;
    resetAndDestroyAll();
    hideTurnHint();
    showTableForNextGame();
    resetDeclarationState();
    mPlayers.clear();
    mGameBegun = false;
    hidePlayers();
    setActive(mLocalPlayerProfile, false);
    // Without a network even an online game goes on as an offline one, dealt on this device.
    if (!shared.isNetworkReachable()) {
        shared.mGameMode = GameMode::OFFLINE;
    }
    createPlayers();
    if (shared.mGameMode != GameMode::MULTIPLAYER && shared.mGameMode != GameMode::PRIVATE_TABLE &&
        shared.mGameMode != GameMode::FAKE_MULTIPLAYER) {
        shared.mGameMode = GameMode::OFFLINE;
    }
    if (shared.mGameMode == GameMode::OFFLINE) {
        // The order is kept in mShoeOrder as well as given to the deck: restoreTable compares it
        // with a received table to tell whether both are of the same game.
        mShoeOrder = getShuffledCardIndices();
        mCardsDeck->updateDeck(mShoeOrder);
        onDeal();
    } else if ((shared.mGameMode == GameMode::MULTIPLAYER || shared.mGameMode == GameMode::FAKE_MULTIPLAYER) &&
               mNetMgr != nullptr) {
        // Back to matchmaking, with new profiles for computer seats.
        shared.mGameMode = GameMode::MULTIPLAYER;
        fetchFakePlayers();
        startNextOnlineTable();
    }
}

void GameManager::createNewGame() {
    hideResultScreen();
    const GameMode mode = gameMode();
    if (mode == GameMode::MULTIPLAYER || mode == GameMode::FAKE_MULTIPLAYER) {
        showAds();
    }
    mIsLaunchGame = 1;
    // Without this the next game's announceResults would return at once and its results would
    // never show.
    animated = false;
    createPlatformSpecificNewGame();
}

// Saves while the local seat still exists, since startNextGame clears mPlayers.
void GameManager::createPlatformSpecificNewGame() {
    savePlayerPreferences();
    startNextGameAfterInterstitial();
}

void GameManager::startNextGameAfterInterstitial() {
    if (!AdHelper::of(app()).goodTimeToShowInterstitial()) {
        startNextGame();
        return;
    }
    // The next game starts when the interstitial closes (onInterstitialClosed).
    showProgress(LOADING_AD, false);
    // showInterstitialAd asks again whether the time is right, as that may have changed during the
    // delay.
    invoke("showInterstitialAd", [this] { showInterstitialAd(); }, AD_DELAY);
}

void GameManager::startCountdown() {
    mCountdown = COUNT_DOWN;
    startRoutine(showCountdown());
}

// Counts in whole seconds: from 3 the banner reads 3, 2, 1, and the new game is made after the
// third second, so 0 is never shown.
engine::Routine GameManager::showCountdown() {
    while (mCountdown > 0) {
        // Done anew each second, because a hint fading out on the same banner may have hidden it
        // or lowered its opacity.
        if (engine::SceneObject* banner = mHintToast.get()) {
            banner->setActive(true);
            if (auto* group = banner->getComponent<engine::CanvasGroup>()) {
                group->mOpacity = 1.0f;
            }
        }
        setBannerText(mHintToast, std::string(TableTexts::NEW_GAME_COUNTDOWN) + std::to_string(mCountdown));
        co_await engine::wait(1.0);
        --mCountdown;
    }
    hideHint();
    createNewGame();
}

// Only hides controls and group bars. Cards, groups and seats stay as they are, because
// declareResults reads them right after this call.
void GameManager::resetTable() {
    for (const engine::ObjectHandle* handle :
         {&mDeckBG, &mSortBtn, &mGroupBtn, &mShowBtn, &mDeclareBtn}) {
        setActive(*handle, false);
    }
    for (const engine::ObjectHandle& bar : mGroupImgs) {
        setActive(bar, false);
    }
}

// Stops what is running, destroys the card objects, and only then empties the seats and the
// session. The seats themselves remain in mPlayers, which restoreTable counts on when it fills
// them again.
void GameManager::resetAndDestroyAll() {
    // A deal or a results flight still under way belongs to the game torn down here.
    mDealRoutine.stop();
    mResultsRoutine.stop();
    mDealInFlight = false;
    for (const auto& player : mPlayers) {
        for (Card* card : player->mCards) {
            destroyCard(card);
        }
        for (Card* card : player->mGroupedCards) {
            destroyCard(card);
        }
    }
    for (const engine::ObjectHandle& bar : mGroupImgs) {
        if (engine::SceneObject* object = bar.get(); object != nullptr && !object->isDestroyPending()) {
            object->destroy();
        }
    }
    mGroupImgs.clear();
    destroyCardsUnder(mJokerTarget);
    destroyCardsUnder(mDiscardArea);
    destroyCardsUnder(mDeck);
    destroyCard(mClosingCardObject);
    // Wherever the rest are (carried, gathered in a rebuilt stock): every card of the game.
    for (int index = 0; index < SHOE_SIZE; ++index) {
        destroyCard(cardObject(CardId{index}));
    }
    // Comes after the loops above, which find cards through the hands that reset() is about to
    // give up.
    for (const auto& player : mPlayers) {
        player->reset();
    }
    // These would otherwise point at cards destroyed above; layOutRestoredTable, for one, tests
    // mJokerCard for null before reading its face value.
    mJokerCard = nullptr;
    mJokers.mJokerCard = nullptr;
    mClosingCardObject = nullptr;
    mSelectedCards.clear();
    mTurnTimedOut = false;
    // The game is torn down: the table holds none until the next deal, and a connection
    // that fails from here on fails the next table, not the results of this one.
    mResultsDeclared = false;
    // From here the old model is gone. Whoever needs something from it must read it before the
    // teardown, as restoreTable does with the local seat's declaration.
    mSession.clear();
}

// Clears the table as startNextGame does but keeps the seats and deals nothing. It also resets the
// rematch count and animated, which startNextGame leaves alone.
void GameManager::resetUIForNextGame() {
    context().mRoundWinnings = 0;
    resetAndDestroyAll();
    hideTurnHint();
    showTableForNextGame();
    resetDeclarationState();
    mNoOfRematchAccepted = 0;
    animated = false;
    mGameBegun = false;
    hidePlayers();
    setActive(mLocalPlayerProfile, false);
}

// Offline, resetUIForNextGame has to run first, because startNextGame does not clear animated and
// the rematch would end without results.
void GameManager::startRematch() {
    if (gameMode() != GameMode::OFFLINE) {
        startRoomRematch();
        return;
    }
    resetUIForNextGame();
    startNextGame();
}

// Unlike startNextGameAfterInterstitial, does nothing at all when no ad is due, so no next game
// follows from the call.
void GameManager::showInterstitial() {
    if (!AdHelper::of(app()).goodTimeToShowInterstitial()) {
        return;
    }
    if (ResultScreen* screen = mResultScreen.get(); screen != nullptr && screen->isShowing) {
        screen->hide();
    }
    showProgress(LOADING_AD, false);
    invoke("showInterstitialAd", [this] { showInterstitialAd(); }, AD_DELAY);
}

// When an ad is shown, the flow goes on only from onInterstitialClosed, with
// mWaitingForInterstitial set until then.
void GameManager::showInterstitialAd() {
    AdHelper& ads = AdHelper::of(app());
    const bool shown = ads.goodTimeToShowInterstitial() && ads.ShowInterstitial(false);
    hideProgress();
    mWaitingForInterstitial = shown;
    if (!shown) {
        // The game never waits on an ad: without one the flow goes on as after it.
        onInterstitialClosed();
    }
}

// The one way on after an ad, shown or not: to the title scene when the person is quitting,
// otherwise to the next game a second later.
void GameManager::onInterstitialClosed() {
    if (!mQuittingGame) {
        invoke("startNextGame", [this] { startNextGame(); }, 1.0);
        return;
    }
    resetAndDestroyAll();
    loadTitleScene();
}

void GameManager::showAds() { AdHelper::of(app()).ShowBanner(); }

void GameManager::hideAds() { AdHelper::of(app()).HideBanner(); }

void GameManager::hideResultScreen() {
    if (ResultScreen* screen = mResultScreen.get(); screen != nullptr && screen->isShowing) {
        screen->hide();
    }
}

void GameManager::showProgress(const std::string& msg, bool showQuit) {
    setActive(mDialogBG, false);
    engine::SceneObject* panel = mProgressDlg.get();
    if (panel == nullptr) {
        return;
    }
    if (engine::SceneObject* text = panel->find("msg")) {
        if (auto* label = text->getComponent<engine::TextLabel>()) {
            label->mText = msg;
        }
    }
    if (engine::SceneObject* spinner = mProgressBar.get()) {
        // The spin never ends by itself, so a second showProgress without this would add another
        // endless turn to the same spinner.
        app().tweens().cancel(*spinner);
        app().tweens()
            .rotateLocal(*spinner, {0.0f, 0.0f, -360.0f}, 2.5)
            .relative()
            .loops(engine::kEndless);
    }
    if (engine::SceneObject* roomCode = panel->find(PROGRESS_ROOM_CODE)) {
        roomCode->setActive(false); // only waitForFriends shows it
    }
    panel->setActive(true);
    setActive(mProgressQuitBtn, showQuit);
}

// The endless turn is cancelled as well as the panel hidden; hiding alone would leave the tween
// running.
void GameManager::hideProgress() {
    if (engine::SceneObject* spinner = mProgressBar.get()) {
        app().tweens().cancel(*spinner);
    }
    setActive(mProgressDlg, false);
}

} // namespace velmora
