// Calls between the members of a room: the three targets, local handling inside the
// send, the master resolved at delivery, order and exactly-once delivery per sender,
// and senders that cannot pose as someone else.
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace velmora::rooms::testing {
namespace {

class CallsTest : public ::testing::Test {
protected:
    explicit CallsTest(Limits limits = {}) : mServer(limits) {}

    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            auto client = std::make_unique<TestClient>();
            ASSERT_TRUE(client->connect(mServer.port(), "p" + std::to_string(i + 1)));
            ASSERT_TRUE(i == 0 ? client->create(roomNamed("calls", 4)) : client->join("calls"));
            mClients.push_back(std::move(client));
        }
        // Everyone has seen everyone join before the calls start.
        for (auto& client : mClients) {
            ASSERT_TRUE(client->waitFor(
                [&] { return (*client)->room().players.size() == mClients.size(); }));
        }
    }
    TestClient& at(int i) { return *mClients[static_cast<std::size_t>(i)]; }
    std::vector<RoomEvent> calls(int i) { return at(i).all(RoomEventKind::Call); }

    TestServer mServer;
    std::vector<std::unique_ptr<TestClient>> mClients;
};

TEST_F(CallsTest, AllRunsLocallyInsideTheSendAndReachesTheOthersOnce) {
    fill(3);
    std::size_t before = at(1).events().size();
    ASSERT_TRUE(at(1)->call(CallTargets::All, "onCardDroppedByOtherPlayer", {2, 12, 3, 1}));
    // Handled before call() returned, without polling.
    ASSERT_EQ(at(1).events().size(), before + 1);
    const RoomEvent& local = at(1).events().back();
    EXPECT_EQ(local.kind, RoomEventKind::Call);
    EXPECT_EQ(local.actor, 2);
    EXPECT_EQ(local.name, "onCardDroppedByOtherPlayer");
    EXPECT_EQ(local.args, (nlohmann::json{2, 12, 3, 1}));

    for (int i : {0, 2}) {
        auto call = at(i).next(RoomEventKind::Call);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->actor, 2);
        EXPECT_EQ(call->args, (nlohmann::json{2, 12, 3, 1}));
    }
    // The server never echoes it back: a ping round trip later, still one copy.
    at(1)->ping(1);
    ASSERT_TRUE(at(1).next(RoomEventKind::Pong));
    EXPECT_EQ(calls(1).size(), 1u);
}

TEST_F(CallsTest, OthersIsOnlySentAndMasterGoesToTheMaster) {
    fill(3);
    at(2)->call(CallTargets::Others, "sendPlayerInfo", {3, 1, "p3", ""});
    at(2)->call(CallTargets::Master, "cardAddedAck", {3});
    auto atMaster = at(0).next(RoomEventKind::Call);
    ASSERT_TRUE(atMaster);
    EXPECT_EQ(atMaster->name, "sendPlayerInfo");
    atMaster = at(0).next(RoomEventKind::Call);
    ASSERT_TRUE(atMaster);
    EXPECT_EQ(atMaster->name, "cardAddedAck");
    EXPECT_EQ(atMaster->actor, 3);
    auto atOther = at(1).next(RoomEventKind::Call);
    ASSERT_TRUE(atOther);
    EXPECT_EQ(atOther->name, "sendPlayerInfo");
    at(1)->ping(1);
    ASSERT_TRUE(at(1).next(RoomEventKind::Pong));
    EXPECT_EQ(calls(1).size(), 1u);
    EXPECT_TRUE(calls(2).empty());

    // The master's own call to the master runs locally and is not sent.
    std::size_t before = at(0).events().size();
    at(0)->call(CallTargets::Master, "dealACK", {1});
    ASSERT_EQ(at(0).events().size(), before + 1);
    EXPECT_EQ(at(0).events().back().name, "dealACK");
    at(1)->ping(2);
    ASSERT_TRUE(at(1).next(RoomEventKind::Pong));
    EXPECT_EQ(calls(1).size(), 1u);
}

TEST_F(CallsTest, TheMasterIsResolvedWhenTheServerDelivers) {
    fill(3);
    // The master hands over to actor 3; actor 2 has not heard yet and sends to "master".
    at(0)->setMaster(3);
    ASSERT_TRUE(at(0).next(RoomEventKind::MasterChanged));
    at(1)->call(CallTargets::Master, "rematchRequest", {2});
    auto atNewMaster = at(2).next(RoomEventKind::Call);
    ASSERT_TRUE(atNewMaster);
    EXPECT_EQ(atNewMaster->name, "rematchRequest");
    at(0)->ping(1);
    ASSERT_TRUE(at(0).next(RoomEventKind::Pong));
    EXPECT_TRUE(calls(0).empty());

    // Now the master leaves and actor 2 is the lowest left; its call, sent before it
    // heard, comes back to itself, once, after the masterChanged.
    at(2)->leaveRoom();
    ASSERT_TRUE(at(2).next(RoomEventKind::Left));
    at(0)->leaveRoom();
    ASSERT_TRUE(at(0).next(RoomEventKind::Left));
    EXPECT_FALSE(at(1)->isMaster()); // not polled since
    at(1)->call(CallTargets::Master, "cardDiscardedAck", {2});
    auto own = at(1).next(RoomEventKind::Call);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->actor, 2);
    EXPECT_EQ(own->name, "cardDiscardedAck");
    EXPECT_TRUE(at(1)->isMaster());
    EXPECT_EQ(calls(1).size(), 1u);
}

TEST_F(CallsTest, NobodyCanActAsAnotherActor) {
    fill(2);
    RawClient raw(mServer.port());
    raw.hello("raw");
    raw.sendJson({{"op", "joinRoom"}, {"room", "calls"}});
    ASSERT_TRUE(raw.readOp("joined"));
    raw.sendJson({{"op", "rpc"}, {"target", "others"}, {"name", "x"}, {"args", {1}},
                  {"from", 1}, {"actor", 1}});
    raw.sendJson({{"op", "setProps"}, {"props", {{"a", 1}}}, {"actor", 1}});
    auto call = at(0).next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->actor, 3);
    auto changed = at(0).next(RoomEventKind::PlayerChanged);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->player.actor, 3);
    EXPECT_TRUE(at(0)->room().player(1)->props.empty());
}

class ManyCallsTest : public CallsTest {
protected:
    static Limits fastLimits() {
        Limits limits;
        limits.messagesPerSecond = 0; // this test is about order, not abuse
        limits.maxOutgoingMessages = 100000;
        return limits;
    }
    ManyCallsTest() : CallsTest(fastLimits()) {}
};

TEST_F(ManyCallsTest, TenThousandCallsFromOneSenderArriveInOrder) {
    fill(3);
    constexpr int kCalls = 10000;
    for (int i = 0; i < kCalls; ++i) {
        at(0)->call(i % 2 == 0 ? CallTargets::Others : CallTargets::All, "n", {i});
    }
    for (int receiver : {1, 2}) {
        auto count = [&] {
            return std::count_if(at(receiver).events().begin(), at(receiver).events().end(),
                                 [](const RoomEvent& e) { return e.kind == RoomEventKind::Call; });
        };
        ASSERT_TRUE(at(receiver).waitFor([&] { return count() >= kCalls; })) << count();
        std::vector<RoomEvent> received = calls(receiver);
        ASSERT_EQ(received.size(), static_cast<std::size_t>(kCalls));
        for (int i = 0; i < kCalls; ++i) {
            ASSERT_EQ(received[static_cast<std::size_t>(i)].args[0], i);
        }
    }
}

} // namespace
} // namespace velmora::rooms::testing
