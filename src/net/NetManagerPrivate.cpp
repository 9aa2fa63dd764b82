// Private tables: a room named by a four-digit code, created by one player and joined
// by the friends who were given the code. The creator is the room's master client and
// waits without a time limit until every seat is taken.
#include "engine/App.h"
#include "net/NetManager.h"
#include "net/RoomSettings.h"

namespace velmora {

namespace {
// Codes drawn in a row when each names a room that exists already.
constexpr int MAX_CREATE_ATTEMPTS = 10;
} // namespace

void NetManager::enterPrivateRoom(bool showCode) {
    if (mRoomCode.empty()) {
        createPrivateRoom();
        if (showCode) {
            mLobby->showPrivateRoomCode(mRoomCode);
        }
    } else if (mLobby->rematch()) {
        createOrJoinPrivateRoom(mRoomCode);
    } else {
        joinPrivateRoom(mRoomCode);
    }
}

void NetManager::createPrivateRoom() {
    mRoomCode = std::to_string(app().random().range(LOWEST_ROOM_CODE, HIGHEST_ROOM_CODE + 1));
    ++mCreateAttempts;
    rooms::CreateOptions options;
    options.room = mRoomCode;
    options.maxPlayers = mGameComp ? mGameComp->totalPlayers() : MAX_PLAYERS;
    options.rejoinSeconds = REJOIN_SECONDS;
    mClient->createRoom(options); // no room properties: random matchmaking never finds it
}

void NetManager::onPrivateRoomCreateFailed() {
    if (mCreateAttempts >= MAX_CREATE_ATTEMPTS) {
        app().log().error("no free private table code after {} tries", mCreateAttempts);
        mCreateAttempts = 0;
        return;
    }
    createPrivateRoom();
    mLobby->showPrivateRoomCode(mRoomCode);
}

void NetManager::joinPrivateRoom(const std::string& roomCode) {
    mRoomCode = roomCode;
    if (!isRoomCode(roomCode)) {
        // Typed by the player: it names no table, and must not reach the service as a name.
        app().log().warn("\"{}\" is not a private table code", roomCode.substr(0, 16));
        if (mLobby) {
            mLobby->onPrivateJoinRoomFailed(true);
        }
        return;
    }
    mClient->joinRoom(roomCode);
}

void NetManager::createOrJoinPrivateRoom(const std::string& roomCode) {
    mRoomCode = roomCode;
    rooms::CreateOptions options;
    options.room = roomCode;
    options.maxPlayers = mGameComp ? mGameComp->totalPlayers() : MAX_PLAYERS;
    options.rejoinSeconds = REJOIN_SECONDS;
    mClient->joinOrCreate(options);
}

} // namespace velmora
