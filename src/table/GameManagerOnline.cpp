// Online tables: start-up in MULTIPLAYER, seating from the room's players, the profile
// exchange, the checks a move from another client must pass before it is applied, the
// moves and declarations made elsewhere, departures and pauses, and the local moves told
// to the other clients once the table model accepted them.
#include "table/GameManager.h"
#include "table/OnlineSync.h"
#include "table/TableTexts.h"

#include "cards/CardId.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "net/BackgroundTimeouts.h"
#include "net/NetManager.h"
#include "net/OnlineSeating.h"
#include "profile/Chips.h"
#include "table/SceneSwitches.h"
#include "table/Timer.h"
#include "table/TraceWriter.h"
#include "table/WireForms.h"
#include "table/WrongShowOutcome.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"
#include "ui/TitleSceneScript.h"

#include <algorithm>

namespace velmora {

namespace {

// Marks a seat whose identity this device made up (a computer seat); local copy only.
constexpr const char* COMPUTER_SEAT_PROPERTY = "computerSeat";
// The leaving reason of a seat whose wrong first show ends its part in the game.
constexpr const char* REASON_WRONG_SHOW = "wrongshow";

// Looks the card up by its id and returns the pointer from the seat's own hand, so melds built
// from wire data refer to the table's card objects and not to copies. Null means that the seat
// does not hold the card.
Card* heldCard(TablePlayer& player, CardId id) {
    for (Card* card : player.mCards) {
        if (cardIdOf(*card) == id) {
            return card;
        }
    }
    return nullptr;
}

} // namespace

// Goes by the property that updateJoinedPlayers gives to made-up seats, not by mIsAI. That flag is
// also set on a person's seat while they are paused or after they have left, and such a seat is
// still not a computer seat here.
bool GameManager::isComputerSeat(const TablePlayer& player) {
    return player.mNetPlayer.mProperties.contains(COMPUTER_SEAT_PROPERTY);
}

bool GameManager::onlineTable() const {
    return mNetMgr != nullptr && isNetworked(gameMode());
}

bool GameManager::localSeatPlayedElsewhere() const {
    const TablePlayer* local = getLocalPlayer();
    return local != nullptr && local->mIsAI && onlineTable();
}

// A table that is not online counts as its own master client, so code guarded by this check also
// runs there.
bool GameManager::isMasterClient() const {
    return mNetMgr == nullptr || !onlineTable() || mNetMgr->isMasterClient();
}

// ---- Start-up and seating ----------------------------------------------------------------

void GameManager::startOnline() {
    // These seats are placeholders for the time of waiting. updateJoinedPlayers clears mPlayers
    // and builds the real seats once the room's players are known.
    createPlayers();
    if (!mPlayers.empty()) {
        mPlayers.front()->mName = playerNames[0];
    }
    hidePlayers();
    showProgress(TableTexts::WAITING_FOR_PLAYERS, true);
    createDeck();
    network().initNetwork(false);
}

NetManager& GameManager::network() {
    NetManager* net = object().getComponent<NetManager>();
    if (net == nullptr) {
        net = &object().addComponent<NetManager>();
    }
    mNetMgr = net;
    net->mGameComp = mOnlineSync.get();
    net->mLobby = this;
    return *net;
}

void GameManager::startNextOnlineTable() {
    hidePlayers();
    showProgress(TableTexts::WAITING_FOR_PLAYERS, true);
    // The old connection is closed first and the new one is started a second later. The callback
    // tests mNetMgr again because it runs after this method has returned.
    mNetMgr->disconnect("", true);
    invoke("initNetwork", [this] {
        if (mNetMgr != nullptr) {
            mNetMgr->initNetwork(false);
        }
    }, 1.0);
}

// Finishes the previous game while its seats still exist. updateJoinedPlayers calls this before it
// clears mPlayers, because the results could not be worked out from the new seats.
void GameManager::settleLastGameBeforeSeating() {
    // While this flag is set, onOnlineResults does nothing. Settling the old game therefore cannot
    // set the "gameover" leaving reason or reopen the room in which the new game is being seated.
    mSeatingAgain = true;
    if (mResultsRoutine.isRunning()) {
        // Results still waiting in the routine are declared at once, so that the routine cannot
        // resume later among the new players.
        mResultsRoutine.stop();
        declareResults();
    }
    hideResultScreen();
    resetUIForNextGame();
    mSeatingAgain = false;
}

void GameManager::updateJoinedPlayers(const std::vector<NetIdentity>& players, long long localActor) {
    if (mGameBegun) {
        settleLastGameBeforeSeating();
    }
    GameContext& shared = context();
    setActive(mDialogBG, false);
    mRematchRequested = false;
    hidePlayers();
    mPlayers.clear();
    mMaxPlayerID = 0;
    if (gameMode() == GameMode::PRIVATE_TABLE) {
        shared.mStartingLineup = static_cast<int>(players.size());
        shared.mTotalPlayers = shared.mStartingLineup;
    } else {
        shared.mGameMode = GameMode::MULTIPLAYER;
    }
    std::vector<long long> actors;
    for (const NetIdentity& player : players) {
        actors.push_back(player.actor);
    }
    const std::vector<SeatAssignment> seating = seatOnlineTable(actors, localActor, shared.mTotalPlayers);
    for (const SeatAssignment& place : seating) {
        auto player = std::make_unique<TablePlayer>(mJokers);
        player->mID = place.id;
        player->mSeatID = place.seatNumber;
        if (place.isComputer()) {
            takeFakeProfile(*player, place.fakeIndex);
            player->mIsAI = true;
            player->mNetPlayer = NetPlayer{false, place.id, player->mName, {{COMPUTER_SEAT_PROPERTY, "1"}}};
        } else {
            const auto identity = std::find_if(players.begin(), players.end(),
                                               [&](const NetIdentity& p) { return p.actor == place.actor; });
            const bool local = place.actor == localActor;
            player->mIsAI = false;
            player->mName = local ? playerNames[0] : identity->nick;
            player->mNetPlayer = NetPlayer{local, static_cast<int>(place.actor), identity->nick, {}};
            player->mProfPicId = local ? mProfileIndex : 0;
            if (local) {
                player->mChips = getPlayerChips();
                player->mPicSprite = shared.mLocalPlayerSprite;
            }
        }
        if (player->mPicSprite.empty() && !mProfPics.empty()) {
            player->mPicSprite = mProfPics[static_cast<std::size_t>(player->mProfPicId) % mProfPics.size()];
        }
        mPlayers.push_back(std::move(player));
    }
    std::sort(mPlayers.begin(), mPlayers.end(),
              [](const auto& a, const auto& b) { return a->mSeatID < b->mSeatID; });
    mMaxPlayerID = maxSeatId(seating);
    if (mTrace != nullptr) {
        TraceWriter::Fields seats = TraceWriter::Fields::array();
        for (const auto& player : mPlayers) {
            seats.push_back(TraceWriter::Fields{{"id", player->mID},
                                                {"actor", isComputerSeat(*player) ? 0 : player->mNetPlayer.mActorNumber},
                                                {"name", player->mName},
                                                {"ai", player->mIsAI}});
        }
        mTrace->write("seated", TraceWriter::Fields{{"seats", seats}, {"local", static_cast<int>(localActor)}});
    }
    allotSeats();
    sendPlayerProfile();
}

void GameManager::onConnectionFailed(const InfoText& text) {
    // Once the game is finished, or declarations are under way (its results are sure to
    // come from what this table holds), a lost connection interrupts nothing.
    if (mResultsDeclared || model().declarations() > 1) {
        app().log().info("the connection ended after the game was decided; nothing to show");
        return;
    }
    hideProgress();
    stopAllTimers();
    setChips();
    showInfoDialog(text.title, text.message);
    if (ResultDialog* info = mInfoDialog.get(); info != nullptr && text.offerComputerGame) {
        info->offerChoice(true);
    }
}

void GameManager::playComputerInstead() {
    if (ResultDialog* info = mInfoDialog.get()) {
        info->offerChoice(false);
        info->hide();
    }
    setActive(mDialogBG, false);
    leaveOnlineTable();
    savePlayerPreferences();
    GameContext& shared = context();
    shared.mGameMode = GameMode::OFFLINE;
    shared.IS_GUEST = true;
    shared.mTotalPlayers = shared.mStartingLineup;
    app().loadScene(TitleSceneScript::GAME_SCENE);
}

void GameManager::onDisconnectedFromServer(int, const InfoText& text) {
    onConnectionFailed(text);
}

// ---- Moves from other clients --------------------------------------------------------------

std::optional<std::string> GameManager::refuseRemoteMove(const TableMessage& message) const {
    const auto trial = [this](const Move& move) -> std::optional<std::string> {
        if (const std::optional<Refusal> refused = model().check(move)) {
            return refused->mReason;
        }
        return std::nullopt;
    };
    const auto acknowledged = [this](int seat, bool discard) -> std::optional<std::string> {
        const TurnPhase phase = model().phase();
        if (model().turn() != seat) {
            return "seat " + std::to_string(seat) + " does not hold the turn";
        }
        if (discard ? phase != TurnPhase::Passing : phase == TurnPhase::Drawing) {
            return std::string("the move it answers has not happened");
        }
        return std::nullopt;
    };
    const bool declaring = inShowMode();
    return std::visit(
        [&](const auto& m) -> std::optional<std::string> {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, OnNewCardTaken>) {
                return trial(Move::drawFromStock(m.playerID));
            } else if constexpr (std::is_same_v<T, OnDiscardCardTaken>) {
                const std::optional<CardId> open = model().openCard();
                if (!open) {
                    return std::string("there is no open card");
                }
                return trial(Move::takeOpenCard(m.playerID, *open));
            } else if constexpr (std::is_same_v<T, OnCardDroppedByOtherPlayer>) {
                return trial(Move::discard(m.playerId, cardIdOf(m.card)));
            } else if constexpr (std::is_same_v<T, CardAddedAck>) {
                return acknowledged(m.playerID, false);
            } else if constexpr (std::is_same_v<T, CardDiscardedAck>) {
                return acknowledged(m.playerID, true);
            } else if constexpr (std::is_same_v<T, DeclarePlayer>) {
                // The first declaration is the show of the seat holding the turn.
                const bool shows = model().turn() == m.playerID && model().phase() == TurnPhase::Discarding;
                if (!declaring && !shows) {
                    return std::string("no show has been made");
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, SetPlayerMelds>) {
                const TablePlayer* player = getPlayer(m.playerID);
                // The melds of a wrong first show come from the seat holding the turn,
                // right before it leaves; nobody else has declared then.
                const bool mayShow =
                    model().turn() == m.playerID && model().phase() == TurnPhase::Discarding;
                if (!declaring && !mayShow && !handDown(m.playerID)) {
                    return std::string("the seat is not declaring");
                }
                if (player != nullptr && player->mPlayerMelds.size() + m.melds.size() > MeldList::capacity()) {
                    return std::string("more melds than a seat can hold");
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, ResyncTable>) {
                return refuseResync(m);
            } else if constexpr (std::is_same_v<T, SetCardIndices>) {
                // One shoe order a seating: a second one would deal into full hands.
                if (mGameBegun) {
                    return std::string("this game is dealt already");
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, AnnounceResults>) {
                if (!declaring) {
                    return std::string("no show has been made");
                }
                // Results with a seat still to declare would score it 0 and pay the
                // winner nothing for it; this table announces by itself once the last
                // declaration is in.
                const bool everyone = std::all_of(mPlayers.begin(), mPlayers.end(), [this](const auto& seat) {
                    return handDown(seat->mID) || hasLeft(seat->mID);
                });
                // A wrong first show with two people ends the game at once.
                const SeatState* shower = model().seat(model().shower());
                const bool wrongShowEnds =
                    shower != nullptr && shower->mDeclared && !shower->mValidShow && activePeople() == 2;
                if (!everyone && !wrongShowEnds) {
                    return std::string("not every seat has declared");
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, SetPlayerTurn> || std::is_same_v<T, SetFirstTurn>) {
                const TablePlayer* player = getPlayer(m.playerID);
                if (player == nullptr || hasLeft(player->mID)) {
                    return "seat " + std::to_string(m.playerID) + " is not in the game";
                }
                // The turn order is the model's: a sender cannot give the turn out of it.
                // Once a show was made no turn is given anyway (setPlayerTurn ignores it).
                return declaring ? std::nullopt : trial(Move::beginTurn(m.playerID));
            } else {
                return std::nullopt;
            }
        },
        message);
}

void GameManager::dropACard(int playerID, const WireCard& card) {
    const CardId id = cardIdOf(card);
    if (!id.valid()) {
        app().log().warn("online table: a discard names no card of the shoe");
        return;
    }
    dropACard(playerID, cardOf(id));
}

void GameManager::onPlayerDeclare(int playerID, const WireMelds& melds) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr || handDown(playerID)) {
        app().log().warn("online table: a declaration of seat {} ignored (no such seat, or declared)", playerID);
        return;
    }
    MeldList declared;
    std::vector<const Card*> named;
    for (const WireMeld& group : melds) {
        Meld meld;
        for (const WireMeldCard& wire : group) {
            Card* card = heldCard(*player, cardIdOf(WireCard{wire.faceValue, wire.symbol, wire.deckNumber}));
            if (card == nullptr || std::find(named.begin(), named.end(), card) != named.end()) {
                app().log().warn("online table: seat {} declared a card it does not hold, or one card "
                                 "twice; ignored", playerID);
                return;
            }
            named.push_back(card);
            meld.mCards.push_back(card);
        }
        declared.push_back(meld);
    }
    GameContext& shared = context();
    const bool first = model().declarations() == 0 && model().shower() == 0;
    if (first && activePeople() > 2 && !player->isShow(declared)) {
        // A wrong show at a table of three or more removes the shower, who leaves and
        // declares nothing; a wrong first declaration that stays is handled the same, or
        // it would end the game with every other person charged.
        app().log().warn("online table: seat {} declared a wrong show; it is removed from the game", playerID);
        player->mPlayerMelds = declared;
        removePlayer(playerID, "wrongshow");
        if (mNetMgr != nullptr) {
            mNetMgr->onSeatRemovedInPlace(playerID);
        }
        return;
    }
    if (first) {
        // The hand card in no group is the one the seat closed its show with.
        Card* closing = nullptr;
        int loose = 0;
        for (Card* card : player->mCards) {
            const bool grouped = std::any_of(declared.begin(), declared.end(), [card](const Meld& meld) {
                return std::find(meld.mCards.begin(), meld.mCards.end(), card) != meld.mCards.end();
            });
            if (!grouped) {
                closing = card;
                ++loose;
            }
        }
        if (loose != 1) {
            closing = nullptr;
        }
        if (!submit(Move::show(playerID, closing != nullptr ? cardIdOf(*closing) : CardId{}))) {
            reportDisagreement("onPlayerDeclare: the model refused the show");
            return;
        }
        if (closing != nullptr) {
            closeCard(closing);
            mClosingCardObject = closing;
        }
        traceCard("show", playerID, closing);
    }
    player->mPlayerMelds = declared;
    const bool valid = player->isShow(player->mPlayerMelds);
    // The model scores it; a seat removed from the game (the master client lays its cards
    // down) pays the full 80 from its departure.
    if (!markDeclared(*player)) {
        return;
    }
    stopTimer(playerID);
    announceIfAllDeclared();
    if (first && valid) {
        shared.mRoundWinner = playerID;
        setShowModeForPlayer();
        startAllTimers();
        stopTimer(playerID);
    } else if (first && activePeople() == 2) {
        // A wrong first show with two people ends the game for both; with more, the
        // shower leaves the room instead and sends no declaration.
        if (TablePlayer* local = getLocalPlayer()) {
            shared.mRoundWinner = local->mID;
        }
        // The master client announces to both (the shower among them); on the other table
        // its announcement follows the declaration.
        if (isMasterClient() && mNetMgr != nullptr) {
            mNetMgr->announceAllDeclarations();
        }
    }
}

void GameManager::setPlayerMelds(int playerID, const WireMelds& melds) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        return;
    }
    for (const WireMeld& group : melds) {
        Meld meld;
        for (const WireMeldCard& wire : group) {
            // Only cards the model says the seat holds; the others are not its to lay down.
            const CardId id = cardIdOf(WireCard{wire.faceValue, wire.symbol, wire.deckNumber});
            if (Card* card = model().holds(playerID, id) ? heldCard(*player, id) : nullptr) {
                meld.mCards.push_back(card);
            }
        }
        player->mPlayerMelds.push_back(meld);
    }
}

void GameManager::changePlayerState(int playerId, bool pause) {
    TablePlayer* player = getPlayer(playerId);
    if (player == nullptr) {
        return;
    }
    if (!pause && player->mIsAI) {
        // The computer may be in the middle of the seat's turn on the master client while
        // this client has not seen that turn begin: only the master client can say from
        // which move the person plays again, and does so with "handBackSeat".
        player->mBackAfterTurn = true;
        return;
    }
    player->mBackAfterTurn = false;
    player->mIsAI = pause;
}

void GameManager::removePlayer(int playerID, const std::string& reason) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr || hasLeft(playerID)) {
        return; // removed already (a wrong show, then its person's departure)
    }
    player->mPaused = false;
    setActive(player->leftTexture, true);
    // The seat is out of the game: the model refuses its moves from here on, and a turn it
    // held passes on with the next one the master client gives.
    if (!submit(Move::leave(playerID))) {
        reportDisagreement("removePlayer: the model refused the departure of seat " +
                           std::to_string(playerID));
    }
    if (mTrace != nullptr) {
        mTrace->write("left", TraceWriter::Fields{{"seat", playerID}, {"reason", reason}});
    }
    if (activePeople() > 1 && reason.find("wrong") != std::string::npos) {
        startHint(player->mName + TableTexts::REMOVED_AFTER_WRONG_SHOW, 0.8);
    }
    const auto people = std::count_if(mPlayers.begin(), mPlayers.end(), [this](const auto& seat) {
        return !hasLeft(seat->mID) && !isComputerSeat(*seat);
    });
    TablePlayer* local = getLocalPlayer();
    if (people <= 1 && local != nullptr && !gameOver()) {
        // The local player wins by default, told why.
        constexpr double kWinHintSeconds = 2.5;
        if (reason.find("wrong") != std::string::npos) {
            startHint(player->mName + TableTexts::WON_AFTER_WRONG_SHOW, kWinHintSeconds);
        } else if (reason.find("drop") != std::string::npos) {
            startHint(player->mName + TableTexts::WON_AFTER_DROP, kWinHintSeconds);
        }
        stopAllTimers();
        startRoutine(declareWinner(local->mID, kWinHintSeconds));
    }
}

void GameManager::opponentLeftTable(const NetIdentity& departed) {
    if (mPlayers.empty()) {
        hideProgress();
        showInfoDialog("Alert", "Game cannot be started/continued further");
        return;
    }
    TablePlayer* seat = getPlayer(static_cast<int>(departed.actor));
    if (seat == nullptr) {
        return;
    }
    if (gameMode() == GameMode::PRIVATE_TABLE) {
        handlePlayerLeftInPrivateTable(*seat);
        return;
    }
    seat->mIsAI = true;
    seat->mPaused = false;
    if (mTrace != nullptr) {
        mTrace->write("left", TraceWriter::Fields{{"seat", seat->mID}, {"reason", "left"}});
        mTrace->write("takeover", TraceWriter::Fields{{"seat", seat->mID}});
    }
    // The master client declares a departed seat once declarations are under way; the
    // declaration reaches the others as any other.
    if (inShowMode() && model().declarations() > 0 && !handDown(seat->mID) && isMasterClient()) {
        declarePlayerCards(seat->mID);
    }
}

void GameManager::handlePlayerLeftInPrivateTable(TablePlayer& seat) {
    if (!inShowMode()) {
        removePlayer(seat.mID, "left");
        return;
    }
    // One client lays the hand down and sends it on: the master client, or the one person
    // left (who becomes master client once the service names one).
    if (!handDown(seat.mID) && (isMasterClient() || activePeople() <= 1)) {
        declarePlayerCardsInPrivateTable(seat.mID);
    }
}

void GameManager::onOnlineResults() {
    if (mNetMgr != nullptr && onlineTable() && !mSeatingAgain) {
        // The reason is set before the room is opened again, so a departure from now on counts as
        // the end of the game. Skipped while the last game is being settled for a new seating.
        mNetMgr->setLeavingReason("gameover");
        mNetMgr->openRoom();
    }
}

// ---- The app in the background ---------------------------------------------------------------

void GameManager::onApplicationPause(bool paused) {
    handlePause(paused);
}

void GameManager::handlePause(bool isPaused) {
    if (!onlineTable()) {
        return;
    }
    app().log().info("online table: the app {}", isPaused ? "goes to the background" : "comes back");
    if (mGameBegun && !gameOver()) {
        setPlayerState(isPaused);
    }
    const GameMode mode = context().mGameMode;
    const ResultScreen* screen = mResultScreen.get();
    const bool resultsShowing = screen != nullptr && screen->isShowing;
    const double now = app().clock().time();
    if (isPaused) {
        if (mPlayers.empty()) {
            return;
        }
        mPauseTime = now;
        const TablePlayer* local = getLocalPlayer();
        if (const Timer* timer = local == nullptr ? nullptr : local->timer()) {
            mBgTimeOut = static_cast<float>(backgroundAllowance(timer->waitTime(), timer->totalSecs));
        }
        if (const auto timeout = backgroundTimeoutOnPause(mode, mGameBegun, resultsShowing, mBgTimeOut)) {
            if (timeout->disconnectNow) {
                mNetMgr->disconnect("", false);
            } else {
                mNetMgr->setBackgroundTimeout(timeout->seconds);
            }
        }
        return;
    }
    if (gameOver()) {
        mBgTimeOut = 20.0f;
    }
    const auto outcome =
        outcomeOnResume(mode, mGameBegun, gameOver(), resultsShowing, now - mPauseTime, mBgTimeOut);
    if (!outcome) {
        return;
    }
    if (gameOver()) {
        hideProgress();
        hideResultScreen();
    }
    showInfoDialog(outcome->text.title, outcome->text.message);
    stopAllTimers();
    setChips();
    // The player's own leaving (given a reason): the disconnection that follows is no lost
    // connection, and no "No Network" may cover the dialog just shown.
    outcome->disconnect ? mNetMgr->disconnect("backgroundTimeout", false) : mNetMgr->leaveRoom();
}

void GameManager::setPlayerState(bool isPaused) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || mPlayers.size() <= 1) {
        return;
    }
    if (isPaused) {
        mNetMgr->setLeavingReason("switchtoai");
        if (mNetMgr->isConnected() && mNetMgr->mNumOfActivePlayers > 0) {
            local->mPaused = true;
        }
        mNetMgr->setPlayerAsAi(local->mID, true);
        mNetMgr->handMasterToAnotherPerson();
    } else {
        // Back: the seat counts among those who acknowledge again (were it left set, a
        // client that becomes master client would wait for one acknowledgement too few).
        local->mPaused = false;
        mNetMgr->getCurrentStateOfGame(local->mID);
    }
}

// ---- Local moves told to the others ---------------------------------------------------------

void GameManager::announceIfAllDeclared() {
    // Two declarations made at once on two clients each carry the count their sender
    // knew, so neither count reaches the number of seats; the master client's table sees
    // every seat declared all the same and announces.
    const bool everyone = std::all_of(mPlayers.begin(), mPlayers.end(),
                                      [this](const auto& seat) { return handDown(seat->mID) || hasLeft(seat->mID); });
    if (everyone && !animated && isMasterClient() && mNetMgr != nullptr) {
        mNetMgr->announceAllDeclarations();
    }
}

void GameManager::declareLocalPlayerOnline(bool isShowCorrect) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    GameContext& shared = context();
    const bool first = model().declarations() == 0;
    if (!markDeclared(*local)) {
        return;
    }
    const int points = roundPoints(local->mID);
    local->mChips = addChips(local->mChips, -points);
    stopTimer(local->mID);
    setChips();
    if (isShowCorrect && first) {
        shared.mRoundWinner = local->mID;
        setActive(mDeck, false);
        setActive(mDiscardArea, false);
        setActive(mJokerTarget, false);
        startAllTimers();
        stopTimer(local->mID);
        startHint(TableTexts::SHOW_CORRECT, 2.5);
        setTurnHint(TableTexts::WAITING_FOR_DECLARATIONS);
    } else if (isShowCorrect) {
        startHint(TableTexts::GAME_DRAW, 7.0);
    } else if (!first) {
        startHint(std::string(TableTexts::YOU_LOSE) + std::to_string(points), 7.0);
    }
    if (isShowCorrect || !first) {
        mSession.settle();
        return;
    }
    const WrongShowOutcome outcome = wrongShowOutcome(wrongShowTable());
    if (outcome == WrongShowOutcome::End) {
        // The game ends for everyone and the shower stays for its results and the next
        // game in the room: a hint says why, not a dialog that leads to the title.
        startHint(TableTexts::WRONG_SHOW_HINT + std::to_string(points), 2.2);
    } else {
        showInfoDialog(TableTexts::WRONG_SHOW_TITLE, TableTexts::WRONG_SHOW_MESSAGE);
    }
    switch (outcome) {
    case WrongShowOutcome::End:
        // The others judge the show, and the first seat still in the game wins.
        mSession.settle();
        for (const auto& seat : mPlayers) {
            if (seat.get() != local && !hasLeft(seat->mID)) {
                shared.mRoundWinner = seat->mID;
                break;
            }
        }
        mNetMgr->announceAllDeclarations();
        return;
    case WrongShowOutcome::Leave:
        // Nothing is declared to the others: the seat's melds go to them, the master
        // client's role to another person, and the seat leaves; they play on without it.
        mOnlineSync->settleUntold();
        mNetMgr->kickPlayerOutOfRoom(local->mID, wireMeldsOf(local->mPlayerMelds),
                                     REASON_WRONG_SHOW);
        invoke("disconnectNetwork", [this] {
            if (mNetMgr != nullptr) {
                mNetMgr->disconnect(REASON_WRONG_SHOW, false);
            }
        }, 1.0);
        return;
    case WrongShowOutcome::None:
        mOnlineSync->settleUntold();
        app().log().warn("online table: a wrong first show with counts that fit no rule; "
                         "nothing follows");
        return;
    }
}

WrongShowTable GameManager::wrongShowTable() const {
    WrongShowTable table;
    table.mode = gameMode();
    table.startingLineup = context().mStartingLineup;
    table.activePeople = activePeople();
    for (const auto& seat : mPlayers) {
        table.computerSeats += seat->mIsAI ? 1 : 0;
        table.droppedSeats += hasLeft(seat->mID) ? 1 : 0;
    }
    return table;
}

// Without a network manager the answer is 0, so tests such as "exactly two people" or "more than
// one" fail there.
int GameManager::activePeople() const {
    return mNetMgr != nullptr ? mNetMgr->mNumOfActivePlayers : 0;
}

} // namespace velmora
