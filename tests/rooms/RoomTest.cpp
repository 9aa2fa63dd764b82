// Life inside a room: actor numbers, the master role, room and player properties, and
// what the others hear when someone goes.
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::rooms::testing {
namespace {

// Fills one room with clients in a known order. Indexes start at 0 but actors and nicks at 1, so
// after fill() the client at(2) is actor 3, "p3". mServer is declared before mClients and is
// therefore destroyed after them.
class RoomTest : public ::testing::Test {
protected:
    // Connects `count` clients; the first creates "room", the others join it in order.
    void fill(int count, int maxPlayers = 4) {
        for (int i = 0; i < count; ++i) {
            auto client = std::make_unique<TestClient>();
            // Each client connects and enters before the next one starts, and that makes the actor
            // numbers predictable.
            ASSERT_TRUE(client->connect(mServer.port(), "p" + std::to_string(i + 1)));
            if (i == 0) {
                ASSERT_TRUE(client->create(roomNamed("room", maxPlayers)));
            } else {
                ASSERT_TRUE(client->join("room"));
            }
            mClients.push_back(std::move(client));
        }
    }
    TestClient& at(int i) { return *mClients[static_cast<std::size_t>(i)]; }

    TestServer mServer;
    std::vector<std::unique_ptr<TestClient>> mClients;
};

TEST_F(RoomTest, ActorNumbersCountUpAndAreNeverReused) {
    fill(3);
    EXPECT_EQ(at(0)->localActor(), 1);
    EXPECT_EQ(at(1)->localActor(), 2);
    EXPECT_EQ(at(2)->localActor(), 3);
    at(1)->leaveRoom();
    ASSERT_TRUE(at(1).next(RoomEventKind::Left));
    // Once the first client has heard of the departure, the server has surely processed it, and
    // the return below counts as a new arrival.
    ASSERT_TRUE(at(0).next(RoomEventKind::PlayerLeft));
    ASSERT_TRUE(at(1).join("room"));
    // Numbers 1 to 3 were given out, so the returning client gets 4 and its old number 2 stays
    // unused.
    EXPECT_EQ(at(1)->localActor(), 4);
    std::vector<long long> actors;
    for (const RoomPlayer& player : at(1)->room().players) {
        actors.push_back(player.actor);
    }
    EXPECT_EQ(actors, (std::vector<long long>{1, 3, 4}));
    // Everyone's picture of the room agrees. p3 came in last, so the only arrival it hears
    // of is p2's return (waiting for three players could end before it heard p2 leave).
    ASSERT_TRUE(at(2).next(RoomEventKind::PlayerJoined));
    ASSERT_EQ(at(2)->room().players.size(), 3u);
    EXPECT_EQ(at(2)->room().players.back().actor, 4);
    EXPECT_EQ(at(2)->room().players.back().nick, "p2");
}

TEST_F(RoomTest, TheLowestActorBecomesMasterWhenTheMasterLeaves) {
    fill(4);
    // A gap: actor 2 leaves first, so after actor 1 the master must be 3.
    at(1)->leaveRoom();
    // Waiting here puts the departures in order: actor 2 is gone before the master leaves.
    // Otherwise 2 might inherit the role for a moment and a second change would be reported.
    ASSERT_TRUE(at(1).next(RoomEventKind::Left));
    at(0)->leaveRoom();
    ASSERT_TRUE(at(0).next(RoomEventKind::Left));
    // Indexes 2 and 3 are actors 3 and 4, the two that remain.
    for (int i : {2, 3}) {
        auto left = at(i).next(RoomEventKind::PlayerLeft);
        ASSERT_TRUE(left);
        auto masterChanged = at(i).next(RoomEventKind::MasterChanged);
        ASSERT_TRUE(masterChanged);
        EXPECT_EQ(masterChanged->actor, 3);
        // all() looks at the whole history, so a MasterChanged sent when the ordinary member left
        // would be counted here too.
        EXPECT_EQ(at(i).all(RoomEventKind::MasterChanged).size(), 1u);
    }
    EXPECT_TRUE(at(2)->isMaster());
    EXPECT_FALSE(at(3)->isMaster());
}

TEST_F(RoomTest, OnlyTheMasterHandsTheRoleOn) {
    fill(3);
    // Actor 3 is a valid target, so the refusal can come just from the sender not being master.
    at(1)->setMaster(3);
    auto refused = at(1).next(RoomEventKind::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "notMaster");
    EXPECT_EQ(refused->request, "setMaster");

    // Here the sender is the master and the target is wrong: nobody in the room has number 9.
    at(0)->setMaster(9);
    auto unknown = at(0).next(RoomEventKind::Error);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code, "noSuchActor");

    at(0)->setMaster(3);
    // The former master hears of the change as well, through the same event as the others.
    for (int i : {0, 1, 2}) {
        auto changed = at(i).next(RoomEventKind::MasterChanged);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->actor, 3);
    }
    EXPECT_TRUE(at(2)->isMaster());
    EXPECT_FALSE(at(0)->isMaster());
    // The former master may no longer hand it on.
    at(0)->setMaster(1);
    auto late = at(0).next(RoomEventKind::Error);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->code, "notMaster");
}

TEST_F(RoomTest, RoomFlagsAndPropertiesReachEveryMember) {
    fill(2);
    RoomChange change;
    change.open = false;
    change.props = {{"RUMMY", 2}, {"stage", "deal"}};
    // The second client is not the master, so room changes are open to ordinary members, unlike
    // handing on the role.
    at(1)->setRoom(change);
    for (int i : {0, 1}) {
        auto changed = at(i).next(RoomEventKind::RoomChanged);
        ASSERT_TRUE(changed);
        EXPECT_FALSE(changed->room.open);
        // A flag that the change leaves unset keeps its value.
        EXPECT_TRUE(changed->room.visible);
        EXPECT_EQ(changed->room.props, (nlohmann::json{{"RUMMY", 2}, {"stage", "deal"}}));
    }
    RoomChange removal;
    removal.visible = false;
    // A null value deletes the key. RUMMY is not mentioned, so it stays, and the table ends as
    // RUMMY alone.
    removal.props = {{"stage", nullptr}};
    at(0)->setRoom(removal);
    // The loop above already consumed this client's first RoomChanged, so this one is the removal.
    // The room is still closed from the first change.
    ASSERT_TRUE(at(1).next(RoomEventKind::RoomChanged));
    EXPECT_FALSE(at(1)->room().open);
    EXPECT_FALSE(at(1)->room().visible);
    EXPECT_EQ(at(1)->room().props, (nlohmann::json{{"RUMMY", 2}}));
}

TEST_F(RoomTest, PlayerPropertiesAreSeenByAllAndTheLastOnesGoWithPlayerLeft) {
    fill(3);
    at(2)->setProps({{"reason", "switchtoai"}, {"seat", 3}});
    // The second patch is merged into the first: reason is replaced, seat is deleted by its null,
    // and one key is left.
    at(2)->setProps({{"reason", "drop"}, {"seat", nullptr}});
    for (int i : {0, 1, 2}) {
        // Each patch brings its own event. The first is skipped here, so the one examined next
        // shows the table after both patches.
        ASSERT_TRUE(at(i).next(RoomEventKind::PlayerChanged));
        auto changed = at(i).next(RoomEventKind::PlayerChanged);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->player.actor, 3);
        EXPECT_EQ(changed->player.props, (nlohmann::json{{"reason", "drop"}}));
    }
    EXPECT_EQ(at(0)->room().player(3)->props, (nlohmann::json{{"reason", "drop"}}));

    // A later joiner gets everyone's properties in joined.
    TestClient late;
    ASSERT_TRUE(late.connect(mServer.port(), "late"));
    ASSERT_TRUE(late.join("room"));
    EXPECT_EQ(late->room().player(3)->props, (nlohmann::json{{"reason", "drop"}}));

    at(2)->leaveRoom();
    auto left = at(0).next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player.actor, 3);
    // Leaving by request is reported as "left", while the disconnect further down is reported as
    // "closed".
    EXPECT_EQ(left->reason, "left");
    EXPECT_EQ(left->player.props, (nlohmann::json{{"reason", "drop"}}));

    // Properties sent just before disconnecting still arrive first.
    at(1)->setProps({{"reason", "wrongshow"}});
    at(1)->disconnect();
    // The search goes on behind the previous PlayerLeft, so this finds the departure of actor 2
    // and not that of actor 3 again.
    auto gone = at(0).next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->player.actor, 2);
    EXPECT_EQ(gone->reason, "closed");
    EXPECT_EQ(gone->player.props, (nlohmann::json{{"reason", "wrongshow"}}));
}

TEST_F(RoomTest, PropertyLimitsCountTheMergedTable) {
    fill(1);
    nlohmann::json many = nlohmann::json::object();
    // Thirty-two keys exactly fill the table and are accepted.
    for (int i = 0; i < 32; ++i) {
        many["k" + std::to_string(i)] = i;
    }
    at(0)->setProps(many);
    ASSERT_TRUE(at(0).next(RoomEventKind::PlayerChanged));
    // A patch of one key is small in itself, but merged it would make 33, so the limit applies to
    // the result and not to the request.
    at(0)->setProps({{"one more", 1}});
    auto refused = at(0).next(RoomEventKind::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "tooManyProps");
    // Replacing and deleting keys stays within the limit.
    at(0)->setProps({{"k0", "x"}, {"k1", nullptr}, {"new", 1}});
    auto changed = at(0).next(RoomEventKind::PlayerChanged);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->player.props.size(), 32u);
}

} // namespace
} // namespace velmora::rooms::testing
