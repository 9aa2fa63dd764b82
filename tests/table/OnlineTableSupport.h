// Online tables in one process for the table's tests: a room server on a free loopback
// port and headless game apps, each with its own table, network component and local bot,
// exactly as the game runs them. Messages are real; every app's time is virtual (1/60 s a
// frame), and real time only caps how long a test may wait. After a round of frames in
// which a client sent something, every clock stands still until the loopback is quiet
// (ProbedTransports.h), so a message takes the same virtual time however loaded the machine
// is. Every client writes its own trace.
#pragma once

#include "engine/App.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/SceneObject.h"
#include "profile/AvatarHosts.h"
#include "net/NetManager.h"
#include "net/RoomSettings.h"
#include "net/TableMessageCodec.h"
#include "profile/GameContext.h"
#include "rooms/server/RoomServer.h"
#include "scenes/GameScene4P.h"
#include "table/GameManager.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TableTexts.h"
#include "table/TraceAgreement.h"
#include "table/TraceWriter.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"
#include "ui/ShareRoomCodeDialog.h"

#include "ProbedTransports.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

using nlohmann::json;

// One game app at an online table: the game scene in MULTIPLAYER (or another online
// mode), a trace in memory, and, when asked, the local bot playing its seat.
class OnlineClient {
public:
    // profilesAddress: the profile service to ask (the setting's default when empty).
    OnlineClient(const std::string& name, std::uint16_t port, int seats, std::uint64_t seed, bool bot,
                 GameMode mode = GameMode::MULTIPLAYER, const std::string& profilesAddress = {})
        : mApp(name) {
        mApp.setDataFolder(mFolder.path());
        mApp.random().seed(seed);
        mApp.log().setSink([this](engine::LogLevel, std::string_view text) {
            std::lock_guard lock(mLogMutex);
            mLog.emplace_back(text);
        });
        mApp.settings().set(ROOMS_ADDRESS_KEY, "ws://127.0.0.1:" + std::to_string(port) + "/v1");
        mApp.context<RoomTransportSource>().mMake = [probes = mProbes] { return probes->makeTransports(); };
        if (!profilesAddress.empty()) {
            mApp.settings().set(PROFILES_ADDRESS_KEY, profilesAddress);
        }
        GameContext& shared = mApp.context<GameContext>();
        shared.mGameMode = mode;
        shared.mDeviceReachable = true;
        shared.mTotalPlayers = seats;
        shared.mStartingLineup = seats;
        engine::SceneObject& program = mApp.createObject("Program");
        program.setSurvivesSceneLoad(true);
        auto& hooks = program.addComponent<TableHooks>();
        hooks.mTrace = &mTraceWriter;
        hooks.mSeed = seed;
        if (bot) {
            mBot = &program.addComponent<LocalBot>();
        }
        scenes::registerGameScene4P(mApp);
        mApp.loadScene(scenes::GAME_SCENE);
        mApp.step();
    }

    engine::App& app() { return mApp; }
    LocalBot* bot() { return mBot; }
    rooms::testing::ProbedTransports& probes() { return *mProbes; }
    // Frames sent up to the last time the loopback was found quiet.
    std::uint64_t mFramesSettled = 0;
    GameManager& table() { return *GameManager::instance(mApp); }
    NetManager& net() { return *table().mNetMgr; }
    TablePlayer* local() { return table().getLocalPlayer(); }

    std::vector<json> trace(const std::string& event = {}) const {
        std::vector<json> lines;
        std::istringstream in(mTraceText.str());
        std::string text;
        while (std::getline(in, text)) {
            json line = json::parse(text);
            if (event.empty() || line["ev"] == event) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
    bool traced(const std::string& event) const { return !trace(event).empty(); }

    // What every client of a table must agree on (the shoe, draws, discards, results and
    // the declarations by seat).
    std::vector<json> agreedEvents() const { return agreedTraceEvents(trace()); }

    bool logged(const std::string& part) { return loggedAt(part) != std::string::npos; }
    std::vector<std::string> logLines() {
        std::lock_guard lock(mLogMutex);
        return mLog;
    }
    // The position of the first log line holding `part` (npos: none), for log order.
    std::size_t loggedAt(const std::string& part) {
        std::lock_guard lock(mLogMutex);
        for (std::size_t i = 0; i < mLog.size(); ++i) {
            if (mLog[i].find(part) != std::string::npos) {
                return i;
            }
        }
        return std::string::npos;
    }

private:
    LocalBot* mBot = nullptr;
    std::shared_ptr<rooms::testing::ProbedTransports> mProbes = std::make_shared<rooms::testing::ProbedTransports>();
    TemporaryFolder mFolder{"velmora-online-"};
    // Before the app, whose worker threads (picture and profile requests) may still log and
    // whose table may still trace while it goes.
    std::mutex mLogMutex;
    std::vector<std::string> mLog;
    std::ostringstream mTraceText;
    TraceWriter mTraceWriter{mTraceText, [this] { return mApp.clock().time(); }};
    engine::App mApp;
};

inline rooms::ServerOptions loopbackServer() {
    rooms::ServerOptions options;
    options.port = 0; // a free port
    options.threads = 2;
    // The fixture's probes of the loopback (settleLoopback) come on top of the game's own
    // messages, as often as the clients' frames run: far more per real second than a
    // person's app sends.
    options.limits.messagesPerSecond = 1e6;
    return options;
}

class OnlineTables : public ::testing::Test {
protected:
    void SetUp() override {
        auto problem = mServer.start();
        ASSERT_FALSE(problem) << problem->message;
    }
    void TearDown() override {
        mClients.clear();
        mServer.stop();
    }

    OnlineClient& join(const std::string& name, int seats, bool bot = true) {
        mClients.push_back(std::make_unique<OnlineClient>(name, mServer.port(), seats, 7 + mClients.size(), bot,
                                                          GameMode::MULTIPLAYER, mProfilesAddress));
        OnlineClient& client = *mClients.back();
        // One client at a time, so the first is the room's creator and master client. Only
        // the newcomer's frames run meanwhile: the others' clocks (the master's 20 s wait
        // among them) must not run ahead while its connection is still being made.
        EXPECT_TRUE(stepUntil([&] { return client.table().mNetMgr != nullptr &&
                                           client.net().roomClient().inRoom(); },
                              std::chrono::seconds(120), &client));
        return client;
    }

    // Steps every app's frames (virtual time runs), or only `only`'s, until `done` holds or
    // the real-time cap passes; whether it held.
    bool stepUntil(const std::function<bool()>& done,
                   std::chrono::seconds cap = std::chrono::seconds(120), OnlineClient* only = nullptr) {
        return only == nullptr ? stepOnly({}, done, cap) : stepOnly({only}, done, cap);
    }
    // The same with a set of clients (all of them when the set is empty); the others' clocks
    // stand still meanwhile.
    bool stepOnly(const std::vector<OnlineClient*>& only, const std::function<bool()>& done,
                  std::chrono::seconds cap = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                describeClients();
                return false;
            }
            for (auto& client : mClients) {
                if (client && (only.empty() || std::find(only.begin(), only.end(), client.get()) != only.end())) {
                    client->app().step();
                }
            }
            settleLoopback();
        }
        return true;
    }

    // Once a client has sent something, or while one is connecting, no clock moves on until
    // the room service has handled what was sent and everything that followed from it has
    // reached each client's room client (ProbedTransports.h). Every client is probed, the
    // ones whose frames stand still too: what reaches them waits for their next frame. A
    // probe that goes unanswered past the cap (a connection that hangs) gives up the wait.
    void settleLoopback(std::chrono::seconds cap = std::chrono::seconds(10)) {
        using rooms::testing::ProbedTransports;
        const auto end = std::chrono::steady_clock::now() + cap;
        const auto waitFor = [&](const std::function<bool()>& quiet) {
            // Resting, not spinning: on a loaded machine the I/O threads need the core.
            while (!quiet() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        };
        const auto live = [&] {
            std::vector<OnlineClient*> clients;
            for (auto& client : mClients) {
                if (client) {
                    clients.push_back(client.get());
                }
            }
            return clients;
        }();
        waitFor([&] {
            return std::none_of(live.begin(), live.end(), [](OnlineClient* c) { return c->probes().connecting(); });
        });
        const auto sent = [](OnlineClient* client) { return client->probes().framesSent() != client->mFramesSettled; };
        if (std::none_of(live.begin(), live.end(), sent)) {
            return;
        }
        const auto probeAll = [&](bool sendersOnly) {
            std::vector<ProbedTransports::Probe> probes;
            for (OnlineClient* client : live) {
                if (!sendersOnly || sent(client)) {
                    if (auto probe = client->probes().probe()) {
                        probes.push_back(std::move(*probe));
                    }
                }
            }
            waitFor([&] { return std::all_of(probes.begin(), probes.end(), ProbedTransports::settled); });
        };
        probeAll(true);  // what the senders sent has been handled...
        probeAll(false); // ... and what followed from it has arrived
        for (OnlineClient* client : live) {
            client->mFramesSettled = client->probes().framesSent();
        }
    }
    // Steps each client until `reached` holds for it, then holds its clock there while the
    // others catch up (a message one client sent may take many of its frames to arrive).
    // Steps `client`'s frames only when network events wait for it, until `done` holds or
    // the real-time cap passes: its virtual time moves no further than its arrivals need.
    bool stepOnArrivals(OnlineClient& client, const std::function<bool()>& done,
                               std::chrono::seconds cap = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            if (client.net().roomClient().waitingEvents() > 0) {
                client.app().step();
                settleLoopback();
            } else {
                std::this_thread::yield();
            }
        }
        return true;
    }

    bool stepEachUntil(const std::function<bool(OnlineClient&)>& reached,
                       std::chrono::seconds cap = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + cap;
        while (true) {
            bool all = true;
            for (auto& client : mClients) {
                if (client && !reached(*client)) {
                    all = false;
                    client->app().step();
                }
            }
            if (all) {
                return true;
            }
            settleLoopback();
            if (std::chrono::steady_clock::now() > end) {
                describeClients();
                return false;
            }
        }
    }

    // A wait that ran out says where every client stood: its clock, its room and the last
    // lines of its trace and log (the caller decides whether that is a failure).
    void describeClients() {
        std::ostringstream text;
        for (auto& client : mClients) {
            if (!client) {
                continue;
            }
            engine::App& app = client->app();
            text << "== " << app.name() << " at " << app.clock().time() << " s";
            if (client->table().mNetMgr != nullptr) {
                const rooms::RoomClient& room = client->net().roomClient();
                text << (room.inRoom() ? ", in room " + room.room().name : ", not in a room")
                     << (room.isMaster() ? " (master)" : "") << ", " << room.waitingEvents() << " events waiting";
            }
            text << "\n";
            const std::vector<json> lines = client->trace();
            for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) {
                text << "  trace " << lines[i].dump() << "\n";
            }
            const std::vector<std::string> log = client->logLines();
            for (std::size_t i = log.size() > 20 ? log.size() - 20 : 0; i < log.size(); ++i) {
                text << "  log " << log[i] << "\n";
            }
        }
        std::cerr << "the wait ran out; where the clients stood:\n" << text.str();
    }

    // The slot of a client, for letting its app go away (mClients[slotOf(c)].reset()).
    std::size_t slotOf(const OnlineClient& client) const {
        for (std::size_t k = 0; k < mClients.size(); ++k) {
            if (mClients[k].get() == &client) {
                return k;
            }
        }
        return mClients.size();
    }

    // The client's own seat holds the turn, the deal over.
    static bool holdsOwnTurn(OnlineClient& client) {
        return client.local() != nullptr && client.table().holdsTurn(client.local()->mID) &&
               !client.table().dealing();
    }

    static bool resultTableOpen(OnlineClient& client) {
        const ResultScreen* screen = client.table().mResultScreen.get();
        return screen != nullptr && screen->isShowing;
    }

    // Play Again from the result table: the client leaves for a new random table.
    static void playAgain(OnlineClient& client) {
        client.table().hideResultScreen();
        client.table().resetUIForNextGame();
        client.table().startNextGame();
    }

    // At a table of two where Ann is the master client, Ben's app goes to the background in
    // Ann's turn (after a few discards), until Ann's table has the computer play his seat.
    void sendBenAwayInAnnsTurn(OnlineClient& ann, OnlineClient& ben) {
        ASSERT_TRUE(stepUntil([&] {
            return ann.table().holdsTurn(ann.local()->mID) && ben.trace("discard").size() >= 2;
        }));
        const int benSeat = ben.local()->mID;
        ben.app().headless()->pause(true);
        ben.app().step();
        ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.table().getPlayer(benSeat)->mIsAI; }));
    }

    bool allTraced(const std::string& event) {
        return std::all_of(mClients.begin(), mClients.end(),
                           [&](const auto& client) { return !client || client->traced(event); });
    }

    // Every client's events agree with the first present client's, up to the shortest trace.
    void expectTracesAgree(bool wholeTrace) {
        const auto first = std::find_if(mClients.begin(), mClients.end(), [](const auto& c) { return c != nullptr; });
        ASSERT_NE(first, mClients.end());
        const std::vector<json> reference = (*first)->agreedEvents();
        ASSERT_FALSE(reference.empty());
        for (std::size_t k = static_cast<std::size_t>(first - mClients.begin()) + 1; k < mClients.size(); ++k) {
            if (!mClients[k]) {
                continue;
            }
            SCOPED_TRACE("client " + std::to_string(k));
            const std::vector<json> events = mClients[k]->agreedEvents();
            if (wholeTrace && events.size() != reference.size()) {
                const std::size_t shorter = std::min(events.size(), reference.size());
                const auto tail = [&](const std::vector<json>& trace) {
                    std::string text;
                    for (std::size_t i = shorter > 3 ? shorter - 3 : 0; i < trace.size(); ++i) {
                        text += trace[i].dump() + "\n";
                    }
                    return text;
                };
                FAIL() << events.size() << " events against " << reference.size() << "; this client's tail:\n"
                       << tail(events) << "the first client's tail:\n" << tail(reference);
            }
            const std::size_t common = std::min(events.size(), reference.size());
            for (std::size_t i = 0; i < common; ++i) {
                ASSERT_EQ(events[i], reference[i]) << "event " << i;
            }
        }
    }

    // A friend at a private table: the game scene opens on the create-or-join question.
    OnlineClient& privateClient(const std::string& name, int seats) {
        mClients.push_back(std::make_unique<OnlineClient>(name, mServer.port(), seats, 7 + mClients.size(),
                                                          true, GameMode::PRIVATE_TABLE, mProfilesAddress));
        OnlineClient& client = *mClients.back();
        EXPECT_TRUE(stepUntil([&] {
            const PrivateTableDialog* dialog = client.table().mDialogs.mPrivateTableDialog.get();
            return dialog != nullptr && dialog->isShowing;
        }));
        return client;
    }

    // The seat count chosen for a new table; the code the creator was shown, once in the room.
    std::string createTable(OnlineClient& creator, int seats) {
        creator.table().onPlayersChosen(seats);
        EXPECT_TRUE(stepUntil([&] { return creator.traced("roomCode") && creator.net().roomClient().inRoom(); }));
        return creator.table().mJoinRoomCode;
    }

    // Join Table, the code typed on the keypad, Join.
    static void joinByCode(OnlineClient& client, const std::string& code) {
        TableDialogs& dialogs = client.table().mDialogs;
        dialogs.mPrivateTableDialog->onJoinRoom();
        JoinRoomDialog& join = *dialogs.mJoinRoomDialog;
        ASSERT_TRUE(join.isShowing);
        for (const char digit : code) {
            join.onKeypadDigit(digit - '0');
        }
        join.onOk();
    }

    rooms::RoomServer mServer{loopbackServer()};
    std::vector<std::unique_ptr<OnlineClient>> mClients;
    // The profile service the clients made from here on ask (the setting's default: empty).
    std::string mProfilesAddress;
};

} // namespace velmora::testing
