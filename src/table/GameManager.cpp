// The table controller's life in the scene: the single instance, event subscriptions,
// start-up by game mode, seats and their places, the shoe, sounds.
#include "table/GameManager.h"
#include "table/OnlineSync.h"
#include "table/TableTrace.h"
#include "table/TableTexts.h"

#include "ads/AdHelper.h"
#include "cards/CardNotation.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "table/CardView.h"
#include "table/Timer.h"
#include "table/TraceWriter.h"

#include <utility>

namespace velmora {

// Destroying a unique_ptr needs its type complete. OnlineSync and TableTrace are complete here
// through this file's includes, so constructor and destructor are defined here.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

GameContext& GameManager::context() const {
    return app().context<GameContext>();
}

GameMode GameManager::gameMode() const {
    return context().mGameMode;
}

namespace {

// The table of the running game scene, one per app; null outside the scene.
struct TableRegistry {
    // Set by the first table to awake and cleared by that same table in onDestroy.
    GameManager* mInstance = nullptr;
};

} // namespace

GameManager* GameManager::instance(engine::App& app) {
    return app.context<TableRegistry>().mInstance; // one lookup: it runs every frame
}

void GameManager::awake() {
    mSession.setLog(app().log());
    // In the background the master client's computer plays the local seat; a move made
    // here meanwhile (a gesture or routine under way when the app left) would be refused
    // by every other client, so it is not made here either.
    mSession.setPlayedElsewhere([this](int seat) {
        const TablePlayer* local = getLocalPlayer();
        return local != nullptr && local->mID == seat && localSeatPlayedElsewhere();
    });
    // The network manager is fetched through a function at the time of use, not stored. A table
    // that is not online hands out null.
    mOnlineSync =
        std::make_unique<OnlineSync>(*this, mSession, [this] { return onlineTable() ? mNetMgr : nullptr; });
    // The trace writer is also read at the time of use, so a later change of mTrace takes effect
    // without rebuilding this object.
    mTableTrace = std::make_unique<TableTrace>(mSession, [this] { return mTrace; });
    mSessionEvents = mSession.events().connect([this](const TableEvent& event) {
        // The turn is counted before the two handlers below run, so they already see the new
        // number.
        if (event.mKind == TableEventKind::TurnBegun) {
            ++mTurns;
        }
        followModelHand(event);
        recordAwayPlay(event);
    });
    TableRegistry& registry = app().context<TableRegistry>();
    // The first table registers itself. A later one destroys its object and keeps mRegistered
    // false, which makes its onEnable and start return without doing anything.
    if (registry.mInstance == nullptr) {
        registry.mInstance = this;
        mRegistered = true;
    } else if (registry.mInstance != this) {
        object().destroy();
    }
}

void GameManager::onEnable() {
    if (!mRegistered) {
        return;
    }
    GameContext& shared = context();
    // The connections are kept in mSubscriptions, whose clearing in onDisable ends them. Enabling
    // the table again therefore connects each handler once, not twice.
    mSubscriptions.push_back(shared.onCardDealAnimComplete.connect(
        [this](engine::SceneObject& card) { onCardDealComplete(card); }));
    mSubscriptions.push_back(shared.onOpponentCardComplete.connect(
        [this](engine::SceneObject& card) { onOpponentCardDealComplete(card); }));
    mSubscriptions.push_back(shared.onRotationComplete.connect(
        [this](engine::SceneObject& card) { onRotationComplete(card); }));
    mSubscriptions.push_back(shared.onTimeOut.connect([this](int id) { onTimedOut(id); }));
    // Only an interstitial the table asked for leads on to the next game or the title.
    mSubscriptions.push_back(AdHelper::of(app()).onInterstitialClosed.connect([this] {
        // The flag is cleared before the handler runs, so one request leads to one continuation,
        // and a request made inside the handler is not wiped afterwards.
        if (std::exchange(mWaitingForInterstitial, false)) {
            onInterstitialClosed();
        }
    }));
}

void GameManager::onDisable() {
    mSubscriptions.clear();
}

void GameManager::onDestroy() {
    if (mRegistered) {
        TableRegistry& registry = app().context<TableRegistry>();
        // The pointer is cleared just by the table it points to, so the end of a duplicate leaves
        // the running table registered.
        if (registry.mInstance == this) {
            registry.mInstance = nullptr;
        }
        mRegistered = false;
    }
}

void GameManager::start() {
    if (!mRegistered) {
        return;
    }
    lookupDialogs();
    mGameBegun = false;
    // Read before the seats are created. The flag lets createPlayers use this value for the first
    // local seat instead of reading the chips again.
    mChipsAtStart = getPlayerChips();
    mChipsReadAtStart = true;
    mNumOfGames = app().preferences().getInt(Constants::PREFERENCE_NUM_OF_GAMES, 0);
    getSoundSettings();
    GameContext& shared = context();
    // The player count starts from the chosen lineup and must be set before the mode's start-up,
    // since createPlayers and allotSeats read it.
    shared.mTotalPlayers = shared.mStartingLineup;
    shared.mCardsSelectable = false;
    mCardTheme = app().random().range(1, 3) == 1 ? "CardBack01" : "CardBack02";
    switch (shared.mGameMode) {
    case GameMode::OFFLINE:
        startOffline();
        break;
    case GameMode::MULTIPLAYER:
        startOnline();
        fetchFakePlayers(); // profiles for computer seats, should the table not fill
        break;
    case GameMode::PRIVATE_TABLE:
        startPrivateTable();
        break;
    // Other modes, FAKE_MULTIPLAYER among them, start nothing from here.
    default:
        break;
    }
}

void GameManager::startOffline() {
    createPlayers();
    // The deck must exist before the shuffle, which takes its size from it, and createDeck clears
    // mShoeOrder, so the new order has to be stored afterwards. The deal follows after a delay of
    // 0.3.
    createDeck();
    mShoeOrder = getShuffledCardIndices();
    mCardsDeck->updateDeck(mShoeOrder);
    invoke("onDeal", [this] { onDeal(); }, 0.3);
}

// Null for an unknown id. The table owns the player, so the pointer lasts until createPlayers
// clears the list.
TablePlayer* GameManager::getPlayer(int playerID) const {
    for (const auto& player : mPlayers) {
        if (player->mID == playerID) {
            return player.get();
        }
    }
    return nullptr;
}

// Looks up by place at the table rather than by player id. createPlayers gives both the same
// number, but they are separate fields.
TablePlayer* GameManager::getPlayerBySeat(int seatID) const {
    for (const auto& player : mPlayers) {
        if (player->mSeatID == seatID) {
            return player.get();
        }
    }
    return nullptr;
}

TablePlayer* GameManager::getLocalPlayer() const {
    for (const auto& player : mPlayers) {
        // The local player is known by the network record's flag, not by position in the list.
        // Null before the seats exist.
        if (player->mNetPlayer.mIsLocal) {
            return player.get();
        }
    }
    return nullptr;
}

void GameManager::createPlayers() {
    GameContext& shared = context();
    // Destroys the former players; pointers taken from getPlayer, getPlayerBySeat or
    // getLocalPlayer before this must not be used afterwards.
    mPlayers.clear();
    for (int i = 0; i < shared.mTotalPlayers; ++i) {
        auto player = std::make_unique<TablePlayer>(mJokers);
        player->mID = i + 1;
        player->mSeatID = i + 1;
        const std::size_t index = static_cast<std::size_t>(i);
        if (i == 0) {
            player->mIsAI = false;
            player->mName = playerNames[0];
            player->mNetPlayer = NetPlayer{true, player->mID, player->mName, {}};
            player->mProfPicId = mProfileIndex;
            // The value read at start is used once. Later rounds of createPlayers read the chips
            // afresh, because they may have changed by then.
            if (mChipsReadAtStart) {
                player->mChips = mChipsAtStart;
                mChipsReadAtStart = false;
            } else {
                player->mChips = getPlayerChips();
            }
            // The player's own sprite comes first, then the picture for the profile index, then
            // none. The remainder keeps the index inside the list: with 10 pictures, index 23
            // gives picture 3.
            player->mPicSprite = !shared.mLocalPlayerSprite.empty()
                                     ? shared.mLocalPlayerSprite
                                     : (index < mProfPics.size() ? mProfPics[static_cast<std::size_t>(mProfileIndex) % mProfPics.size()] : "");
        } else {
            player->mIsAI = true;
            // More seats than names reuse the last name instead of reading past the list.
            const std::string& nick = index < playerNames.size() ? playerNames[index] : playerNames.back();
            player->mNetPlayer = NetPlayer{false, player->mID, nick, {}};
            // Fetched profiles start at 0 while computer seats start at index 1, so seat index 1
            // takes profile 0. Seats beyond the fetched profiles fall back to the offline names
            // and pictures.
            if (shared.mGameMode == GameMode::FAKE_MULTIPLAYER && index - 1 < mFakePlayers.size()) {
                const TablePlayer& fake = *mFakePlayers[index - 1];
                player->mName = fake.mName;
                player->mProfPicId = fake.mProfPicId;
                player->mAccountID = fake.mAccountID;
                player->mAvatarUrl = fake.mAvatarUrl;
            } else {
                player->mName = nick;
                player->mProfPicId = offlineProfilePicIDS[index % offlineProfilePicIDS.size()];
            }
            if (!mProfPics.empty()) {
                player->mPicSprite = mProfPics[static_cast<std::size_t>(player->mProfPicId) % mProfPics.size()];
            }
        }
        mPlayers.push_back(std::move(player));
    }
    allotSeats();
}

void GameManager::allotSeats() {
    const int seats = context().mTotalPlayers;
    std::vector<engine::SceneObject*> places;
    // The order of this list is the seat order: entry 0 is seat 1, the local player's place. With
    // three seats, seat 2 sits left and seat 3 right; with four, the top place comes between them.
    places.push_back(mPlayerTarget.get());
    if (seats == 2) {
        places.push_back(mTopPlayerTarget.get());
    } else if (seats == 3) {
        places.push_back(mLeftPlayerTarget.get());
        places.push_back(mRightPlayerTarget.get());
    } else {
        places.push_back(mLeftPlayerTarget.get());
        places.push_back(mTopPlayerTarget.get());
        places.push_back(mRightPlayerTarget.get());
    }
    // Both limits matter: there are at most four places, however many seats are asked for, and
    // fewer seats leave later places without a player.
    for (int i = 0; i < seats && static_cast<std::size_t>(i) < places.size(); ++i) {
        TablePlayer* player = getPlayerBySeat(i + 1);
        engine::SceneObject* place = places[static_cast<std::size_t>(i)];
        if (player == nullptr || place == nullptr) {
            continue;
        }
        player->mSeatPosition = place;
        place->setActive(true);
        // The local player's profile is an object of its own, while the others show theirs inside
        // their place.
        engine::SceneObject* profile = i == 0 ? mLocalPlayerProfile.get() : place;
        player->mProfile = profile;
        if (profile == nullptr) {
            continue;
        }
        player->mTimer = profile->find("timer");
        player->mGlow = profile->find("turnglow");
        if (Timer* timer = player->timer()) {
            // The timer carries the player's id, so a time-out can be traced back to its seat.
            timer->mId = player->mID;
        }
        if (engine::SceneObject* selected = profile->find("selected")) {
            selected->setActive(false);
            if (i > 0) {
                player->leftTexture = selected;
            }
        }
        player->mDeclareIcon = profile->find("declared");
        if (player->mDeclareIcon) {
            player->mDeclareIcon->setActive(false);
        }
    }
    // Places not used by this lineup are switched off. With two seats the list holds the local and
    // top places, so left and right disappear.
    for (engine::SceneObject* place : {mPlayerTarget.get(), mLeftPlayerTarget.get(),
                                       mTopPlayerTarget.get(), mRightPlayerTarget.get()}) {
        if (place != nullptr &&
            std::find(places.begin(), places.end(), place) == places.end()) {
            place->setActive(false);
        }
    }
}

void GameManager::hidePlayers() {
    for (const auto& player : mPlayers) {
        if (player->mProfile) {
            player->mProfile->setActive(false);
        }
    }
}

void GameManager::hideDeckAndDiscardBG() {
    for (engine::SceneObject* object : {mTurnHint.get(), mDeckBG.get(), mDeck.get(),
                                        mDiscardArea.get(), mJokerTarget.get()}) {
        if (object != nullptr) {
            object->setActive(false);
        }
    }
}

void GameManager::createDeck() {
    // Factory and deck are built on the first call and reused by later ones, while the card theme
    // is set again each time.
    if (!mCardFactory) {
        mCardFactory = std::make_unique<TableCardFactory>(mCardTemplate, mDeck, this);
        mCardFactory->mSprites = mCardSprites;
        mCardsDeck = std::make_unique<Deck>(*mCardFactory);
        mCardsDeck->mLog = [this](std::string_view line) { app().log().info("{}", line); };
    }
    mCardFactory->mCardTheme = mCardTheme;
    // The factory drops its record of earlier cards before the deck makes new ones, and the shoe
    // order is cleared below because it belonged to the former deck.
    mCardFactory->forgetCards();
    mCardsDeck->createDeck();
    mShoeOrder.clear();
}

std::vector<int> GameManager::getShuffledCardIndices() {
    // Draws from the app's own generator and needs mCardsDeck to exist, so createDeck has to come
    // first.
    engine::Random& random = app().random();
    return Deck::shuffleIndices(mCardsDeck->mDeck.size(),
                                [&random](int low, int high) { return random.range(low, high); });
}

void GameManager::playSound(int whichSound) {
    // Sounds are chosen by index. With five clips, 0 to 4 can play, while -1 and 5 are ignored; an
    // empty entry keeps its index and stays silent.
    if (!mIsSoundEnabled || whichSound < 0 || whichSound >= static_cast<int>(mAudioClips.size())) {
        return;
    }
    const std::string& clip = mAudioClips[static_cast<std::size_t>(whichSound)];
    if (clip.empty()) {
        return;
    }
    app().audio().play(clip);
}

engine::SceneObject* GameManager::cardObject(const Card& card) {
    return objectOf(&card);
}

void GameManager::turnFaceUp(engine::SceneObject& cardObject) {
    if (auto* face = cardObject.getComponent<CardView>()) {
        face->turnFaceUp();
    }
}

void GameManager::settleCard(const Card& card) {
    // A card without a holder is skipped. The selection flag is written directly, without going
    // through the view's select or setSelected.
    if (CardHolder* holder = findHolder(&card)) {
        holder->mSelected = false;
        holder->mIsDraggable = false;
    }
}

CardView* GameManager::view(Card* card) const {
    return viewOf(card);
}

void GameManager::traceCard(const char* event, int seat, const Card* card) {
    if (mTrace == nullptr || card == nullptr) {
        return;
    }
    TraceWriter::Fields fields = TraceWriter::Fields::object();
    // Seat numbers start at 1, so 0 or less means no seat and the field is left out of the record.
    if (seat > 0) {
        fields["seat"] = seat;
    }
    fields["card"] = toNotation(*card);
    mTrace->write(event, fields);
}

} // namespace velmora
