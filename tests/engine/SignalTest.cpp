/*
 * Exercises Signal and the Subscription tokens that connect() hands back: a handler stays attached
 * while its token lives and is detached when the token is reset. Handlers write to a local list or
 * counter, which is compared after emit() to show who ran and in which order. The later tests
 * change the set of handlers while an emission is running, emit from inside a handler, destroy the
 * signal before its token, and throw out of emit().
 */
#include "engine/Signal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace velmora::engine {
namespace {

using ::testing::ElementsAre;

TEST(SignalTest, HandlersRunInConnectionOrderUntilTheirTokenIsDropped) {
    Signal<int> timedOut;
    std::vector<std::string> calls;
    Subscription first =
        timedOut.connect([&](int id) { calls.push_back("first " + std::to_string(id)); });
    std::optional<Subscription> second =
        timedOut.connect([&](int id) { calls.push_back("second " + std::to_string(id)); });
    timedOut.emit(2);
    second.reset();
    timedOut.emit(3);
    first.reset();
    timedOut.emit(4);
    EXPECT_THAT(calls, ElementsAre("first 2", "second 2", "first 3"));
    EXPECT_EQ(timedOut.handlerCount(), 0u);
    EXPECT_FALSE(first.connected());
}

TEST(SignalTest, MovedTokensKeepTheSubscription) {
    Signal<> closed;
    int calls = 0;
    Subscription moved;
    {
        Subscription original = closed.connect([&] { ++calls; });
        moved = std::move(original);
    }
    closed.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(moved.connected());
}

TEST(SignalTest, AHandlerMayDropItselfOrOthersDuringEmission) {
    Signal<> finished;
    std::vector<std::string> calls;
    // Both tokens exist before the handlers, because the first lambda captures them by reference
    // and resets them while it runs.
    Subscription self;
    Subscription later;
    self = finished.connect([&] {
        calls.push_back("self");
        self.reset();
        later.reset();
    });
    later = finished.connect([&] { calls.push_back("later"); });
    Subscription last = finished.connect([&] { calls.push_back("last"); });
    finished.emit();
    finished.emit();
    EXPECT_THAT(calls, ElementsAre("self", "last", "last"));
}

TEST(SignalTest, HandlersConnectedDuringEmissionWaitForTheNextOne) {
    Signal<> event;
    std::vector<Subscription> tokens;
    int added = 0;
    // The outer handler runs again in the second emission and connects another one, which has to
    // wait too, so added is 1 and not 2.
    tokens.push_back(event.connect([&] { tokens.push_back(event.connect([&] { ++added; })); }));
    event.emit();
    EXPECT_EQ(added, 0);
    event.emit();
    EXPECT_EQ(added, 1);
}

TEST(SignalTest, NestedEmissionAndTokensThatOutliveTheSignal) {
    auto signal = std::make_unique<Signal<int>>();
    std::vector<int> seen;
    Subscription token = signal->connect([&](int depth) {
        seen.push_back(depth);
        if (depth < 2) {
            signal->emit(depth + 1);
        }
    });
    signal->emit(0);
    EXPECT_THAT(seen, ElementsAre(0, 1, 2));
    signal.reset();
    EXPECT_FALSE(token.connected());
    token.reset(); // harmless
}

TEST(SignalTest, AThrowingHandlerLeavesTheSignalUsable) {
    Signal<> event;
    int calls = 0;
    Subscription thrower = event.connect([] { throw std::runtime_error("x"); });
    Subscription counter = event.connect([&] { ++calls; });
    // The exception ends this emission before counter has its turn, which is why calls is only 1
    // after the next one.
    EXPECT_THROW(event.emit(), std::runtime_error);
    thrower.reset();
    event.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.handlerCount(), 1u);
}

} // namespace
} // namespace velmora::engine
