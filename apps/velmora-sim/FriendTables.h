// The simulator's friends: clients meet at private tables in groups of P (clients 0..P-1
// the first group, and so on). The first of a group creates a table for P, the others join
// it with the code it was shown; once every friend of the group has seen a game's results,
// the creator asks for a rematch and the others accept it, until the group has played its
// games.
#pragma once

#include <string>
#include <vector>

namespace velmora {
class GameManager;
}

namespace velmora::sim {

class FriendTables {
public:
    FriendTables(int groupSize, int games);

    // Called every frame of the joining: creates the group's table (once), tells its code
    // once the creator's table is there, or joins by that code (once).
    void arrange(int client, GameManager& table);

    // Client `client` has seen the results of its game number `game` (1, 2, ...).
    void gameEnded(int client, int game);

    // Called every round for every client still playing: the creator asks for the rematch
    // when its whole group has seen the results; a friend accepts the question.
    void poll(int client, GameManager& table);

private:
    struct Group {
        std::string mCode;          // the creator's room code, once shown
        std::vector<int> mFinished; // games each friend has seen the results of
        int mAsked = 0;             // games after which the creator asked for a rematch
    };

    Group& groupOf(int client);
    bool isCreator(int client) const { return client % mGroupSize == 0; }

    int mGroupSize;
    int mGames;
    std::vector<Group> mGroups;
    std::vector<bool> mArranged; // by client: its create or join was asked for
};

} // namespace velmora::sim
