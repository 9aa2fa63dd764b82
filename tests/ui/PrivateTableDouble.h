// A stand-in for the online table behind the private-table dialogs: the TableLink of the
// other widgets plus PrivateTableLink, every call written down in one list so tests see
// the order of both.
#pragma once

#include "UiTestSupport.h"
#include "ui/PrivateTableLink.h"

#include <string>

namespace velmora::testing {

class FakeOnlineTable : public FakeTable, public PrivateTableLink {
public:
    void setCreateRoom(bool create) override {
        mCreateRoom = create;
        mCalls.push_back(create ? "setCreateRoom true" : "setCreateRoom false");
    }
    void onChooseCreate() override { mCalls.push_back("onChooseCreate"); }
    void onJoinRoom() override { mCalls.push_back("onJoinRoom"); }
    void onPlayersChosen(int players) override {
        mCalls.push_back("onPlayersChosen " + std::to_string(players));
    }
    void joinRoom(const std::string& roomCode) override {
        mCalls.push_back("joinRoom " + roomCode);
    }
    void shareRoomCode() override { mCalls.push_back("shareRoomCode"); }
    void backToPrivateTableChoice() override { mCalls.push_back("backToPrivateTableChoice"); }
    void waitForFriends() override { mCalls.push_back("waitForFriends"); }
    void hidePlayers() override { mCalls.push_back("hidePlayers"); }
    void showProgress(const std::string& message, bool showQuit) override {
        mCalls.push_back("showProgress " + message + (showQuit ? " +quit" : ""));
    }
    void sendRematchRequest() override { mCalls.push_back("sendRematchRequest"); }
    void onRematchAccepted() override { mCalls.push_back("onRematchAccepted"); }
    void onRematchRejected() override { mCalls.push_back("onRematchRejected"); }

    bool mCreateRoom = false;
};

} // namespace velmora::testing
