// The session is the one way in and out of the table model: accepted moves' events reach
// every subscriber in order, refused ones reach none; inside a RemoteScope every move is
// stamped as another client's; a seat played elsewhere makes no plays of its own here.
#include "table/TableSession.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velmora {
namespace {

class Sessions : public ::testing::Test {
protected:
    Sessions() {
        log.setEnabled(false);
        session.setLog(log);
        std::vector<int> order(SHOE_SIZE);
        std::iota(order.begin(), order.end(), 0);
        std::vector<CardId> shoe;
        for (const int index : order) {
            shoe.push_back(CardId{index});
        }
        session.startGame({1, 2}, shoe, order, 1);
    }
    engine::Log log;
    TableSession session;
};

TEST_F(Sessions, EveryAcceptedEventReachesEverySubscriberInOrder) {
    std::vector<TableEventKind> first, second;
    const engine::Subscription a = session.events().connect([&](const TableEvent& e) { first.push_back(e.mKind); });
    const engine::Subscription b = session.events().connect([&](const TableEvent& e) { second.push_back(e.mKind); });
    ASSERT_TRUE(session.submit(Move::beginTurn(1)));
    EXPECT_FALSE(session.submit(Move::beginTurn(2))) << "the holder has not discarded";
    ASSERT_TRUE(session.submit(Move::drawFromStock(1)));
    ASSERT_TRUE(session.submit(Move::discard(1, CardId{0})));
    const std::vector<TableEventKind> expected{TableEventKind::TurnBegun, TableEventKind::CardDrawn,
                                               TableEventKind::CardDiscarded};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(session.model().seatDue(), 2);
}

// Settled events come when the operation says its moves are on screen: all of them since
// the last settle, in order, once; a move a subscriber makes meanwhile settles next time.
TEST_F(Sessions, SettledEventsComeOnceInOrderWhenTheOperationSettles) {
    std::vector<TableEventKind> settled;
    bool discardedWhileTold = false;
    const engine::Subscription s = session.settled().connect([&](const TableEvent& event) {
        settled.push_back(event.mKind);
        if (event.mKind == TableEventKind::CardDrawn && !discardedWhileTold) {
            discardedWhileTold = true;
            ASSERT_TRUE(session.submit(Move::discard(1, CardId{0})));
        }
    });
    ASSERT_TRUE(session.submit(Move::beginTurn(1)));
    ASSERT_TRUE(session.submit(Move::drawFromStock(1)));
    EXPECT_TRUE(settled.empty()) << "nothing before the operation settles";
    session.settle();
    EXPECT_EQ(settled, (std::vector<TableEventKind>{TableEventKind::TurnBegun, TableEventKind::CardDrawn}));
    session.settle();
    EXPECT_EQ(settled.back(), TableEventKind::CardDiscarded);
    EXPECT_EQ(settled.size(), 3u);
    session.settle();
    EXPECT_EQ(settled.size(), 3u);
}

TEST_F(Sessions, MovesInsideARemoteScopeAreAnotherClientsAndTheScopeNests) {
    std::vector<MoveOrigin> origins;
    const engine::Subscription s = session.events().connect([&](const TableEvent& e) { origins.push_back(e.mOrigin); });
    {
        const TableSession::RemoteScope outer = session.applyingRemote();
        {
            const TableSession::RemoteScope inner = session.applyingRemote();
            ASSERT_TRUE(session.submit(Move::beginTurn(1)));
        }
        EXPECT_TRUE(session.remote()) << "the outer scope still runs";
        ASSERT_TRUE(session.submit(Move::drawFromStock(1)));
    }
    EXPECT_FALSE(session.remote());
    ASSERT_TRUE(session.submit(Move::discard(1, CardId{0}).from(MoveOrigin::TimeOut)));
    EXPECT_EQ(origins, (std::vector<MoveOrigin>{MoveOrigin::Remote, MoveOrigin::Remote, MoveOrigin::TimeOut}));
}

// The turn timer and the local bot play through the person's gestures: their scope names
// the moves that name no origin of their own, never a computer's, and never overrules Remote.
TEST_F(Sessions, AnOriginScopeStampsGestureMovesButNotExplicitOnesNorRemoteOnes) {
    std::vector<MoveOrigin> origins;
    const engine::Subscription s = session.events().connect([&](const TableEvent& e) { origins.push_back(e.mOrigin); });
    {
        const TableSession::OriginScope timer = session.madeBy(MoveOrigin::TimeOut);
        ASSERT_TRUE(session.submit(Move::beginTurn(1).from(MoveOrigin::Computer)));
        ASSERT_TRUE(session.submit(Move::drawFromStock(1)));
        {
            const TableSession::RemoteScope remote = session.applyingRemote();
            const TableSession::OriginScope bot = session.madeBy(MoveOrigin::LocalBot);
            ASSERT_TRUE(session.submit(Move::discard(1, CardId{0})));
            EXPECT_TRUE(session.remote());
        }
        EXPECT_FALSE(session.remote());
        ASSERT_TRUE(session.submit(Move::beginTurn(2)));
    }
    ASSERT_TRUE(session.submit(Move::drawFromStock(2)));
    EXPECT_EQ(origins, (std::vector<MoveOrigin>{MoveOrigin::Computer, MoveOrigin::TimeOut, MoveOrigin::Remote,
                                                MoveOrigin::TimeOut, MoveOrigin::LocalPerson}));
}

TEST_F(Sessions, ASeatPlayedElsewhereMakesNoPlayOfItsOwnButTakesRemoteOnes) {
    session.setPlayedElsewhere([](int seat) { return seat == 1; });
    ASSERT_TRUE(session.submit(Move::beginTurn(1))) << "turns are given to it all the same";
    const MoveResult own = session.submit(Move::drawFromStock(1));
    ASSERT_FALSE(own);
    EXPECT_EQ(own.refusal().mCode, refusal::playedByMaster);
    EXPECT_EQ(session.model().phase(), TurnPhase::Drawing);
    EXPECT_TRUE(session.submit(Move::drawFromStock(1).from(MoveOrigin::Remote)));
}

} // namespace
} // namespace velmora
