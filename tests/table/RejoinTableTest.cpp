// Back to one's own seat after a dropped connection, in whole online games: every client
// talks to the room server through a loopback proxy the test owns, which cuts the
// connection under a client (no close frame, as a phone losing its network) and refuses
// new ones while the network stays down. Meanwhile the master client's computer plays the
// seat; back within the room's window, the client rebuilds its table from the master
// client's, and from that moment its trace must agree with everyone else's.
#include "OnlineTableSupport.h"

#include "LoopbackProxy.h"
#include "net/TableMessageCodec.h"
#include "table/TableTexts.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using rooms::testing::LoopbackProxy;

class RejoinTableTest : public OnlineTables {
protected:
    void TearDown() override {
        mClients.clear();
        mProxies.clear();
        OnlineTables::TearDown();
    }

    // A person at a random table, connected through a proxy of their own.
    OnlineClient& joinThroughProxy(const std::string& name, int seats, bool bot = true) {
        return joinThroughProxyTo(mServer.port(), name, seats, bot);
    }
    OnlineClient& joinThroughProxyTo(std::uint16_t server, const std::string& name, int seats, bool bot = true) {
        mProxies.push_back(std::make_unique<LoopbackProxy>(server));
        mClients.push_back(std::make_unique<OnlineClient>(name, mProxies.back()->port(), seats,
                                                          7 + mClients.size(), bot));
        OnlineClient& client = *mClients.back();
        EXPECT_TRUE(stepUntil([&] { return client.table().mNetMgr != nullptr && client.net().roomClient().inRoom(); },
                              std::chrono::seconds(120), &client));
        return client;
    }
    LoopbackProxy& proxyOf(const OnlineClient& client) { return *mProxies.at(slotOf(client)); }
    // A friend at a private table, connected through a proxy of their own.
    OnlineClient& privateClientThroughProxy(const std::string& name, int seats) {
        mProxies.push_back(std::make_unique<LoopbackProxy>(mServer.port()));
        mClients.push_back(std::make_unique<OnlineClient>(name, mProxies.back()->port(), seats, 7 + mClients.size(),
                                                          true, GameMode::PRIVATE_TABLE));
        OnlineClient& client = *mClients.back();
        EXPECT_TRUE(stepUntil([&] {
            const PrivateTableDialog* dialog = client.table().mDialogs.mPrivateTableDialog.get();
            return dialog != nullptr && dialog->isShowing;
        }));
        return client;
    }

    // The network under the client goes down: its connection is cut and no new one gets
    // through until restored.
    void cut(OnlineClient& client) {
        proxyOf(client).setRefusing(true);
        proxyOf(client).cut();
    }
    void restore(OnlineClient& client) { proxyOf(client).setRefusing(false); }

    // A fresh random table of three, Ann, Ben and Cid (mClients 0 to 2), played until
    // `reached` holds on Cid's table; then Cid's network goes down.
    bool seatThreeAndCutCidWhen(const std::function<bool(OnlineClient&)>& reached) {
        mClients.clear();
        mProxies.clear();
        joinThroughProxy("Ann", 3);
        joinThroughProxy("Ben", 3);
        OnlineClient& cid = joinThroughProxy("Cid", 3);
        if (!stepUntil([&] { return reached(cid); })) {
            return false;
        }
        cut(cid);
        return true;
    }

    // Steps every client for `seconds` of virtual time (as the first present client counts).
    bool runFor(double seconds) {
        OnlineClient& clock = *mClients.front();
        const double until = clock.app().clock().time() + seconds;
        return stepUntil([&] { return clock.app().clock().time() >= until; });
    }

    // From its resync on, the client's trace holds the same table events as the last ones of
    // every client that was never away (all played to the results).
    void expectAgreementFromResync(OnlineClient& back) {
        const std::vector<json> trace = back.trace();
        auto resync = std::find_if(trace.begin(), trace.end(), [](const json& line) { return line["ev"] == "resync"; });
        ASSERT_NE(resync, trace.end());
        const std::vector<json> since = agreedTraceEvents(std::vector<json>(resync + 1, trace.end()));
        ASSERT_FALSE(since.empty());
        for (const auto& client : mClients) {
            if (!client || client.get() == &back || client->traced("resync")) {
                continue;
            }
            SCOPED_TRACE(client->app().name());
            const std::vector<json> theirs = client->agreedEvents();
            ASSERT_GE(theirs.size(), since.size());
            const std::vector<json> tail(theirs.end() - static_cast<std::ptrdiff_t>(since.size()), theirs.end());
            for (std::size_t i = 0; i < since.size(); ++i) {
                ASSERT_EQ(since[i], tail[i]) << "event " << i << " after the resync";
            }
        }
    }

    std::vector<std::unique_ptr<LoopbackProxy>> mProxies;
};

TEST_F(RejoinTableTest, ACutSeatIsPlayedByTheComputerAndIsItsPersonsAgainAfterTheResync) {
    struct Case {
        const char* moment;
        std::function<bool(OnlineClient&)> reached; // on the client that is cut
    };
    const Case cases[] = {
        {"in the middle of its own turn", [](OnlineClient& c) { return holdsOwnTurn(c) && c.trace("discard").size() >= 4; }},
        {"during the deal", [](OnlineClient& c) { return c.trace("deal").size() >= 10; }},
        {"in another seat's turn", [](OnlineClient& c) {
             return !c.table().dealing() && c.trace("discard").size() >= 2 && !holdsOwnTurn(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(seatThreeAndCutCidWhen(c.reached));
        OnlineClient& ann = *mClients[0];
        OnlineClient& ben = *mClients[1];
        OnlineClient& cid = *mClients[2];
        const int cidSeat = cid.local()->mID;
        const auto marked = [&](OnlineClient& client) {
            const std::vector<json> marks = client.trace("reconnecting");
            return !marks.empty() && marks.back()["on"].get<bool>();
        };
        ASSERT_TRUE(stepUntil([&] { return marked(ann) && marked(ben) && cid.net().roomClient().isReconnecting(); }));
        EXPECT_TRUE(ann.table().getPlayer(cidSeat)->mIsAI);
        EXPECT_TRUE(ben.table().getPlayer(cidSeat)->mIsAI);
        for (OnlineClient* client : {&ann, &ben, &cid}) {
            const std::vector<json> marks = client->trace("reconnecting");
            ASSERT_FALSE(marks.empty());
            EXPECT_EQ(marks.back()["seat"], cidSeat);
            EXPECT_TRUE(marks.back()["on"].get<bool>());
        }
        ASSERT_TRUE(runFor(6.0));
        restore(cid);
        ASSERT_TRUE(stepUntil([&] { return cid.traced("resync"); }));
        ASSERT_TRUE(stepUntil([&] { return allTraced("seatBack"); }));
        EXPECT_FALSE(cid.table().getPlayer(cidSeat)->mIsAI);
        EXPECT_FALSE(ann.table().getPlayer(cidSeat)->mIsAI);
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        const std::vector<json> hints = cid.trace("hint");
        EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](const json& hint) {
            return hint["text"].get<std::string>().starts_with(TableTexts::YOU_ARE_BACK);
        }));
        expectAgreementFromResync(cid);
        for (const auto& client : mClients) {
            EXPECT_EQ(client->table().mModelDisagreements, 0);
        }
    }
}

TEST_F(RejoinTableTest, ACutAfterTheShowEndsWithTheSameResultsOnTheReturningTable) {
    struct Case {
        const char* moment;
        std::function<bool(OnlineClient&)> reached; // on the client that is cut
    };
    const Case cases[] = {
        {"during the declarations", [](OnlineClient& c) { return c.traced("show") && !c.traced("results"); }},
        {"on the result screen", [](OnlineClient& c) { return c.traced("results"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(seatThreeAndCutCidWhen(c.reached));
        OnlineClient& ann = *mClients[0];
        OnlineClient& ben = *mClients[1];
        OnlineClient& cid = *mClients[2];
        const int cidSeat = cid.local()->mID;
        const bool declaredBefore = cid.table().handDown(cidSeat);
        ASSERT_TRUE(stepUntil([&] { return ann.trace("reconnecting").size() == 1 && cid.net().roomClient().isReconnecting(); }));
        ASSERT_TRUE(runFor(3.0));
        restore(cid);
        ASSERT_TRUE(stepUntil([&] { return cid.traced("resync"); }));
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        EXPECT_FALSE(cid.traced("dialog"));
        // The same outcome on every table, Cid's included, each shown once.
        const std::vector<json> results = cid.trace("results");
        ASSERT_EQ(results.size(), 1u);
        for (OnlineClient* other : {&ann, &ben}) {
            ASSERT_EQ(other->trace("results").size(), 1u);
            EXPECT_EQ(other->trace("results").front().value("points", json()), results.front().value("points", json()));
            EXPECT_EQ(other->trace("results").front()["winner"], results.front()["winner"]);
        }
        if (!declaredBefore) {
            // Cid's table did not declare for itself while away: the one declaration of the
            // seat is the one the master client's computer made, and Cid's table holds it.
            std::vector<json> own;
            for (const json& line : cid.trace("declare")) {
                if (line["seat"] == cidSeat) {
                    own.push_back(line);
                }
            }
            ASSERT_EQ(own.size(), 1u);
            const std::vector<json> made = ann.trace("declare");
            const auto mastersLine = std::find_if(made.begin(), made.end(), [&](const json& line) { return line["seat"] == cidSeat; });
            ASSERT_NE(mastersLine, made.end());
            EXPECT_EQ((*mastersLine)["melds"], own.front()["melds"]);
            EXPECT_EQ((*mastersLine)["points"], own.front()["points"]);
            expectAgreementFromResync(cid);
        }
        for (const auto& client : mClients) {
            EXPECT_EQ(client->table().mModelDisagreements, 0);
        }
    }
}

// At a private table the next game is asked for on the result screen: a friend away
// meanwhile is asked on return, or seated in the next game with the others when they had
// accepted before; the next game is not dealt without them.
TEST_F(RejoinTableTest, AFriendAwayOnTheResultScreenIsInTheNextGameWithTheOthers) {
    struct Case {
        const char* moment;
        bool answeredBeforeTheCut;
    };
    for (const Case c : {Case{"the request comes while Ben is away", false},
                         Case{"Ben accepted just before the cut", true}}) {
        SCOPED_TRACE(c.moment);
        mClients.clear();
        mProxies.clear();
        OnlineClient& ann = privateClientThroughProxy("Ann", 2);
        const std::string code = createTable(ann, 2);
        OnlineClient& ben = privateClientThroughProxy("Ben", 2);
        joinByCode(ben, code);
        ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
        RematchRequestDialog& question = *ben.table().mDialogs.mRematchRequestDialog;
        if (c.answeredBeforeTheCut) {
            ann.table().sendRematchRequest();
            ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
            question.onRematchAccepted();
            cut(ben);
        } else {
            cut(ben);
            ASSERT_TRUE(stepOnly({&ann}, [&] { return ann.traced("reconnecting"); }));
            ann.table().sendRematchRequest();
        }
        // Away for longer than the rematch takes to start: it waits for Ben.
        ASSERT_TRUE(runFor(5.0));
        EXPECT_EQ(ann.trace("seated").size(), 1u) << "the next game was seated without Ben";
        restore(ben);
        ASSERT_TRUE(stepUntil([&] { return ben.traced("resync"); }));
        if (!c.answeredBeforeTheCut) {
            ASSERT_TRUE(stepUntil([&] { return question.isShowing; }));
            question.onRematchAccepted();
        }
        ASSERT_TRUE(stepUntil([&] { return ann.trace("seated").size() == 2 && ben.trace("seated").size() == 2; }));
        ASSERT_TRUE(stepUntil([&] { return ann.trace("results").size() == 2 && ben.trace("results").size() == 2; }));
        EXPECT_FALSE(ben.traced("dialog"));
        expectTracesAgree(true);
        for (const auto& client : mClients) {
            EXPECT_EQ(client->table().mModelDisagreements, 0);
        }
    }
}

TEST_F(RejoinTableTest, BackAfterTheWindowTheSeatIsGoneAndTheConnectionDialogShows) {
    // A room service that keeps places for a second and a half only (the game asks for more).
    rooms::ServerOptions options = loopbackServer();
    options.limits.maxRejoinSeconds = 1.5;
    rooms::RoomServer shortWindow(options);
    ASSERT_FALSE(shortWindow.start());
    OnlineClient& ann = joinThroughProxyTo(shortWindow.port(), "Ann", 3);
    OnlineClient& ben = joinThroughProxyTo(shortWindow.port(), "Ben", 3);
    OnlineClient& cid = joinThroughProxyTo(shortWindow.port(), "Cid", 3);
    ASSERT_TRUE(stepUntil([&] { return !ann.table().dealing() && ann.trace("discard").size() >= 2; }));
    const int cidSeat = cid.local()->mID;
    cut(cid);
    ASSERT_TRUE(stepUntil([&] { return ann.logged("actor " + std::to_string(cidSeat) + " left the room"); }));
    ASSERT_TRUE(stepUntil([&] { return cid.traced("dialog"); }));
    restore(cid);
    const json dialog = cid.trace("dialog").front();
    EXPECT_EQ(dialog["title"], CONNECTION_FAILED_TEXT.title);
    EXPECT_EQ(dialog["message"], CONNECTION_FAILED_TEXT.message);
    EXPECT_FALSE(cid.traced("resync"));
    // The others play on without Cid: the computer keeps the seat.
    ASSERT_TRUE(stepOnly({&ann, &ben}, [&] { return ann.traced("results") && ben.traced("results"); }));
    EXPECT_TRUE(ann.table().getPlayer(cidSeat)->mIsAI);
    mClients.clear();
    mProxies.clear();
    shortWindow.stop();
}

TEST_F(RejoinTableTest, TheResyncTellsWhatTheComputerDrewAndDiscardedForTheSeat) {
    OnlineClient& ann = joinThroughProxy("Ann", 2);
    OnlineClient& ben = joinThroughProxy("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return holdsOwnTurn(ben) && ben.trace("discard").size() >= 2; }));
    const int benSeat = ben.local()->mID;
    cut(ben);
    // Away for two of Ben's turns at least.
    ASSERT_TRUE(stepUntil([&] {
        int played = 0;
        for (const json& discard : ann.trace("discard")) {
            played += discard["seat"] == benSeat ? 1 : 0;
        }
        return played >= 3;
    }));
    std::vector<std::string> drawn;
    std::vector<std::string> discarded;
    const std::vector<json> trace = ann.trace();
    const auto cutSeen = std::find_if(trace.begin(), trace.end(), [&](const json& line) {
        return line["ev"] == "reconnecting" && line["on"].get<bool>();
    });
    for (auto line = cutSeen; line != trace.end(); ++line) {
        if ((*line)["ev"] == "draw" && (*line)["seat"] == benSeat) {
            drawn.push_back((*line)["card"]);
        } else if ((*line)["ev"] == "discard" && (*line)["seat"] == benSeat) {
            discarded.push_back((*line)["card"]);
        }
    }
    restore(ben);
    ASSERT_TRUE(stepUntil([&] { return ben.traced("resync"); }));
    const json resync = ben.trace("resync").front();
    // What Ann saw played for the seat up to the resync is a beginning of what Ben is told.
    const std::vector<std::string> told = resync["drawn"];
    const std::vector<std::string> toldDiscarded = resync["discarded"];
    ASSERT_GE(told.size(), 2u);
    ASSERT_GE(toldDiscarded.size(), 2u);
    EXPECT_TRUE(std::equal(told.begin(), told.begin() + 2, drawn.begin()));
    EXPECT_TRUE(std::equal(toldDiscarded.begin(), toldDiscarded.begin() + 2, discarded.begin()));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectAgreementFromResync(ben);
}

TEST_F(RejoinTableTest, TheMasterClientDroppingHandsTheTableOnAndGetsItBackFromTheNewOne) {
    OnlineClient& ann = joinThroughProxy("Ann", 3);
    OnlineClient& ben = joinThroughProxy("Ben", 3);
    OnlineClient& cid = joinThroughProxy("Cid", 3);
    ASSERT_TRUE(ann.net().isMasterClient());
    ASSERT_TRUE(stepUntil([&] { return !ann.table().dealing() && ann.trace("discard").size() >= 3; }));
    cut(ann);
    ASSERT_TRUE(stepUntil([&] { return ben.net().isMasterClient() || cid.net().isMasterClient(); }));
    ASSERT_TRUE(runFor(5.0));
    restore(ann);
    ASSERT_TRUE(stepUntil([&] { return ann.traced("resync"); }));
    EXPECT_FALSE(ann.net().isMasterClient());
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectAgreementFromResync(ann);
}

TEST_F(RejoinTableTest, TwoPeopleDroppingAtOnceBothComeBack) {
    OnlineClient& ann = joinThroughProxy("Ann", 4);
    OnlineClient& ben = joinThroughProxy("Ben", 4);
    OnlineClient& cid = joinThroughProxy("Cid", 4);
    OnlineClient& dee = joinThroughProxy("Dee", 4);
    ASSERT_TRUE(stepUntil([&] { return !ann.table().dealing() && ann.trace("discard").size() >= 3; }));
    cut(ben);
    cut(dee);
    ASSERT_TRUE(stepUntil([&] {
        return ann.table().getPlayer(ben.local()->mID)->mIsAI && ann.table().getPlayer(dee.local()->mID)->mIsAI;
    }));
    ASSERT_TRUE(runFor(4.0));
    restore(ben);
    restore(dee);
    ASSERT_TRUE(stepUntil([&] { return ben.traced("resync") && dee.traced("resync"); }));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectAgreementFromResync(ben);
    expectAgreementFromResync(dee);
    (void)cid;
}

TEST_F(RejoinTableTest, AResyncFromAnyoneButTheMasterClientIsIgnored) {
    OnlineClient& ann = joinThroughProxy("Ann", 3);
    OnlineClient& ben = joinThroughProxy("Ben", 3);
    OnlineClient& cid = joinThroughProxy("Cid", 3);
    ASSERT_TRUE(stepUntil([&] { return !ann.table().dealing() && ann.trace("discard").size() >= 2; }));
    const int cidSeat = cid.local()->mID;
    cut(cid);
    ASSERT_TRUE(stepUntil([&] { return ben.table().getPlayer(cidSeat)->mIsAI; }));
    restore(cid);
    // The master client is held: Cid is back and waits for a table that has not come yet.
    ASSERT_TRUE(stepOnly({&ben, &cid}, [&] { return cid.logged("back in room"); }));
    std::string forgedTable = ben.table().tableSnapshotText();
    const EncodedMessage forged = encodeTableMessage(ResyncTable{cidSeat, forgedTable, {}, {}});
    ASSERT_TRUE(ben.net().roomClient().call(rooms::CallTargets::Others, forged.name, forged.args));
    ASSERT_TRUE(stepOnly({&ben, &cid}, [&] { return cid.logged("\"resyncTable\" from actor " + std::to_string(ben.local()->mID) + " ignored"); }));
    EXPECT_FALSE(cid.traced("resync"));
    ASSERT_TRUE(stepUntil([&] { return cid.traced("resync"); }));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    expectAgreementFromResync(cid);
}

TEST_F(RejoinTableTest, AForgedTokenGetsNoSeatAndTheTablePlaysOn) {
    OnlineClient& ann = joinThroughProxy("Ann", 2);
    OnlineClient& ben = joinThroughProxy("Ben", 2);
    ASSERT_TRUE(stepUntil([&] { return !ann.table().dealing() && ann.trace("discard").size() >= 2; }));
    const std::string room = ann.net().roomClient().room().name;
    ASSERT_FALSE(ann.net().roomClient().room().rejoinToken.empty());

    rooms::RoomClient intruder([&] { return ann.app().clock().time(); });
    std::vector<rooms::RoomEvent> heard;
    intruder.setEventHandler([&](const rooms::RoomEvent& event) { heard.push_back(event); });
    rooms::ConnectOptions options;
    options.host = "127.0.0.1";
    options.port = mServer.port();
    options.path = "/v1";
    options.version = DEFAULT_GAME_VERSION;
    intruder.connect(options);
    const auto saw = [&](rooms::RoomEventKind kind) {
        return std::any_of(heard.begin(), heard.end(), [&](const rooms::RoomEvent& e) { return e.kind == kind; });
    };
    ASSERT_TRUE(stepUntil([&] { intruder.poll(); return saw(rooms::RoomEventKind::Connected); }));
    ASSERT_TRUE(intruder.rejoinRoom(room, std::string(32, '0')));
    ASSERT_TRUE(stepUntil([&] { intruder.poll(); return saw(rooms::RoomEventKind::JoinFailed); }));
    const auto failed = std::find_if(heard.begin(), heard.end(),
                                     [](const rooms::RoomEvent& e) { return e.kind == rooms::RoomEventKind::JoinFailed; });
    EXPECT_EQ(failed->code, "badToken");
    EXPECT_FALSE(saw(rooms::RoomEventKind::Joined));
    ASSERT_TRUE(stepUntil([&] { return allTraced("results"); }));
    EXPECT_FALSE(ann.traced("reconnecting"));
    expectTracesAgree(true);
    (void)ben;
}

} // namespace
} // namespace velmora::testing
