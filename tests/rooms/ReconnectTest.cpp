// The client library getting back to its place by itself: the test cuts a client's
// connection in a loopback proxy it owns and keeps the network down for a while; the
// client's clock is the test's, so its waits run in virtual time. The game must see
// Reconnecting and Back, never a Disconnected, while the room's window lasts.
#include "LoopbackProxy.h"
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::rooms::testing {
namespace {

TEST(BackoffTest, WaitsDoubleUpToTheCeilingWithJitterBelowEachStep) {
    Backoff backoff({0.5, 8.0}, 7);
    const double nominal[] = {0.5, 1, 2, 4, 8, 8, 8};
    for (double step : nominal) {
        double wait = backoff.next();
        EXPECT_GE(wait, step / 2);
        EXPECT_LE(wait, step);
    }
    backoff.reset();
    EXPECT_LE(backoff.next(), 0.5) << "a new loss starts from the first wait";
    Backoff same({0.5, 8.0}, 7);
    Backoff other({0.5, 8.0}, 8);
    EXPECT_NE(same.next(), other.next()) << "two clients do not come back in step";
}

class ReconnectTest : public ::testing::Test {
protected:
    ReconnectTest() : mGuest([this] { return mNow; }) {
        mGuest->setReconnection(true, {0.5, 8.0}, 11);
    }

    // Joins the guest through the proxy to a room of the host's keeping places.
    void seat(double rejoinSeconds) {
        ASSERT_TRUE(mHost.connect(mServer.port(), "host"));
        CreateOptions options = roomNamed("table", 4);
        options.rejoinSeconds = rejoinSeconds;
        ASSERT_TRUE(mHost.create(options));
        ASSERT_TRUE(mGuest.connect(mProxy.port(), "guest"));
        ASSERT_TRUE(mGuest.join("table"));
        ASSERT_TRUE(mHost.next(RoomEventKind::PlayerJoined));
    }

    // Moves the guest's clock on in small steps, giving its I/O a moment at each step
    // to answer what the step started; stops early once `done` holds.
    void advance(double seconds, const std::function<bool()>& done = [] { return false; }) {
        for (double end = mNow + seconds; mNow < end && !done();) {
            mNow += 0.25;
            int before = mProxy.accepted();
            waitUntil([&] { return mProxy.accepted() != before; }, [this] { mGuest->poll(); },
                      std::chrono::milliseconds(20));
            mGuest->poll();
        }
    }

    TestServer mServer{{}, 2, 1};
    LoopbackProxy mProxy{mServer.port()};
    TestClient mHost;
    double mNow = 0;
    TestClient mGuest;
};

TEST_F(ReconnectTest, ACutClientComesBackToItsSeatAndTheGameSeesNoFailure) {
    seat(30);
    long long actor = mGuest->localActor();
    mProxy.setRefusing(true);
    mProxy.cut();
    auto reconnecting = mGuest.next(RoomEventKind::Reconnecting);
    ASSERT_TRUE(reconnecting);
    EXPECT_EQ(reconnecting->code, "lost");
    EXPECT_TRUE(mGuest->isReconnecting());
    EXPECT_FALSE(mGuest->call(CallTargets::Others, "move", {1})) << "nothing is queued meanwhile";
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerDropped));

    // The network stays down for 10 s of the guest's time: it keeps trying, less and
    // less often (0.5 s doubling to 8 s, jittered: 4 to 6 attempts in 10 s).
    int before = mProxy.accepted();
    advance(10);
    int attempts = mProxy.accepted() - before;
    EXPECT_GE(attempts, 4);
    EXPECT_LE(attempts, 6);
    EXPECT_TRUE(mGuest.all(RoomEventKind::Disconnected).empty());

    mProxy.setRefusing(false);
    advance(10, [&] { return !mGuest.all(RoomEventKind::Back).empty(); });
    auto back = mGuest.next(RoomEventKind::Back);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->rejoined);
    EXPECT_TRUE(mGuest->inRoom());
    EXPECT_EQ(mGuest->localActor(), actor);
    EXPECT_EQ(mGuest->room().players.size(), 2u);
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerReturned));
    EXPECT_TRUE(mGuest.all(RoomEventKind::Disconnected).empty());
    EXPECT_EQ(mGuest.all(RoomEventKind::Connected).size(), 1u) << "the attempts are not news";

    mGuest->call(CallTargets::Others, "move", {2});
    auto call = mHost.next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->args, nlohmann::json::array({2}));
}

TEST_F(ReconnectTest, TwoClientsCutAtOnceBothComeBackAndEveryoneAgreesOnTheRoom) {
    seat(30);
    TestClient second([this] { return mNow; });
    second->setReconnection(true, {0.5, 8.0}, 12);
    ASSERT_TRUE(second.connect(mProxy.port(), "second"));
    ASSERT_TRUE(second.join("table"));
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerJoined));

    mProxy.cut(); // both at once; the network is back at once
    ASSERT_TRUE(mGuest.next(RoomEventKind::Reconnecting));
    ASSERT_TRUE(second.next(RoomEventKind::Reconnecting));
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerDropped));
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerDropped));
    advance(5, [&] {
        second->poll();
        return !mGuest.all(RoomEventKind::Back).empty() && !second.all(RoomEventKind::Back).empty();
    });
    ASSERT_TRUE(mGuest.next(RoomEventKind::Back));
    ASSERT_TRUE(second.next(RoomEventKind::Back));
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerReturned));
    ASSERT_TRUE(mHost.next(RoomEventKind::PlayerReturned));
    // The one back first heard of the other as dropped; its return follows.
    auto agreed = [&] {
        for (RoomClient* client : {&mHost.client(), &mGuest.client(), &second.client()}) {
            client->poll();
            bool anyDropped = std::any_of(client->room().players.begin(),
                                          client->room().players.end(),
                                          [](const RoomPlayer& player) { return player.dropped; });
            if (client->room().players.size() != 3 || anyDropped || client->room().master != 1) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(agreed));
    EXPECT_TRUE(mGuest.all(RoomEventKind::Disconnected).empty());
    EXPECT_TRUE(second.all(RoomEventKind::Disconnected).empty());
}

TEST_F(ReconnectTest, PastTheWindowTheLossIsReportedAfterAll) {
    seat(1);
    mProxy.setRefusing(true);
    mProxy.cut();
    ASSERT_TRUE(mGuest.next(RoomEventKind::Reconnecting));
    advance(0.75);
    EXPECT_TRUE(mGuest.all(RoomEventKind::Disconnected).empty());
    advance(0.5);
    auto lost = mGuest.next(RoomEventKind::Disconnected);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->code, "lost");
    EXPECT_EQ(mGuest->state(), ClientState::Disconnected);
    EXPECT_TRUE(mGuest.all(RoomEventKind::Back).empty());
    auto left = mHost.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->reason, "timeout");
}

TEST_F(ReconnectTest, AClientWhoseSeatAnotherConnectionTookDoesNotComeBack) {
    seat(30);
    TestClient thief;
    ASSERT_TRUE(thief.connect(mServer.port(), "thief"));
    thief->rejoinRoom("table", mGuest->room().rejoinToken); // the token, copied elsewhere
    ASSERT_TRUE(thief.next(RoomEventKind::Joined));
    auto replaced = mGuest.next(RoomEventKind::Error);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->code, "replaced");
    auto closed = mGuest.next(RoomEventKind::Disconnected);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, "closed");
    EXPECT_TRUE(mGuest.all(RoomEventKind::Reconnecting).empty());
}

TEST_F(ReconnectTest, AClientThatStaysOrLeavesByItselfDoesNotReconnect) {
    seat(0); // a room that keeps no places: the loss is reported at once, as before
    mProxy.cut();
    auto lost = mGuest.next(RoomEventKind::Disconnected);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->code, "lost");
    EXPECT_TRUE(mGuest.all(RoomEventKind::Reconnecting).empty());

    TestClient quitter([this] { return mNow; });
    ASSERT_TRUE(quitter.connect(mProxy.port(), "quitter"));
    CreateOptions options = roomNamed("kept", 4);
    options.rejoinSeconds = 30;
    ASSERT_TRUE(quitter.create(options));
    quitter->disconnect(); // the app's own choice
    auto closed = quitter.next(RoomEventKind::Disconnected);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, "local");
    int before = mProxy.accepted();
    advance(2);
    EXPECT_EQ(mProxy.accepted(), before);
    EXPECT_TRUE(quitter.all(RoomEventKind::Reconnecting).empty());
}

} // namespace
} // namespace velmora::rooms::testing
