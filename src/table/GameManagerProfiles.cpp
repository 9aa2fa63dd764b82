// Seat names and pictures: every seat's profile shown at the deal, the local profile sent
// to the others and theirs received, the master client relaying the profiles it gave the
// computer seats (so every client shows them as it does), built-in pictures by name, the
// local profile panel, and avatars downloaded through the profile client.
#include "table/GameManager.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "net/NetManager.h"
#include "core/ShortName.h"
#include "profile/AvatarAddress.h"
#include "profile/ProfileNames.h"
#include "profile/WebClient.h"
#include "table/SceneSwitches.h"

#include <memory>

namespace velmora {

namespace {

constexpr const char* NO_NAME = "YOU";

void setLabel(engine::SceneObject* panel, const char* path, const std::string& text) {
    if (panel == nullptr) {
        return;
    }
    if (engine::SceneObject* line = panel->find(path)) {
        if (auto* label = line->getComponent<engine::TextLabel>()) {
            label->mText = text;
        }
    }
}

} // namespace

void GameManager::setAllProfiles() {
    GameContext& shared = context();
    for (const auto& player : mPlayers) {
        if (player->mNetPlayer.mIsLocal) {
            updatePlayerInfo(player->mID, player->mName, mProfileIndex, player->mAvatarUrl, false);
            // The picture the player chose: the title scene's, else the one of its index.
            if (!shared.mLocalPlayerSprite.empty()) {
                player->loadPic(shared.mLocalPlayerSprite);
            } else if (mProfileIndex >= 0 && static_cast<std::size_t>(mProfileIndex) < mProfPics.size()) {
                player->loadPic(mProfPics[static_cast<std::size_t>(mProfileIndex)]);
            }
        } else {
            updatePlayerInfo(player->mID, player->mName, player->mProfPicId, player->mAvatarUrl, false);
        }
    }
    if (onlineTable()) {
        sendPlayerProfile();
    }
}

void GameManager::sendPlayerProfile() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || mNetMgr == nullptr || !onlineTable()) {
        return;
    }
    // Name and picture address travel together or not at all.
    const bool both = !local->mName.empty() && !local->mAvatarUrl.empty();
    mNetMgr->setPlayerInfo(local->mID, mProfileIndex, both ? local->mName : "",
                           both ? local->mAvatarUrl : "");
}

void GameManager::updatePlayerInfo(int playerID, const std::string& name, int picID,
                                   const std::string& avatarUrl, bool fromNetwork) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        app().log().info("profile of unknown seat {} ignored", playerID);
        return;
    }
    const std::string cut = shortenName(name);
    if (picID == -1) {
        picID = randomPictureId(app().random());
    }
    if (cut.empty()) {
        updateRandomProfile(*player, picID);
    } else {
        player->mName = cut;
        setLabel(player->mProfile.get(), "namebg/name", cut);
        setActive(player->mProfile, true);
    }
    // Seats whose identity this device made up: every seat but the local one offline, the
    // computer seats online.
    const bool madeUp = isComputerSeat(*player) || (!onlineTable() && !player->mNetPlayer.mIsLocal);
    std::optional<int> shown;
    if (madeUp && fromNetwork && picID >= 0 && static_cast<std::size_t>(picID) < mProfPics.size()) {
        // The master client's choice for a computer seat, so every client shows the same.
        player->loadPic(mProfPics[static_cast<std::size_t>(picID)]);
        shown = picID;
    } else {
        shown = setPlayerPic(*player, picID);
    }
    player->mAvatarUrl = avatarUrl;
    if (avatarUrl.empty()) {
        // Nothing to download.
    } else if (player->mNetPlayer.mIsLocal || fromNetwork || (madeUp && isMasterClient())) {
        startRoutine(loadImage(playerID, avatarUrl));
    }
    if (madeUp && isMasterClient() && onlineTable()) {
        mNetMgr->setPlayerInfo(playerID, shown.value_or(picID), player->mName, avatarUrl);
    }
}

std::optional<int> GameManager::setPlayerPic(TablePlayer& player, int picID) {
    engine::SceneObject* profile = player.mProfile.get();
    if (profile == nullptr || profile->find("profileMask") == nullptr) {
        return std::nullopt;
    }
    const std::optional<int> index = seatPictureIndex(context().mGameMode, player.mName, picID,
                                                      static_cast<int>(mProfPics.size()), app().random());
    if (index) {
        player.mProfPicId = *index;
        player.loadPic(mProfPics[static_cast<std::size_t>(*index)]);
    }
    return index;
}

void GameManager::updateLocalPlayerInfo() {
    hideProgress();
    TablePlayer* local = getLocalPlayer();
    engine::SceneObject* panel = mLocalPlayerProfile.get();
    if (local == nullptr || panel == nullptr) {
        return;
    }
    setLabel(panel, "namebg/name", local->mName.empty() ? std::string(NO_NAME) : shortenName(local->mName));
    setLabel(panel, "scorebg/score", "$ " + std::to_string(local->mChips));
    panel->setActive(true);
}

void GameManager::updateRandomProfile(TablePlayer& player, int profId) {
    // A person at a private table who has no name of their own keeps the one made up for
    // them in the first game of the room; a new random name every game read as a new player.
    const bool person = context().mGameMode == GameMode::PRIVATE_TABLE && mNetMgr != nullptr &&
                        !isComputerSeat(player) && player.mNetPlayer.mActorNumber > 0;
    const std::pair<std::string, int> key{person ? mNetMgr->mRoomCode : std::string(),
                                          player.mNetPlayer.mActorNumber};
    const auto known = person ? mNamesInRoom.find(key) : mNamesInRoom.end();
    const std::string name = known != mNamesInRoom.end() ? known->second : GetRandomProfileName(profId);
    if (person) {
        mNamesInRoom[key] = name;
    }
    const std::string cut = shortenName(name);
    setLabel(player.mProfile.get(), "namebg/name", cut);
    setActive(player.mProfile, true);
    player.mName = name;
}

engine::Routine GameManager::loadImage(int playerID, std::string url) {
    if (url.empty()) {
        co_return;
    }
    // The answer arrives on the main thread during a frame; it is kept here so that a
    // routine stopped meanwhile leaves the callback nothing to touch but this.
    struct Answer {
        bool mArrived = false;
        std::optional<engine::Sprite> mPicture;
    };
    auto answer = std::make_shared<Answer>();
    // Addresses handed over for another seat count against that seat's cap of downloads.
    const TablePlayer* requester = getPlayer(playerID);
    const long long requesterId =
        requester != nullptr && requester->mNetPlayer.mIsLocal ? 0 : static_cast<long long>(playerID);
    WebClient::of(app()).fetchAvatar(url, [answer](std::optional<engine::Sprite> picture) {
        answer->mPicture = std::move(picture);
        answer->mArrived = true;
    }, requesterId);
    // The condition reads the answer through a plain pointer: the frame's `answer` keeps it
    // alive (g++ 12 mishandles shared pointers copied into a co_await's temporaries).
    const Answer* arrived = answer.get();
    co_await engine::waitUntil([arrived] { return arrived->mArrived; });

    TablePlayer* seat = getPlayer(playerID);
    if (seat == nullptr || seat->mAvatarUrl != url) {
        co_return; // the table was seated again meanwhile
    }
    if (answer->mPicture) {
        seat->showDownloadedPicture(app(), avatarRequestUrl(url), std::move(*answer->mPicture));
    }
    setActive(seat->mProfile, true);
}

} // namespace velmora
