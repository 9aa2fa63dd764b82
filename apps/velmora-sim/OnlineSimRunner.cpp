// The loop of the online simulator: clients join one after another (so each table has a
// creator), then every client's frames are stepped as long as its virtual time is behind
// speed times the real time since it started. A client's game ends when its result screen
// opens; it then takes the path to a new random table (friends: waits for the rematch in
// the same room, FriendTables.h), until its games are played.
#include "OnlineSimRunner.h"

#include "FriendTables.h"
#include "GameReport.h"

#include "engine/App.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/SceneObject.h"
#include "net/NetManager.h"
#include "net/RoomSettings.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "table/GameManager.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TraceAgreement.h"
#include "table/TraceWriter.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace velmora::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond any online game with its waits (minutes); reaching it means the game could
// not end, which is reported for that client instead of running for ever.
constexpr double SAFETY_STOP_SECONDS = 30.0 * 60.0;
// Real seconds a client may take to be in a room after it started connecting.
constexpr double JOIN_CAP_SECONDS = 30.0;
// Frames one client steps before the others get their turn.
constexpr int FRAMES_PER_ROUND = 8;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A client's seed: S and the client's number mixed, so neighbouring clients differ widely.
std::uint64_t clientSeed(std::uint64_t seed, int client) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(client + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One game as a client saw it, kept for the comparison at the end: the events its
// tablemates must agree on, and the real times (seconds of the run) at which each of its
// discards and turns reached its table.
struct PlayedGame {
    int client = 0;
    std::vector<nlohmann::json> agreed;
    std::vector<double> discardTimes;
    std::vector<double> turnTimes;
};

class SimClient {
public:
    SimClient(int number, const OnlineSimOptions& options, const std::filesystem::path& dataFolder,
              std::uint64_t seed)
        : mNumber(number), mApp("velmora-sim-" + std::to_string(number)) {
        mApp.log().setEnabled(options.mLog);
        mApp.setDataFolder(dataFolder);
        mApp.random().seed(seed);
        mApp.settings().set(ROOMS_ADDRESS_KEY, options.mAddress);
        GameContext& shared = mApp.context<GameContext>();
        shared.mGameMode = options.mFriends ? GameMode::PRIVATE_TABLE : GameMode::MULTIPLAYER;
        shared.mDeviceReachable = true; // the next game looks for a table again
        shared.mTotalPlayers = options.mPlayers;
        shared.mStartingLineup = options.mPlayers;
        engine::SceneObject& program = mApp.createObject("Program");
        program.setSurvivesSceneLoad(true);
        auto& hooks = program.addComponent<TableHooks>();
        hooks.mTrace = &mTrace;
        hooks.mSeed = seed;
        program.addComponent<LocalBot>();
        scenes::registerGameScene4P(mApp);
        mApp.loadScene(scenes::GAME_SCENE);
        mApp.step();
        mStarted = Clock::now();
        mGameStarted = mStarted;
    }

    int number() const { return mNumber; }
    engine::App& app() { return mApp; }
    GameManager* table() { return GameManager::instance(mApp); }
    bool inRoom() {
        GameManager* seat = table();
        return seat != nullptr && seat->mNetMgr != nullptr && seat->mNetMgr->roomClient().inRoom();
    }

    // Steps the frames that are due; whether any was stepped. Stops at a due drop, and
    // once the game's results are out (the client then plays again elsewhere, so nothing
    // that happens later at this table belongs to its game).
    bool stepDue(double speed, Clock::time_point runStart) {
        const double due = speed * secondsSince(mStarted);
        int frames = 0;
        while (mApp.clock().time() < due && frames < FRAMES_PER_ROUND && !dropDue() && !mResultsSeen) {
            applyPause();
            mApp.step();
            ++frames;
            if (inRoom()) {
                mRoom = table()->mNetMgr->roomClient().room().name;
            }
            noteNewTraceLines(secondsSince(runStart));
        }
        return frames > 0;
    }

    enum class GameState { Playing, Finished, Failed };
    GameState gameState() {
        GameManager* seat = table();
        if (seat == nullptr) {
            return GameState::Playing;
        }
        if (mResultsSeen) {
            return seat->mModelDisagreements > 0 ? GameState::Failed : GameState::Finished;
        }
        if (ResultDialog* info = seat->mInfoDialog.get(); info != nullptr && info->isShowing) {
            return GameState::Failed;
        }
        if (mApp.clock().time() - mGameVirtualStart > SAFETY_STOP_SECONDS) {
            return GameState::Failed;
        }
        return GameState::Playing;
    }

    // The game's lines taken out of the trace: all of them written to the client's file;
    // those up to its results are what the table's clients must agree on (a line after
    // them belongs to a game in the same room that this client leaves).
    std::vector<nlohmann::json> takeTrace(std::ostream* file) {
        const std::string text = mTraceText.str();
        mTraceText.str("");
        mScanned = 0;
        mResultsSeen = false;
        if (file != nullptr) {
            *file << text;
            file->flush();
        }
        std::vector<nlohmann::json> lines;
        std::istringstream in(text);
        std::string line;
        mSeatedActors.clear();
        while (std::getline(in, line)) {
            if (!lines.empty() && lines.back().value("ev", "") == "results") {
                break;
            }
            lines.push_back(nlohmann::json::parse(line));
            if (lines.back().value("ev", "") == "seated") {
                // Each client lists the seats from its own; the set is the same.
                std::set<long long> actors;
                for (const nlohmann::json& seat : lines.back()["seats"]) {
                    actors.insert(seat.value("actor", 0LL));
                }
                mSeatedActors.clear();
                for (long long actor : actors) {
                    mSeatedActors += std::to_string(actor) + " ";
                }
            }
        }
        // A room seated again starts a new game: what came before it on this table (a deal
        // the room left unplayed) is not part of the game the results end.
        for (std::size_t i = lines.size(); i > 0; --i) {
            if (lines[i - 1].value("ev", "") == "seated") {
                lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
                break;
            }
        }
        return agreedTraceEvents(lines);
    }
    // When this client's table saw each discard and each turn of the game, in real time.
    std::vector<double> takeDiscardTimes() { return std::exchange(mDiscardTimes, {}); }
    std::vector<double> takeTurnTimes() { return std::exchange(mTurnTimes, {}); }

    // The actors of the people at the table in this game, which tell its games apart:
    // a room stays open after a game, and others may play the next one in it.
    const std::string& seatedActors() const { return mSeatedActors; }

    // Leaves the finished table for a new random one, as Play Again does.
    void startNextGame() {
        GameManager* seat = table();
        if (ResultScreen* screen = seat->mResultScreen.get()) {
            screen->hide();
        }
        seat->resetUIForNextGame();
        seat->startNextGame();
        mRoom.clear();
        mDiscardTimes.clear();
        mTurnTimes.clear();
        mGameStarted = Clock::now();
        mGameVirtualStart = mApp.clock().time();
    }

    void addFault(const ClientFault& fault) {
        if (fault.mPauseFor) {
            mPauses.push_back(fault);
        } else if (!mDropAt || fault.mAt < *mDropAt) {
            mDropAt = fault.mAt;
        }
    }
    bool dropDue() { return mDropAt && mApp.clock().time() >= *mDropAt; }

    const std::string& room() const { return mRoom; }
    double gameVirtualSeconds() { return mApp.clock().time() - mGameVirtualStart; }
    double gameWallMs() const { return secondsSince(mGameStarted) * 1000.0; }

    // Waits for the next game in the same room (a friend after the results): the game
    // counted already, its result screen still showing until the rematch starts.
    void awaitNextGame() { mAwaitingNextGame = true; }
    bool awaitingNextGame() {
        if (mAwaitingNextGame) {
            const ResultScreen* screen = table() != nullptr ? table()->mResultScreen.get() : nullptr;
            if (screen == nullptr || !screen->isShowing) {
                mAwaitingNextGame = false;
                mGameStarted = Clock::now();
                mGameVirtualStart = mApp.clock().time();
            }
        }
        return mAwaitingNextGame;
    }

    int mGamesPlayed = 0;
    std::ofstream mTraceFile;

private:
    // Reads the trace lines the last frame wrote: the moment of each discard and turn, and
    // whether the results are out.
    void noteNewTraceLines(double now) {
        const std::string_view text = mTraceText.view();
        while (mScanned < text.size()) {
            const std::size_t end = text.find('\n', mScanned);
            if (end == std::string_view::npos) {
                break;
            }
            const std::string_view line = text.substr(mScanned, end - mScanned);
            mScanned = end + 1;
            if (mResultsSeen) {
                continue;
            }
            if (line.find("\"ev\":\"discard\"") != std::string_view::npos) {
                mDiscardTimes.push_back(now);
            } else if (line.find("\"ev\":\"turn\"") != std::string_view::npos) {
                mTurnTimes.push_back(now);
            } else if (line.find("\"ev\":\"results\"") != std::string_view::npos) {
                mResultsSeen = true;
            } else if (line.find("\"ev\":\"seated\"") != std::string_view::npos) {
                mDiscardTimes.clear(); // a new game at this table
                mTurnTimes.clear();
            }
        }
    }

    // The app goes to the background when a pause starts and comes back when it ends.
    void applyPause() {
        const double now = mApp.clock().time();
        bool inPause = false;
        for (const ClientFault& pause : mPauses) {
            inPause = inPause || (now >= pause.mAt && now < pause.mAt + *pause.mPauseFor);
        }
        if (inPause != mPaused) {
            mPaused = inPause;
            mApp.headless()->pause(inPause);
        }
    }

    int mNumber;
    // Before the app, whose table may still trace while it goes.
    std::ostringstream mTraceText;
    TraceWriter mTrace{mTraceText, [this] { return mApp.clock().time(); }};
    engine::App mApp;
    Clock::time_point mStarted;
    Clock::time_point mGameStarted;
    double mGameVirtualStart = 0.0;
    std::string mRoom;
    std::string mSeatedActors;
    std::optional<double> mDropAt;
    std::vector<ClientFault> mPauses;
    bool mPaused = false;
    std::size_t mScanned = 0; // trace text read by noteNewTraceLines
    bool mResultsSeen = false;
    std::vector<double> mDiscardTimes;
    std::vector<double> mTurnTimes;
    bool mAwaitingNextGame = false;
};

// Removes the clients' data folders when the run ends.
struct FolderCleanup {
    std::filesystem::path mPath;
    ~FolderCleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
};

} // namespace

std::optional<ClientFault> parseClientFault(const std::string& text, bool pause) {
    ClientFault fault;
    const std::size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        return std::nullopt;
    }
    const std::size_t plus = text.find('+', at);
    if (pause != (plus != std::string::npos)) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        fault.mClient = std::stoi(text.substr(0, at), &used);
        if (used != at || fault.mClient < 0) {
            return std::nullopt;
        }
        const std::string when = text.substr(at + 1, pause ? plus - at - 1 : std::string::npos);
        fault.mAt = std::stod(when, &used);
        if (used != when.size() || fault.mAt < 0.0) {
            return std::nullopt;
        }
        if (pause) {
            const std::string length = text.substr(plus + 1);
            fault.mPauseFor = std::stod(length, &used);
            if (used != length.size() || *fault.mPauseFor <= 0.0) {
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return fault;
}

int runOnlineSimulation(const OnlineSimOptions& options, std::ostream& out, std::ostream& errors) {
    if (options.mAddress.rfind("ws://", 0) != 0) {
        errors << "velmora-sim: the room service address must start with ws:// (" << options.mAddress << ")\n";
        return 2;
    }
    if (!options.mTraceDir.empty()) {
        std::error_code problem;
        std::filesystem::create_directories(options.mTraceDir, problem);
        if (problem) {
            errors << "velmora-sim: cannot make the trace folder " << options.mTraceDir.string() << '\n';
            return 2;
        }
    }
    if (options.mFriends && options.mClients % options.mPlayers != 0) {
        errors << "velmora-sim: --friends seats the clients in groups of " << options.mPlayers
               << "; " << options.mClients << " clients do not make whole groups\n";
        return 2;
    }
    for (const ClientFault& fault : options.mFaults) {
        if (options.mFriends && !fault.mPauseFor) {
            errors << "velmora-sim: --drop is for random tables (a friend's table waits for every friend)\n";
            return 2;
        }
        if (fault.mClient >= options.mClients) {
            errors << "velmora-sim: there is no client " << fault.mClient << " to drop or pause\n";
            return 2;
        }
    }
    const std::uint64_t seed = options.mSeed ? *options.mSeed : std::random_device{}();
    FolderCleanup dataRoot{std::filesystem::temp_directory_path() /
                           ("velmora-sim-online-" + std::to_string(::getpid()))};

    std::vector<std::unique_ptr<SimClient>> clients;
    const Clock::time_point simStart = Clock::now();
    std::optional<FriendTables> friends;
    if (options.mFriends) {
        friends.emplace(options.mPlayers, options.mGames);
    }
    auto stepEveryone = [&] {
        bool stepped = false;
        for (auto& client : clients) {
            if (client) {
                stepped = client->stepDue(options.mSpeed, simStart) || stepped;
            }
        }
        if (!stepped) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };

    // By room and the actors seated: the clients of one table may be at different games
    // of their own (one table ends sooner than another), and a room may hold more games.
    std::map<std::string, std::vector<PlayedGame>> tables;
    int exitStatus = 0;
    int gameLines = 0;
    // A due drop: the game so far goes to the trace file, then the app goes away at once
    // (its connection closes without leaving the room), and its game is not compared.
    auto drop = [&](std::unique_ptr<SimClient>& client) {
        client->takeTrace(client->mTraceFile.is_open() ? &client->mTraceFile : nullptr);
        nlohmann::ordered_json line;
        line["client"] = client->number();
        line["room"] = client->room();
        line["game"] = client->mGamesPlayed + 1;
        line["dropped_at"] = rounded(client->app().clock().time(), 1);
        out << line.dump() << '\n';
        client.reset();
    };
    auto settle = [&](std::unique_ptr<SimClient>& slot) {
        if (!slot) {
            return;
        }
        if (slot->dropDue()) {
            drop(slot);
            return;
        }
        SimClient& client = *slot;
        if (client.awaitingNextGame()) {
            return;
        }
        const SimClient::GameState state = client.gameState();
        if (state == SimClient::GameState::Playing) {
            return;
        }
        const int game = ++client.mGamesPlayed;
        std::vector<nlohmann::json> agreed = client.takeTrace(client.mTraceFile.is_open() ? &client.mTraceFile : nullptr);
        nlohmann::ordered_json line;
        line["client"] = client.number();
        line["room"] = client.room();
        line["game"] = game;
        ++gameLines;
        if (state == SimClient::GameState::Failed) {
            line["error"] = "the game did not end with results";
            line["in_room"] = client.inRoom();
            line["room_players"] = client.inRoom() ? client.table()->mNetMgr->roomPlayerCount() : 0;
            line["seats"] = client.table() == nullptr ? 0 : client.table()->mPlayers.size();
            out << line.dump() << '\n';
            exitStatus = 1;
            slot.reset(); // its app goes away, and with it its place in the room
            return;
        }
        GameManager& table = *client.table();
        line["players"] = options.mPlayers;
        addGameOutcome(line, table, client.app().context<GameContext>());
        line["turns"] = table.mTurns;
        line["reshuffles"] = table.mReshuffles;
        line["virtual_s"] = rounded(client.gameVirtualSeconds(), 1);
        line["wall_ms"] = rounded(client.gameWallMs(), 1);
        out << line.dump() << '\n';
        // Friends play all their games in one room, with the same people: the game number
        // tells them apart.
        const std::string gameKey = friends ? " #" + std::to_string(game) : std::string();
        tables[client.room() + " " + client.seatedActors() + gameKey].push_back(
            PlayedGame{client.number(), std::move(agreed), client.takeDiscardTimes(), client.takeTurnTimes()});
        if (friends) {
            friends->gameEnded(client.number(), game);
        }
        if (game < options.mGames && friends) {
            client.awaitNextGame();
        } else if (game < options.mGames) {
            client.startNextGame();
        } else {
            // A person done playing leaves: a room left open after the game must not hold
            // someone who never answers (newcomers would wait for them for ever).
            slot.reset();
        }
    };

    // One client joins at a time, so the first at each table creates its room.
    for (int k = 0; k < options.mClients; ++k) {
        const std::filesystem::path folder = dataRoot.mPath / ("client-" + std::to_string(k));
        std::filesystem::create_directories(folder);
        clients.push_back(std::make_unique<SimClient>(k, options, folder, clientSeed(seed, k)));
        SimClient& client = *clients.back();
        for (const ClientFault& fault : options.mFaults) {
            if (fault.mClient == k) {
                client.addFault(fault);
            }
        }
        if (!options.mTraceDir.empty()) {
            const std::filesystem::path file = options.mTraceDir / ("client-" + std::to_string(k) + ".jsonl");
            client.mTraceFile.open(file);
            if (!client.mTraceFile) {
                errors << "velmora-sim: cannot write the trace file " << file.string() << '\n';
                return 2;
            }
        }
        const Clock::time_point joining = Clock::now();
        while (clients.back() && !clients.back()->inRoom()) {
            // The newcomer's group creator is looked at too: it tells the code once its
            // table is there, which can be after it joined its room.
            for (auto& other : clients) {
                if (friends && other && other->table() != nullptr) {
                    friends->arrange(other->number(), *other->table());
                }
            }
            if (secondsSince(joining) > JOIN_CAP_SECONDS) {
                errors << "velmora-sim: client " << k << " found no room at " << options.mAddress << '\n';
                return 1;
            }
            stepEveryone();
            for (auto& other : clients) {
                settle(other);
            }
        }
    }
    const Clock::time_point runStart = Clock::now();
    while (true) {
        bool anyLeft = false;
        for (auto& client : clients) {
            settle(client);
            if (friends && client && client->table() != nullptr) {
                friends->poll(client->number(), *client->table());
            }
            anyLeft = anyLeft || client != nullptr;
        }
        if (!anyLeft) {
            break;
        }
        stepEveryone();
    }

    // Every table: each client's game against the first client's at that table; and how
    // long each discard took, from the sender's table (the first to see it) to the next
    // turn on every client's table.
    nlohmann::ordered_json mismatches = nlohmann::ordered_json::array();
    std::vector<double> turnLatencies;
    for (const auto& [room, games] : tables) {
        std::vector<double> sent;
        for (const PlayedGame& game : games) {
            for (std::size_t k = 0; k < game.discardTimes.size(); ++k) {
                if (k >= sent.size()) {
                    sent.push_back(game.discardTimes[k]);
                } else {
                    sent[k] = std::min(sent[k], game.discardTimes[k]);
                }
            }
        }
        for (const PlayedGame& game : games) {
            // The first turn comes before any discard; turn k + 1 follows discard k.
            for (std::size_t k = 0; k < sent.size() && k + 1 < game.turnTimes.size(); ++k) {
                if (game.turnTimes[k + 1] >= sent[k]) {
                    turnLatencies.push_back((game.turnTimes[k + 1] - sent[k]) * 1000.0);
                }
            }
        }
        const PlayedGame& reference = games.front();
        for (std::size_t i = 1; i < games.size(); ++i) {
            const PlayedGame& other = games[i];
            const std::size_t common = std::min(reference.agreed.size(), other.agreed.size());
            std::size_t at = 0;
            while (at < common && reference.agreed[at] == other.agreed[at]) {
                ++at;
            }
            if (at == common && reference.agreed.size() == other.agreed.size()) {
                continue;
            }
            nlohmann::ordered_json mismatch;
            mismatch["room"] = room.substr(0, room.find(' '));
            mismatch["clients"] = {reference.client, other.client};
            mismatch["event"] = at;
            mismatch["expected"] = at < reference.agreed.size() ? reference.agreed[at] : nlohmann::json();
            mismatch["got"] = at < other.agreed.size() ? other.agreed[at] : nlohmann::json();
            mismatches.push_back(std::move(mismatch));
        }
    }
    nlohmann::ordered_json summary;
    summary["tables"] = tables.size();
    summary["games"] = gameLines;
    summary["consistent"] = mismatches.empty();
    summary["mismatches"] = mismatches;
    if (!turnLatencies.empty()) {
        std::sort(turnLatencies.begin(), turnLatencies.end());
        const auto at = [&](double share) {
            const std::size_t index = static_cast<std::size_t>(share * static_cast<double>(turnLatencies.size() - 1));
            return rounded(turnLatencies[index], 2);
        };
        summary["discard_to_turn_ms"] = {{"p50", at(0.50)}, {"p99", at(0.99)}, {"max", at(1.0)},
                                         {"samples", turnLatencies.size()}};
    }
    summary["wall_s"] = rounded(secondsSince(runStart), 2);
    out << summary.dump() << '\n';
    if (!mismatches.empty()) {
        exitStatus = 1;
    }
    return exitStatus;
}

} // namespace velmora::sim
