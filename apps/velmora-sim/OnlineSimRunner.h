// Many headless clients in one process at online tables of a running room service: each
// client is its own app with its own seed, the local bot plays every local seat, and
// virtual time runs at a chosen multiple of real time while the messages are real. Each
// client reports every game as one JSON line; a last line says whether all the clients
// at each table saw the same game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::sim {

// A client's trouble at a virtual time of its own: its connection closing abruptly (the
// app goes away), its person pressing quit (leaving with a reason, as the quit dialog
// does), its app in the background for a while, or its network cut for a while (the app
// stays, and its room client gets back to the seat by itself).
enum class FaultKind { Drop, Quit, Pause, Cut };

struct ClientFault {
    int mClient = 0;
    double mAt = 0.0;
    FaultKind mKind = FaultKind::Drop;
    double mFor = 0.0; // seconds a pause or a cut lasts
};

// "K@SECONDS" (a drop or a quit) or "K@SECONDS+DURATION" (a pause or a cut); none when
// the text is not the form of that kind.
std::optional<ClientFault> parseClientFault(const std::string& text, FaultKind kind);

struct OnlineSimOptions {
    std::string mAddress; // ws://HOST:PORT/v1
    int mClients = 2;
    int mPlayers = 2;
    int mGames = 1;
    std::optional<std::uint64_t> mSeed;
    double mSpeed = 1.0; // virtual seconds per real second
    std::filesystem::path mTraceDir;
    std::vector<ClientFault> mFaults;
    // Threads stepping the clients, each its own share of them (0: one per hardware
    // thread); never more than the clients.
    int mThreads = 0;
    bool mLog = false; // each client's log on standard error, for people debugging a run
    // Friends at private tables by code, in groups of mPlayers, playing on by rematch
    // (FriendTables.h) instead of strangers at random tables.
    bool mFriends = false;
    // Plain room clients that, once every client is in a room, one after another join a
    // random room of the table size and leave it before it is seated.
    int mPassThrough = 0;
};

// Returns the process exit status: 0 when every client finished its games and every table
// was consistent, 1 otherwise, 2 when the run could not start.
int runOnlineSimulation(const OnlineSimOptions& options, std::ostream& out, std::ostream& errors);

} // namespace velmora::sim
