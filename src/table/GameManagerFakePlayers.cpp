// Computer seats under other users' profiles: the profiles fetched from the profile
// service (or drawn from the built-in names), the bot-filled table a random table becomes
// when nobody else came, the next game of a random table in the same room, and what
// leaving an online table tells the room.
#include "table/GameManager.h"

#include "engine/App.h"
#include "net/NetManager.h"
#include "profile/ProfileAnswer.h"
#include "profile/ProfileNames.h"
#include "profile/WebClient.h"
#include "table/SceneSwitches.h"
#include "table/TraceWriter.h"
#include "table/WireForms.h"
#include "ui/ResultScreen.h"

namespace velmora {

namespace {

constexpr const char* REASON_SWITCH_TO_AI = "switchtoai";
constexpr const char* REASON_DROP = "drop";
constexpr const char* REASON_QUITTING = "quitting";
constexpr const char* REASON_REMATCH_REJECTED = "rematchRejected";

} // namespace

void GameManager::fetchFakePlayers() {
    const TablePlayer* local = getLocalPlayer();
    const int localId = local != nullptr ? local->mID : 1;
    engine::Handle<GameManager> table(this);
    WebClient::of(app()).fetchRandomProfiles(localId, [table](const ProfileAnswer& answer) {
        if (GameManager* target = table.get()) {
            target->onFetchFakePlayers(answer);
        }
    });
}

void GameManager::onFetchFakePlayers(const ProfileAnswer& result) {
    // An answer without profiles (logged by the profile client) keeps the previous list.
    const auto* list = std::get_if<ProfileList>(&result);
    if (list == nullptr) {
        return;
    }
    mFakePlayers.clear();
    for (const RemoteProfile& profile : list->mProfiles) {
        auto player = std::make_unique<TablePlayer>(mJokers);
        player->mName = profile.mName;
        player->mAvatarUrl = profile.mAvatarUrl;
        player->mChips = profile.mChips;
        mFakePlayers.push_back(std::move(player));
    }
    if (mTrace != nullptr) {
        TraceWriter::Fields names = TraceWriter::Fields::array();
        for (const auto& player : mFakePlayers) {
            names.push_back(player->mName);
        }
        mTrace->write("profiles", TraceWriter::Fields{{"names", names}});
    }
}

void GameManager::getRandomPlayers(int reqCount) {
    for (const BuiltInProfile& profile : drawBuiltInProfiles(app().random(), reqCount, mRandomIds)) {
        auto player = std::make_unique<TablePlayer>(mJokers);
        player->mName = profile.mName;
        player->mProfPicId = profile.mProfPicId;
        mFakePlayers.push_back(std::move(player));
    }
}

std::string GameManager::GetRandomProfileName(int profID) {
    return randomNameForPicture(app().random(), profID);
}

void GameManager::takeFakeProfile(TablePlayer& seat, int index) {
    if (index < 0) {
        index = 0;
    }
    const auto needed = static_cast<std::size_t>(index) + 1;
    if (mFakePlayers.size() < needed) {
        getRandomPlayers(static_cast<int>(needed - mFakePlayers.size()));
    }
    if (mFakePlayers.size() < needed) {
        seat.mName = playerNames[static_cast<std::size_t>(index + 1) % playerNames.size()];
        return; // every built-in name is taken (never with four seats)
    }
    const TablePlayer& profile = *mFakePlayers[static_cast<std::size_t>(index)];
    seat.mName = profile.mName;
    seat.mProfPicId = profile.mProfPicId;
    seat.mAccountID = profile.mAccountID;
    seat.mAvatarUrl = profile.mAvatarUrl;
}

void GameManager::startFakeMultiPlayerGame() {
    GameContext& shared = context();
    shared.mGameMode = GameMode::FAKE_MULTIPLAYER;
    mFakePlayerRequiredCount = shared.mTotalPlayers - 1;
    std::string name;
    std::string avatarUrl;
    std::string accountId;
    if (const TablePlayer* local = getLocalPlayer()) {
        name = local->mName;
        avatarUrl = local->mAvatarUrl;
        accountId = local->mAccountID;
    }
    // Built-in profiles go behind the fetched ones, which are used first.
    mRandomIds.clear();
    getRandomPlayers(mFakePlayerRequiredCount);
    createDeck();
    mShoeOrder = getShuffledCardIndices();
    mCardsDeck->updateDeck(mShoeOrder);
    createPlayers();
    if (TablePlayer* local = getLocalPlayer()) {
        if (!name.empty()) {
            local->mName = name;
        }
        local->mAvatarUrl = avatarUrl;
        local->mAccountID = accountId;
    }
    updateLocalPlayerInfo();
    if (mTrace != nullptr) {
        TraceWriter::Fields seats = TraceWriter::Fields::array();
        for (const auto& player : mPlayers) {
            seats.push_back(TraceWriter::Fields{{"id", player->mID}, {"name", player->mName}, {"ai", player->mIsAI}});
        }
        mTrace->write("botTable", TraceWriter::Fields{{"seats", seats}});
    }
    onDeal();
    hideResultScreen();
}

void GameManager::startRoomRematch() {
    hideAds();
    hideResultScreen();
    const int people = mNetMgr != nullptr ? mNetMgr->roomPlayerCount() : 0;
    if (people == 1 && gameMode() == GameMode::PRIVATE_TABLE) {
        allDeclinedRematch();
    } else if (people > 1) {
        invoke("startPrivateRematch", [this] { startPrivateRematch(); }, 1.0);
    } else {
        // Alone, or out of the room: another bot-filled game.
        GameContext& shared = context();
        shared.mTotalPlayers = shared.mStartingLineup;
        resetUIForNextGame();
        mFirstDeclared = -1;
        mRematchRequested = false;
        mGameBegun = false;
        hidePlayers();
        setActive(mLocalPlayerProfile, false);
        startFakeMultiPlayerGame();
    }
}

void GameManager::leaveOnlineTable() {
    if (mNetMgr == nullptr) {
        return;
    }
    const GameMode mode = gameMode();
    std::string reason;
    if (mode == GameMode::MULTIPLAYER || mode == GameMode::PRIVATE_TABLE) {
        TablePlayer* local = getLocalPlayer();
        if (local != nullptr && mGameBegun && mNetMgr->roomClient().inRoom()) {
            if (mode == GameMode::PRIVATE_TABLE) {
                // The seat is out of the game (after a show with its hand laid down): its
                // melds go to the others, and the master client's role to another person.
                if (submit(Move::leave(local->mID)) && inShowMode()) {
                    (void)submit(Move::layDown(local->mID, groupIds(local->mPlayerMelds)));
                }
                mNetMgr->kickPlayerOutOfRoom(local->mID, wireMeldsOf(local->mPlayerMelds), REASON_DROP);
                reason = REASON_DROP;
            } else {
                reason = REASON_SWITCH_TO_AI;
            }
            mNetMgr->setLeavingReason(reason);
        } else {
            reason = REASON_QUITTING;
        }
    } else if (mRematchRequested) {
        mNetMgr->setLeavingReason(REASON_REMATCH_REJECTED);
    }
    // Leaves the room, then closes the connection.
    mNetMgr->disconnect(reason, false);
}

} // namespace velmora
