// The game scene's table controller: seats, shoe, cards on the table, turn cycle, computer
// turns, hand arrangement, show and declaration, results and the next game. One instance
// per running table (GameManager::instance). Every move of every seat goes through the
// table model first (submit, table/model/TableModel.h), which holds the rules of the moves;
// the controller plays what the model accepted on screen. Its implementation is split by
// concern:
//   GameManager.cpp             start-up, seating, sounds, the trace lines
//   GameManagerDeal.cpp         dealing, card flights, stock top card, reshuffles
//   GameManagerTurns.cpp        where the game stands, turn order, draws, discards,
//                               timers, banners
//   GameManagerComputer.cpp     computer turns
//   GameManagerHand.cpp         selection, sorting, groups and their bars, draggability
//   GameManagerHint.cpp         the HINT button: the hand grouped as its best declaration
//   GameManagerShow.cpp         show and declarations
//   GameManagerResults.cpp      results, chips, next game, resets, progress panel
//   GameManagerPreferences.cpp  the table's preferences and sound setting
//   GameManagerDialogs.cpp      the dialogs, the back key, leaving the table
//   GameManagerOnline.cpp       online tables: seating, moves reported and received
//                               (the network layer reaches them through OnlineSync)
//   GameManagerPrivateTable.cpp private tables: create, join, share the code, rematch
//   GameManagerProfiles.cpp     seat names and pictures, the profile exchange, avatars
//   GameManagerFakePlayers.cpp  computer seats under fetched or built-in profiles, the
//                               bot-filled table, the next game of a random table, leaving
// The texts it shows are in TableTexts.h; a card's location flags are set by CardLocation.h.
// Scene objects are set by the scene builder (scenes/GameScene4P); the controller only
// finds and uses them.
#pragma once

#include "cards/Deck.h"
#include "cards/JokerContext.h"
#include "rules/HandArranger.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PointerHandlers.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "net/NetLobbyListener.h"
#include "net/NetTable.h"
#include "net/OnlineDialogTexts.h"
#include "net/TableMessages.h"
#include "net/WireCards.h"
#include "profile/GameContext.h"
#include "profile/ProfileAnswer.h"
#include "rules/Meld.h"
#include "rules/MeldState.h"
#include "table/TableCardFactory.h"
#include "table/TablePlayer.h"
#include "core/GameMode.h"
#include "table/TableSession.h"
#include "table/model/TableModel.h"
#include "ui/PrivateTableLink.h"
#include "ui/ResultSeat.h"
#include "ui/TableBackKey.h"
#include "ui/TableLink.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

class CardView;
class Dialog;
class Draggable;
class NetManager;
class OnlineSync;
class QuitDialog;
class ResultDialog;
class ResultScreen;
class TableTrace;
class TraceWriter;
struct WrongShowTable;

class GameManager : public engine::Component,
                    public engine::BackKeyHandler,
                    public engine::AppEventHandler,
                    public TableLink,
                    public PrivateTableLink,
                    public NetLobbyListener {
public:
    GameManager();
    ~GameManager() override;

    // ---- Constants (the hand size is NUM_OF_CARDS of the table model; the game modes and
    // the preference keys are in profile/Constants.h) ------------------------------------
    static constexpr int NUM_OF_CARDS = velmora::NUM_OF_CARDS; // the table model's
    static constexpr float INITIAL_POSX = 60.0f;
    static constexpr int CARD_DISTANCE = 75;
    static constexpr int COUNT_DOWN = 5;
    static constexpr const char* LOADING_AD = "Loading Ad...";
    static constexpr double AD_DELAY = 1.0; // "Loading Ad..." before the interstitial
    // The progress panel's child that shows a private table's code and SHARE while the
    // creator waits for the friends.
    static constexpr const char* PROGRESS_ROOM_CODE = "roomCodeLine";
    static constexpr int CARD_DEAL_SOUND = 0;
    static constexpr int CARD_DRAW_SOUND = 1;
    static constexpr int CARD_DROP_SOUND = 2;
    static constexpr int WRONG_SHOW_PENALTY = 80;
    const int YOU = 0;
    const int AI = 1;
    const int NONE = -1;
    const int NUM_OF_PLAYERS = 4;

    // ---- Class-wide state (kept in the app's GameContext) -------------------------------
    GameContext& context() const;
    // The class-wide game mode as the table reads it.
    GameMode gameMode() const;
    // The table of the app's running game scene; null outside it.
    static GameManager* instance(engine::App& app);

    // ---- Table state --------------------------------------------------------------------
    PlayerList mPlayers;
    PlayerList mFakePlayers;
    std::unique_ptr<TableCardFactory> mCardFactory;
    // The shoe before the deal (its order, stacked by tests) and the maker of card objects;
    // once a game is dealt the stock is the model's.
    std::unique_ptr<Deck> mCardsDeck;
    JokerContext mJokers;            // its mJokerCard is the turned-up joker card
    Card* mJokerCard = nullptr;      // the turned-up wild joker card
    Card* mClosingCardObject = nullptr;
    CardList mSelectedCards;
    int mMaxPlayerID = 0;
    int mFirstDeclared = -1;
    bool mGameBegun = false;
    // Whose turn it is, whether it drew, the deal, the show and the end of the game are
    // the table model's (see "Where the game stands" below). These three have no
    // counterpart there:
    // - the deal's flights: the deal routine still lays out the cards the model dealt at
    //   its start (the flights' pace and sound, and every seat dealt to, one that left too);
    bool mDealInFlight = false;
    // - the results: the table declared them (also when a departure ended the game early);
    bool mResultsDeclared = false;
    // - the gesture: the local turn's timer played the turn, so a drag still under way
    //   only rearranges the hand.
    bool mTurnTimedOut = false;
    bool mYourShowCorrect = true;
    bool mAIShowCorrect = true;
    bool mRematch = false;
    bool mCreateRoom = false;
    bool animated = false;
    bool mQuittingGame = false;
    bool mWaitingForInterstitial = false; // an interstitial the table asked for is on screen
    int mHand = 0;
    // Games dealt on this device, over all launches: read from "games" when the table
    // starts, one more at every deal, saved with the table's preferences.
    int mNumOfGames = 0;
    int mIsLaunchGame = 0;
    int mNoOfRematchAccepted = 0;
    int mCountdown = COUNT_DOWN;
    float mBgTimeOut = 45.0f;
    double mPauseTime = 0.0; // when the app last went to the background
    int mNegativeIDs = -1;
    int mProfileIndex = 0;
    bool mIsSoundEnabled = true;
    std::string mCardTheme;          // "CardBack01" or "CardBack02"
    engine::Random mRandomGen;       // the computer players' delays
    std::array<std::string, 4> playerNames{"You", "Lily", "Thomas", "Robert"};
    std::array<int, 4> offlineProfilePicIDS{0, 2, 4, 5};
    // Shoe order of the current game (the model shuffles every rebuilt stock from it).
    std::vector<int> mShoeOrder;
    int mTurns = 0;                  // turns given this game (for the simulator's report),
                                     // counted from the session's events
    NetManager* mNetMgr = nullptr;   // online play; absent offline
    // The game's table as plain data, owned by the session: every move of every seat enters
    // through submit(); the operations below then play its events on screen.
    TableSession mSession;
    const TableModel& model() const { return mSession.model(); }
    // Times the model and the cards on the table disagreed (logged; 0 when all is well).
    int mModelDisagreements = 0;
    // The card the pointer carries, if any (set when a drag begins).
    engine::Handle<Draggable> mCarriedCard;

    // ---- Scene objects (set by the scene builder) ----------------------------------------
    engine::ObjectHandle mDealButton, mShowBtn, mDeclareBtn, mGroupBtn, mSortBtn, mHintBtn;
    engine::ObjectHandle mPlayerTarget; // the local hand area, also the bottom seat place
    engine::ObjectHandle mPlayerDropArea; // the rectangle that counts as inside the hand
    engine::ObjectHandle mLeftPlayerTarget, mTopPlayerTarget, mRightPlayerTarget;
    engine::ObjectHandle mDeck, mDeckBG, mDiscardArea, mJokerTarget;
    engine::ObjectHandle mHintToast, mTurnHint;
    engine::ObjectHandle mLocalPlayerGlow, mOpponentGlow;
    engine::ObjectHandle mLocalPlayerProfile;
    engine::ObjectHandle mProgressDlg, mProgressBar, mProgressQuitBtn;
    engine::ObjectHandle mDialogBG;
    engine::ObjectHandle mSoundToggle;
    engine::ObjectHandle mLocalPlayerName, mLeftPlayerName, mTopPlayerName, mRightPlayerName;
    engine::ObjectHandle mGroupImgPrefab;
    engine::ObjectHandle mCoinAnimationPrefab;
    std::vector<engine::ObjectHandle> mGroupImgs;
    std::array<std::string, 3> mAudioClips; // clip ids by sound identifier
    std::vector<std::string> mProfPics;     // sprite ids of the built-in pictures
    engine::Color mPureSequenceColor{46, 160, 67, 255};
    engine::Color mImpureSeqColor{52, 120, 220, 255};
    engine::Color mSetColor{235, 160, 30, 255};
    engine::Color mJokerMeldColor{150, 80, 200, 255};
    engine::Color mNonMeldColor{200, 50, 50, 255};

    // Dialogs, looked up on the controller's object at start.
    engine::Handle<QuitDialog> mQuitDialog;
    engine::Handle<ResultDialog> mInfoDialog;
    engine::Handle<ResultScreen> mResultScreen;
    // Every dialog the back key knows, the private-table ones included.
    TableDialogs mDialogs;

    // Builders of the scene's templates (set by the scene builder): a card, a group bar,
    // a flying-chips object with its "coins" text. Each makes one under the given parent.
    TableCardFactory::TemplateBuilder mCardTemplate;
    TableCardFactory::TemplateBuilder mGroupBarTemplate;
    TableCardFactory::TemplateBuilder mCoinAnimationTemplate;
    CardSprites mCardSprites;

    // Where the table writes its trace; null writes none.
    TraceWriter* mTrace = nullptr;

    // ---- The stock and the pile on screen, as the model holds them (GameManagerDeal.cpp) --
    // The card object of a card of this game, or null before it came on the table.
    Card* cardObject(CardId id) const;
    // The stock's next card once the table laid it face down on the stock; null while the
    // stock is empty or its next card is not laid out yet.
    Card* stockTop() const;
    // The open card on top of the discard pile; null before it is dealt.
    Card* pileTop() const;

    // ---- Where the game stands, read from the table model (GameManagerTurns.cpp) ----------
    // The cards of the game are being dealt: no seat has been given the turn yet.
    bool dealing() const;
    // The seat was given the turn and has not discarded; the seat that showed keeps it
    // while the declarations follow.
    bool holdsTurn(int seatId) const;
    // The seat holds the turn and has drawn in it.
    bool hasDrawn(int seatId) const;
    // A show was made: every seat groups and declares until the table is cleared.
    bool inShowMode() const;
    // The game is over for the local seat: it has declared, or the results were declared.
    bool gameOver() const;
    // The seat left the game this table holds (a departure, a wrong show at a table that
    // plays on); no seat has left while no game is on the table.
    bool hasLeft(int seatId) const;
    // The seat's hand is down for the results: it declared, or it left and its cards were
    // laid down after the show.
    bool handDown(int seatId) const;
    // The seat's losing points as the model scored its declaration (80 for a wrong first
    // show or a departure); 0 before it declared.
    int roundPoints(int seatId) const;
    // Every seat still in the game has declared: the model finished the game.
    bool allDeclared() const;

    // ---- Start-up and seating (GameManager.cpp) -------------------------------------------
    void createPlayers();
    void allotSeats();
    void hidePlayers() override;
    void hideDeckAndDiscardBG();
    void createDeck();
    std::vector<int> getShuffledCardIndices();
    void playSound(int whichSound);
    // The back key's rules (GameManagerDialogs.cpp).
    void onBack();
    void onBackKey() override { onBack(); }
    TablePlayer* getPlayer(int playerID) const;
    TablePlayer* getPlayerBySeat(int seatID) const;
    TablePlayer* getLocalPlayer() const;

    // ---- Dealing (GameManagerDeal.cpp) ------------------------------------------------------
    void onDeal();
    void updateCardIndices(const std::vector<int>& list);
    engine::Routine dealCardsEx();
    engine::Routine dealCard(int playerID, Card* card, bool isDeckCard);
    engine::Routine dealToAI(Card* card, int seatID, double duration);
    engine::Routine dealOpenCard(CardId open);
    engine::Routine dealJoker();
    engine::Routine markJokers();
    void dealTopCard();
    void rotateCard(Card* card);
    void onCardDealComplete(engine::SceneObject& card);
    void onOpponentCardDealComplete(engine::SceneObject& card);
    void onRotationComplete(engine::SceneObject& card);
    // The discard pile under its top card becomes the stock (the shoe is used up).
    bool reshuffleDiscardPile();

    // ---- Turns, draws, discards, timers (GameManagerTurns.cpp) -----------------------------
    void setTurn();
    void setPlayerTurn(int playerID);
    // The seat the table model passes the turn to after playerId (ascending ids, seats that
    // left passed over); null when none is left.
    TablePlayer* getNextPlayer(int playerId) const;
    engine::Routine changeTurn(int playerID);
    // Applies a move of any seat to the table model; a refusal is logged with its reason.
    // The move through the session (TableSession.h): refused with its reason, or applied.
    MoveResult submit(const Move& move);
    // The local player's draw and discard; false when the table refuses the move.
    bool addToPlayerCard(Card* card);
    // The order of the local hand as the drag handler arranges it: moves the card to
    // position `index` (clamped to the hand) and returns the position it took.
    int placeInHand(Card* card, int index);
    // A seat's card objects (TablePlayer::mCards) are the model's hand in the order the
    // table shows them: cards the model took from the seat leave, cards it gave the seat
    // join at the end once their object is on the table (during the deal, as each flies
    // out). The only place that changes which cards a hand list holds; the arrangement
    // operations (sort, hint, drag) change only their order.
    void followModelHand(TablePlayer& player);
    // The drag handler's open card, dropped at hand slot `slot`: taken into the hand.
    bool takeOpenCardIntoHand(Card* card, int slot);
    void onDiscardAdded(Card* card);
    bool discardPlayerCard(Card* card);
    void discardCard(Card* card);
    void moveCardBackToDeck(Card* card);
    void moveCardToDiscardArea(Card* card);
    void closeCard(Card* card);
    void addDeckCard(int playerID);
    void addDiscardCardToPlayer(int playerID);
    void dropACard(int playerID, const Card& card);
    void startTimer(int playerID);
    void stopTimer(int playerID);
    void startAllTimers();
    void stopAllTimers();
    void onTimedOut(int playerID);
    engine::Routine playYourTurnonTimeOut();
    // The local player holds the turn and has not drawn yet (nor shown).
    bool localPlayerMayDraw() const;
    // A card the local player carries goes back to where it was taken from.
    void returnCarriedCard();
    void showPlayerTurnGlow(TablePlayer& player, bool state);
    engine::Routine showHint(std::string hintText, double duration);
    void hideHint();
    void setTurnHint(const std::string& text);
    void hideTurnHint();

    // ---- Computer turns (GameManagerComputer.cpp) -----------------------------------------
    engine::Routine playAiTurn(int playerID);
    void discardAICard(int playerID);
    engine::Routine showOrDiscardAI(int playerID);
    engine::Routine discardAI(int playerID);
    Card* getAiDiscardCard(TablePlayer& player);
    void discardAICard(TablePlayer& player, Card* card);

    // ---- Hand arrangement (GameManagerHand.cpp) --------------------------------------------
    void selectCard(engine::SceneObject& go);
    void onSort();
    void sort();
    engine::Routine sortAndSwapCardPositions();
    void onGroup();
    void group();
    // The cards of the player's group groupId leave their group.
    void ungroup(TablePlayer& player, int groupId);
    engine::Color getMeldColor(MeldState ms) const;
    void addMeldStateImages(TablePlayer& player);
    engine::Routine makeCardsDraggable(TablePlayer& player, bool state);
    engine::Routine makeCardsDraggable(engine::SceneObject* go, bool state, bool delay);
    void makeDiscardAndDeckCardsDraggable(bool state);
    // Local position of hand slot k, and of group slot k in show mode.
    engine::Vector3 handSlot(int k) const;
    engine::Vector3 groupSlot(int k) const;

    // ---- Hints of the exact arranger (GameManagerHint.cpp) ---------------------------------
    // The HINT button is offered: the local seat holds 14 cards in its turn, or groups its
    // 13 cards in show mode, and has not declared.
    bool canHint() const;
    // Groups the local hand as the arranger's best declaration (as GROUP forms groups); with
    // 14 cards and a show, selects the closing card and says so.
    void onHint();
    // Outside show mode, groups (made by a hint) belong to the hand they were made for:
    // once it changes they are undone, bars and all.
    void dissolveHandGroups();
    // After a show: the hand's groups laid out again (the closing card's group undone), or
    // the plain relayout when there are none.
    void layOutHandAfterShow(Card* closingCard);

    // ---- Show and declaration (GameManagerShow.cpp) ----------------------------------------
    void onShow();
    void onDeclare();
    void verifyShow();
    void setShowModeForPlayer();
    void handleLocalPlayerDeclaration(bool isShowCorrect);
    bool verifyMelds(TablePlayer& player) const;
    void declarePlayerCards(int playerId);
    void declarePlayerCardsInPrivateTable(int playerId);
    engine::Routine declareFakePlayerMelds(double delay);
    engine::Routine declareEmergencyResults(int playerID, double delay);
    void emergencyDeclaration(int winner);
    int getLosingPoints(TablePlayer& player) const;
    int getMeldSum(TablePlayer& player, const Meld& meld) const;
    Meld getUnmeldedCards(TablePlayer& player) const;

    // ---- Results and the next game (GameManagerResults.cpp) ------------------------------
    void announceResults();
    engine::Routine animateWinnings();
    void declareResults();
    engine::Routine declareWinner(int playerID, double delay);
    void setChips();
    void saveLocalChips(std::int64_t balance) override;
    void startNextGame() override;
    void createNewGame();
    void createPlatformSpecificNewGame();
    void startCountdown();
    engine::Routine showCountdown();
    void resetTable();
    void resetUIForNextGame() override;
    void resetAndDestroyAll();
    void startRematch() override;
    void startNextGameAfterInterstitial() override;
    void showInterstitial();
    void showInterstitialAd();
    void onInterstitialClosed();
    void showAds() override;
    void hideAds() override;
    void hideResultScreen();
    void showProgress(const std::string& msg, bool showQuit) override;
    void hideProgress();
    // Leaves the table: saves the preferences and loads "TitleScene".
    // After an interstitial when one is due.
    void quitApp() override;
    void loadTitleScene();
    // The info dialog's confirmation: hide it, save, back to the title scene after 0.5 s.
    void onHideInfoDialog() override;

    // ---- What the dialogs and the result screen ask of the table (ui/TableLink.h) ------
    engine::SceneObject* dialogBackground() override { return mDialogBG.get(); }
    // Offline every table is its own master; online the room service says (GameManagerOnline.cpp).
    bool isMasterClient() const override;
    engine::SceneObject* cardObject(const Card& card) override;
    void turnFaceUp(engine::SceneObject& cardObject) override;
    void settleCard(const Card& card) override;
    const Card* jokerCard() const override { return mJokerCard; }
    // The seats as the result screen shows them.
    std::vector<ResultSeat> resultSeats() const;
    // Shows the info dialog (title upper-cased by the dialog) and traces it.
    void showInfoDialog(const std::string& title, const std::string& message);
    // Puts the dim layer and the dialog's panel over everything on the table.
    void raiseAboveTable(Dialog& dialog);

    // ---- Preferences (GameManagerPreferences.cpp) ------------------------------------------
    std::int64_t getPlayerChips();
    void savePlayerPreferences();
    void getSoundSettings();
    void onSoundSettingChanged();
    void saveSoundPreferences();
    void setSoundToggle();

    // ---- Online tables (GameManagerOnline.cpp; NetManager sees the running game through
    // OnlineSync, the room's news through this table's NetLobbyListener) ----------------
    bool mRematchRequested = false;
    bool rematchRequested() const override { return mRematchRequested; }
    bool rematch() const override { return mRematch; }
    // A seat no person of the room sits at (its identity was made up on this device).
    static bool isComputerSeat(const TablePlayer& player);
    // A networked mode with its NetManager.
    bool onlineTable() const;
    // Online, the master client's computer plays the local seat meanwhile (its app is in
    // the background, or its connection dropped): nothing is the person's to play here.
    bool localSeatPlayedElsewhere() const;
    // People still at an online table (NetManager's count); 0 without a network component.
    int activePeople() const;
    // The counts a wrong first show of the local seat is judged by (WrongShowOutcome.h).
    WrongShowTable wrongShowTable() const;
    // Shows "Waiting for players..." and starts the network component.
    void startOnline();
    // A random table's next game: a new room, matched afresh.
    void startNextOnlineTable();
    void updateJoinedPlayers(const std::vector<NetIdentity>& players, long long localActor) override;
    void onConnectionFailed(const InfoText& text) override;
    // The info dialog's other choice when online play cannot start: this table is left and
    // the same seats play against the computer.
    void playComputerInstead();
    void onDisconnectedFromServer(int players, const InfoText& text) override;
    // Why a move another client sent does not fit the table now; nothing when it fits.
    std::optional<std::string> refuseRemoteMove(const TableMessage& message) const;
    void dropACard(int playerID, const WireCard& card);
    void onPlayerDeclare(int playerID, const WireMelds& melds);
    void setPlayerMelds(int playerID, const WireMelds& melds);
    void changePlayerState(int playerId, bool pause);
    // The computer's steps for a seat wait between them; a step goes on only while the
    // seat is still the computer's in the same turn (its person may have come back, the
    // turn passed, the table been seated again).
    bool computerStillPlays(int playerID, int turn) const;
    void removePlayer(int playerID, const std::string& reason);
    void opponentLeftTable(const NetIdentity& player);
    // A friend gone from a private table without the quit dialog (the connection ended,
    // the app went away): the seat is dropped as when the friend quits, or, with
    // declarations under way, its hand is laid down for it.
    void handlePlayerLeftInPrivateTable(TablePlayer& seat);
    // The result table of an online game: the room opens again for newcomers.
    void onOnlineResults();
    // The app goes to the background or comes back during an online game: the seat is
    // played by the master client meanwhile, the service's background timeout follows the
    // local turn's time left, and a return too late leaves the table with its dialog.
    void onApplicationPause(bool paused) override;
    void handlePause(bool isPaused);
    void setPlayerState(bool isPaused);
    // A newcomer filled the room again after the last game: its results (still flying on
    // this table, perhaps) are settled at once, so the winner's chips are credited, and
    // the table is cleared for the new seating.
    void settleLastGameBeforeSeating();
    // The master client announces the results once every seat has declared.
    void announceIfAllDeclared();
    // The local player's declaration at an online table.
    void declareLocalPlayerOnline(bool isShowCorrect);

    // ---- Back to a seat after a dropped connection (GameManagerRejoin.cpp) ---------------
    // The seat's "reconnecting" mark; while it shows, what the computer draws and discards
    // for the seat is kept for its person.
    void showSeatReconnecting(int seatId, bool reconnecting);
    // This client's connection dropped: the local seat is the master client's computer's
    // until it is handed back, so nothing is played here meanwhile.
    void onConnectionInterrupted();
    std::string tableSnapshotText() const;
    AwayPlays playedWhileAway(int seatId) const;
    // Why the whole table another client sent cannot be this table's; nothing when it can.
    std::optional<std::string> refuseResync(const ResyncTable& message) const;
    // The model and every card on the table rebuilt from the master client's table.
    bool restoreTable(const ResyncTable& message);
    void handBackSeat(int seatId);
    std::map<int, AwayPlays> mAwayPlays; // by seat, while its "reconnecting" mark shows

    // ---- Private tables (GameManagerPrivateTable.cpp; the dialogs see them as PrivateTableLink)
    // The code shown to the creator of a private table, put in the invitation.
    std::string mJoinRoomCode;
    void setCreateRoom(bool create) override { mCreateRoom = create; }
    void onChooseCreate() override;
    void onJoinRoom() override;
    void onPlayersChosen(int players) override;
    void onCreateRoom();
    void joinRoom(const std::string& roomCode) override;
    void backToPrivateTableChoice() override;
    // Dim, then the first question of a private table (create or join).
    void showPrivateTableChoice();
    void waitForFriends() override;
    void showPrivateRoomCode(const std::string& roomCode) override;
    void shareRoomCode() override;
    // The invitation the share sheet gets for mJoinRoomCode, with the store links of the
    // settings "share.androidLink" and "share.iosLink".
    std::string shareText() const;
    void closeShareDialog() override;
    void onPrivateJoinRoomFailed(bool joinee) override;
    // A code that let nobody in: the info dialog's OK offers the keypad again.
    bool mJoinAgainAfterError = false;
    void sendRematchRequest() override;
    void onRematchAccepted() override;
    void onRematchRejected() override;
    // On the master client: a friend's (or its own) request, one at a time.
    void rematchRequest(int playerID) override;
    void showRematchRequest(int playerID) override;
    void allDeclinedRematch() override;
    void startPrivateRematch();
    // The other clients: the master client seated the room again for the next game.
    void updateAllPlayers(const std::vector<NetIdentity>& players, long long localActor) override;

    // ---- Seat profiles (GameManagerProfiles.cpp) ----------------------------------------
    // Every seat's name and picture at the deal; online the local profile goes to the
    // others, and the master client relays the computer seats' profiles.
    void setAllProfiles();
    void sendPlayerProfile();
    void updatePlayerInfo(int playerID, const std::string& name, int picID,
                          const std::string& avatarUrl, bool fromNetwork);
    // The seat's built-in picture (offline its own picID; otherwise the picture of its
    // name, or a random one); the index shown, nothing when none was.
    std::optional<int> setPlayerPic(TablePlayer& player, int picID);
    // The local profile panel: name (or "YOU") and chips.
    void updateLocalPlayerInfo();
    // A random built-in name that wears picture profId, shown and kept as the seat's name.
    void updateRandomProfile(TablePlayer& player, int profId);
    // Downloads the seat's avatar through the profile client (allowed hosts only) and
    // shows it, then the seat's panel; the seat is looked up again when the answer comes,
    // so a table rebuilt meanwhile is left alone. An empty address does nothing.
    engine::Routine loadImage(int playerID, std::string url);

    // ---- Computer seats under profiles (GameManagerFakePlayers.cpp) -----------------------
    // Built-in name positions drawn for the current bot-filled table.
    std::vector<int> mRandomIds;
    int mFakePlayerRequiredCount = 0;
    // Asks the profile service for random profiles; the answer goes to onFetchFakePlayers.
    void fetchFakePlayers();
    // Replaces mFakePlayers with the answer's profiles when it holds at least one (an
    // answer that failed, was not JSON or held none keeps the list).
    void onFetchFakePlayers(const ProfileAnswer& result);
    // Appends reqCount built-in profiles (never "Grace", no repeats at this table).
    void getRandomPlayers(int reqCount);
    std::string GetRandomProfileName(int profID);
    // The names made up for the people of a private room, by room code and actor number, so
    // a friend keeps one name through the games of the room.
    std::map<std::pair<std::string, int>, std::string> mNamesInRoom;
    // The table becomes a bot-filled table and deals.
    void startFakeMultiPlayerGame() override;
    // The next game of an online table: with others in the room the master client seats
    // it again after 1 s (startPrivateRematch); alone at a private table the rematch
    // ends; alone anywhere else the table is bot-filled again.
    void startRoomRematch();
    // A computer seat takes the identity of entry `index` of mFakePlayers (built-in
    // profiles are drawn when the list is too short).
    void takeFakeProfile(TablePlayer& seat, int index);
    // The network side of quitApp: the reason written, a private table's melds sent, the
    // room left and the connection closed.
    void leaveOnlineTable();

    // ---- Trace --------------------------------------------------------------------------
    // True when a trace is written (fields are only built then).
    bool tracing() const { return mTrace != nullptr; }

    // Raised once per game when the results are announced (before the chips fly).
    engine::Signal<> mResultsAnnounced;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Made at the first hint: its tables are large and most tables never ask.
    std::unique_ptr<HandArranger> mArranger;

    CardView* view(Card* card) const;
    // The model's card of an accepted draw must be the card the table moves.
    void expectSameCard(const MoveResult& result, const Card* card, const char* where);
    void reportDisagreement(const std::string& what);
    // The shoe from its next card and the seats in deal order, into the model.
    // Returns the deal as the model made it (its cards to the seats, then the open card).
    TableEvents startModelGame();
    void layCardOnStock(Card* card);
    // Rebuilds of the stock the table has laid out (the model counts them as reshuffles).
    int mStockRebuildsLaidOut = 0;
    void startHint(std::string text, double duration);
    void settleDiscardPile();
    void traceCard(const char* event, int seat, const Card* card);
    // The seat's declaration as the trace tells it (groups, valid or not, points).
    void traceDeclaration(TablePlayer& player);
    // A new card object of this table for the identity (GameManagerDeal.cpp).
    Card* makeCard(CardId id);
    // GameManagerRejoin.cpp: the cards laid where the restored model holds them.
    void layOutRestoredTable();
    // A seat the restored model holds declared: its groups as the table's melds, the cards
    // in none of them as one more, as a declaration received would leave them.
    void restoreDeclaration(TablePlayer& player, const SeatState& seat);
    // The resync in the trace, and "You are back" with what was played for the seat.
    void traceResyncAndWelcome(const ResyncTable& message);
    // Back in show mode: the local hand declared meanwhile is paid for, and results that
    // went out meanwhile are shown.
    void settleDeclarationsMadeWhileAway(bool declaredHereBefore);
    void recordAwayPlay(const TableEvent& event);
    // followModelHand for the seat of an event that changed a hand.
    void followModelHand(const TableEvent& event);
    void lookupDialogs();
    void startOffline();
    void startPrivateTable();
    // The network component on this object, made and told about the table when missing.
    NetManager& network();
    void resetDeclarationState();
    void showTableForNextGame();
    void setBannerText(const engine::ObjectHandle& banner, const std::string& text);
    // The seat's declaration of its groups into the model, then on the table (marker,
    // trace); false, with nothing marked, when the model refuses it.
    [[nodiscard]] bool markDeclared(TablePlayer& player);
    // The card ids of the cards, in order, as moves name them.
    static std::vector<CardId> cardIds(const CardList& cards);
    // The card ids of the melds, group by group, as moves name them.
    static std::vector<std::vector<CardId>> groupIds(const MeldList& melds);
    // The cards of the list in no group (group id 0 or -1) become one more meld of the seat.
    void addLooseCardsAsGroup(TablePlayer& player, const CardList& cards);
    void switchTimer(int playerID, bool running);
    // Unselects every selected card (tint, flags, toggle state) and empties the list.
    void clearSelection();
    // The local seat's group of the cards into the model (Move::group), settled at once;
    // false, with the refusal logged, when the model refuses it.
    bool submitGroup(const CardList& cards);

    std::vector<engine::Subscription> mSubscriptions;
    engine::Subscription mSessionEvents; // the table's own subscription to its session
    std::unique_ptr<OnlineSync> mOnlineSync;
    std::unique_ptr<TableTrace> mTableTrace; // the draw and discard lines
    bool mChipsReadAtStart = false; // the start-up read the balance; the first seating uses it
    std::int64_t mChipsAtStart = 0;
    engine::RoutineHandle mHintRoutine;
    // The game's own long routines, stopped when the table is cleared for another game.
    engine::RoutineHandle mDealRoutine;
    engine::RoutineHandle mResultsRoutine;
    bool mSeatingAgain = false; // settleLastGameBeforeSeating is running
    bool mRegistered = false;
};

} // namespace velmora
