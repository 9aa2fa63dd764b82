/*
 * Shows the end of a game and leads on to the next one. setPlayers credits a local winner, builds
 * one row per seat and borrows the table's card objects for the declared melds; hide undoes this
 * by handing the cards back and destroying the rows. prepareTable picks the buttons or the
 * countdown for the game mode, and a countdown that runs out goes through StartNewGame, which
 * closes the screen before it asks the table to go on. isShowing guards both the credit and the
 * clean-up against running twice.
 */
#include "ui/ResultScreen.h"

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "profile/Chips.h"
#include "profile/GameContext.h"
#include "core/GameMode.h"
#include "ui/ResultRows.h"

namespace velmora {

namespace {

void setActive(const engine::ObjectHandle& handle, bool active) {
    if (engine::SceneObject* object = handle.get()) {
        object->setActive(active);
    }
}

// Null when either the child or its label is missing, so the callers skip that part of the row.
engine::TextLabel* labelAt(engine::SceneObject& row, std::string_view path) {
    engine::SceneObject* found = row.find(path);
    return found != nullptr ? found->getComponent<engine::TextLabel>() : nullptr;
}

} // namespace

// The lookup is repeated on each call until a link is found, and again once the held one is gone.
TableLink* ResultScreen::table() {
    if (!mGameComp) {
        mGameComp.findOn(object());
    }
    return mGameComp.get();
}

// The argument must not be mPlayers itself, which is emptied before the seats are read.
void ResultScreen::setPlayers(const std::vector<ResultSeat>& players) {
    if (isShowing) {
        // The table never opens it twice; crediting the winner again would be worse.
        app().log().warn("result screen is already open");
        return;
    }
    TableLink* link = table();
    GameContext& context = app().context<GameContext>();

    setActive(mResultScreen, true);
    if (link != nullptr) {
        link->hideAds();
    }
    // Set before the check for a view and prefab below: even a screen without rows counts as open,
    // so a second call cannot credit the chips again and hide still brings the ads back.
    isShowing = true;
    mPlayers.clear();
    mPlayerRows.clear();

    const ResultSeat* local = findLocalSeat(players);
    // Without a local seat the id falls back to NO_SEAT and no chips are credited.
    const SeatId localId = local != nullptr ? local->mID : NO_SEAT;
    // The only place where the winner's chips are credited.
    if (local != nullptr && local->mID == context.mRoundWinner && link != nullptr) {
        link->saveLocalChips(addChips(local->mChips, context.mRoundWinnings));
    }

    // Ordering also drops repeated seat ids, so the loop below makes one row per id.
    mPlayers = resultOrder(players, context.mRoundWinner);
    engine::SceneObject* view = mPlayersView.get();
    if (view == nullptr || !mRowPrefab) {
        app().log().warn("result screen has no rows to fill");
        return;
    }
    for (const ResultSeat& seat : mPlayers) {
        engine::SceneObject& row = mRowPrefab(*view);
        fillRow(row, seat, seat.mID == localId, seat.mID == context.mRoundWinner);
        row.setActive(true);
        setCards(seat, row);
        mPlayerRows.emplace_back(row);
    }
}

void ResultScreen::fillRow(engine::SceneObject& row, const ResultSeat& seat, bool isLocal,
                           bool isWinner) {
    if (engine::TextLabel* name = labelAt(row, "localPlayer/namebg/name")) {
        name->mText = resultName(seat, isLocal);
    }
    if (engine::SceneObject* picture = row.find("localPlayer/profileMask/profile")) {
        if (engine::Image* image = picture->getComponent<engine::Image>()) {
            image->mSprite = seat.mPicture;
        }
    }
    if (engine::TextLabel* points = labelAt(row, "points")) {
        points->mText = std::to_string(seat.mID);
    }
    if (engine::TextLabel* chips = labelAt(row, "chipsInfo/chips")) {
        const ChipsLine line = chipsLine(seat, isWinner, app().context<GameContext>().mRoundWinnings);
        chips->mText = line.mText;
        chips->mColor = line.mColor;
    }
    if (engine::SceneObject* winnerBackground = row.find("winnerBg")) {
        winnerBackground->setActive(isWinner);
    }
    if (engine::SceneObject* winnerPlate = row.find("chipsInfo/winnerPlate")) {
        winnerPlate->setActive(isWinner);
    }
}

void ResultScreen::setCards(const ResultSeat& player, engine::SceneObject& row) {
    engine::SceneObject* target = row.find("cardsTarget");
    TableLink* link = table();
    if (target == nullptr || link == nullptr) {
        app().log().warn("result row of seat {} cannot show its cards", player.mID);
        return;
    }
    GameContext& context = app().context<GameContext>();
    const Card* joker = link->jokerCard();
    // One position per entry in the melds, in the same order as the nested loops below, which is
    // what lets a single running index pair them.
    const std::vector<engine::Vector3> positions = resultCardPositions(player.mPlayerMelds);

    context.mCardsSelectable = true;
    std::size_t index = 0;
    for (const Meld& meld : player.mPlayerMelds) {
        for (Card* card : meld.mCards) {
            // The index moves on even when the card turns out to have no object. Its place stays
            // empty and the cards after it keep their own positions.
            const engine::Vector3 position = positions[index++];
            engine::SceneObject* cardObject = card != nullptr ? link->cardObject(*card) : nullptr;
            if (cardObject == nullptr) {
                app().log().warn("seat {} declared a card without an object", player.mID);
                continue;
            }
            app().tweens().cancel(*cardObject); // a card still flying would leave its row
            cardObject->setParent(target, false);
            // Scale, rotation and position are all overwritten, so nothing of the card's pose on
            // the table carries over into the row.
            cardObject->setLocalScale({RESULT_CARD_SCALE, RESULT_CARD_SCALE, RESULT_CARD_SCALE});
            cardObject->setLocalEulerAngles({});
            cardObject->setLocalPosition(position);
            cardObject->setActive(true);
            link->turnFaceUp(*cardObject);
            link->settleCard(*card);
            if (engine::SceneObject* tint = cardObject->find("cardFace/colorTint")) {
                tint->setActive(false);
            }
            // Matched by face value alone, so every shown card with the joker's face value gets
            // the mark, not just the joker card itself.
            if (joker != nullptr && card->mFaceValue == joker->mFaceValue) {
                if (engine::SceneObject* mark = cardObject->find("cardFace/jokerIcon")) {
                    mark->setActive(true);
                }
            }
            // Recorded so that returnCards can take the card out of the row before the row is
            // destroyed.
            mShownCards.emplace_back(*cardObject);
        }
    }
    context.mCardsSelectable = false;
}

// Offline and private tables break out to the shared end, which stops a countdown and hides its
// line. The online modes start a countdown and return before that end, and an unknown mode returns
// with buttons and countdown as they were.
void ResultScreen::prepareTable(GameMode gameType) {
    switch (gameType) {
    case GameMode::OFFLINE:
        setActive(mRematchButton, false);
        setActive(mPlayAgainBtn, true);
        break;
    case GameMode::PRIVATE_TABLE:
        setActive(mRematchButton, true);
        setActive(mPlayAgainBtn, false);
        break;
    case GameMode::MULTIPLAYER:
    case GameMode::FAKE_MULTIPLAYER:
        setActive(mRematchButton, false);
        setActive(mPlayAgainBtn, false);
        mCountDown = COUNTDOWN_SECONDS;
        if (engine::TextLabel* line = mNewGameText.get()) {
            line->mText = timerText + std::to_string(mCountDown);
            line->object().setActive(true);
        }
        // The stop flag may still be set from an earlier stopCountdown and would end the new
        // routine at its first tick. The old routine is stopped before the new one starts, because
        // both would count down the same mCountDown.
        mStopCountdown = false;
        mCountdownRoutine.stop();
        mCountdownRoutine = startRoutine(countdown());
        return;
    default:
        app().log().warn("result screen: unknown game mode {}", static_cast<int>(gameType));
        return;
    }
    // A countdown line left from an online game has no meaning here.
    mCountdownRoutine.stop();
    if (engine::TextLabel* line = mNewGameText.get()) {
        line->object().setActive(false);
    }
}

// Ticks once a second. The stop flag is read only after a wait, so after stopCountdown the routine
// can still count as running for up to a second, but it changes neither the number nor the text.
engine::Routine ResultScreen::countdown() {
    while (true) {
        co_await engine::wait(1.0);
        if (mStopCountdown) {
            co_return;
        }
        // Compares the value before the decrement. From 20, the first tick shows 19, the
        // nineteenth shows 1, and the twentieth finds 1 and starts the game, so the line never
        // reads 0.
        const int before = mCountDown--;
        if (before == 1) {
            StartNewGame();
            co_return;
        }
        if (engine::TextLabel* line = mNewGameText.get()) {
            line->mText = timerText + std::to_string(mCountDown);
        }
    }
}

void ResultScreen::StartNewGame() {
    // Closing comes first so that the cards are out of the rows and back under the panel before
    // the table sets up the next game. It happens even when no table is found.
    hide();
    TableLink* link = table();
    if (link == nullptr) {
        app().log().warn("result screen: no table to start the next game");
        return;
    }
    // Uses the mode held in the game context, not the one last given to prepareTable.
    switch (app().context<GameContext>().mGameMode) {
    case GameMode::OFFLINE:
        link->resetUIForNextGame();
        link->startNextGameAfterInterstitial();
        break;
    case GameMode::MULTIPLAYER:
    case GameMode::PRIVATE_TABLE:
        // The master client starts the rematch for everyone; the others wait for it.
        if (link->isMasterClient()) {
            link->startRematch();
        }
        break;
    // Here the rematch starts without asking who the master client is.
    case GameMode::FAKE_MULTIPLAYER:
        link->startRematch();
        break;
    default:
        app().log().warn("result screen: unknown game mode");
        break;
    }
}

void ResultScreen::hide() {
    // A countdown must not start a game after the screen was closed some other way.
    mCountdownRoutine.stop();
    // The clean-up runs once per opening, so a repeated hide does not touch the ads or the cards
    // again. The countdown is stopped outside this check because prepareTable can start one
    // without the screen being open.
    if (isShowing) {
        for (const engine::ObjectHandle& row : mPlayerRows) {
            setActive(row, false);
        }
        engine::SceneObject* panel = mResultScreen.get();
        if (panel != nullptr && panel->activeSelf()) {
            panel->setActive(false);
        }
        if (TableLink* link = table()) {
            link->showAds();
        }
        // Must come before the rows are destroyed: the cards are children of the rows at this
        // point and would go with them, although the table still owns them.
        returnCards();
        for (const engine::ObjectHandle& row : mPlayerRows) {
            if (engine::SceneObject* object = row.get()) {
                object->destroy();
            }
        }
        mPlayerRows.clear();
    }
    isShowing = false;
}

void ResultScreen::returnCards() {
    // The rows go, the cards stay for the table to clear: park them, hidden, under the panel.
    for (const engine::ObjectHandle& handle : mShownCards) {
        // A card whose object is already gone is skipped; the list is emptied either way, so the
        // next opening starts without old handles.
        if (engine::SceneObject* card = handle.get()) {
            card->setParent(mResultScreen.get(), false);
            card->setActive(false);
        }
    }
    mShownCards.clear();
}

} // namespace velmora
