/*
 * Steers clients into private tables and through rematches, one group at a time. A client's number
 * gives its group by division and its place by remainder. The creator leaves the room code in the
 * group, where the friends pick it up in later calls of arrange; gameEnded records the progress
 * that poll waits for.
 */
#include "FriendTables.h"

#include "net/NetManager.h"
#include "table/GameManager.h"
#include "ui/RematchRequestDialog.h"

#include <algorithm>

namespace velmora::sim {

FriendTables::FriendTables(int groupSize, int games) : mGroupSize(std::max(groupSize, 1)), mGames(games) {}

// Grows the list on demand, which can move the groups, so a returned reference is good only until
// the next call. Resizing mFinished to the size it already has keeps its counts.
FriendTables::Group& FriendTables::groupOf(int client) {
    const auto index = static_cast<std::size_t>(client / mGroupSize);
    if (mGroups.size() <= index) {
        mGroups.resize(index + 1);
    }
    Group& group = mGroups[index];
    group.mFinished.resize(static_cast<std::size_t>(mGroupSize), 0);
    return group;
}

void FriendTables::arrange(int client, GameManager& table) {
    if (mArranged.size() <= static_cast<std::size_t>(client)) {
        mArranged.resize(static_cast<std::size_t>(client) + 1, false);
    }
    Group& group = groupOf(client);
    if (isCreator(client)) {
        if (!mArranged[static_cast<std::size_t>(client)]) {
            mArranged[static_cast<std::size_t>(client)] = true;
            table.onPlayersChosen(mGroupSize);
        }
        // Friends are told the code once the table is there to be joined: a join that
        // reaches the service before the table's creation finds no table.
        const bool created = table.mNetMgr != nullptr && table.mNetMgr->roomClient().inRoom();
        group.mCode = created ? table.mJoinRoomCode : std::string();
        return;
    }
    // Without a code yet the friend stays unmarked and tries again on the next call.
    if (!mArranged[static_cast<std::size_t>(client)] && !group.mCode.empty()) {
        mArranged[static_cast<std::size_t>(client)] = true;
        table.joinRoom(group.mCode);
    }
}

void FriendTables::gameEnded(int client, int game) {
    Group& group = groupOf(client);
    // With groups of 3, client 5 is place 2 of group 1.
    int& finished = group.mFinished[static_cast<std::size_t>(client % mGroupSize)];
    finished = std::max(finished, game);
}

void FriendTables::poll(int client, GameManager& table) {
    Group& group = groupOf(client);
    if (!isCreator(client)) {
        RematchRequestDialog* question = table.mDialogs.mRematchRequestDialog.get();
        if (question != nullptr && question->isShowing) {
            question->onRematchAccepted();
        }
        return;
    }
    // The slowest friend decides: finished counts 2, 2, 1 give 1. mAsked limits this to one
    // request per game, and with 3 games the last request follows game 2.
    const int everyone = *std::min_element(group.mFinished.begin(), group.mFinished.end());
    if (everyone > group.mAsked && everyone < mGames) {
        group.mAsked = everyone;
        table.sendRematchRequest();
    }
}

} // namespace velmora::sim
