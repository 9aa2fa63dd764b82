// Cost of one headless frame of a table-sized scene: 400 objects (a few parents with
// card-like children carrying images), 120 endless tweens and 20 routines waiting on
// long waits. Goal: at most 30 microseconds per frame.
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Routine.h"

#include <benchmark/benchmark.h>
#include <string>

namespace velmora::engine {
namespace {

// The loop keeps the routine alive even if a wait runs out, so the number of waiting routines does
// not fall during a long measurement.
Routine waitLong() {
    while (true) {
        co_await wait(1000.0);
    }
}

// Gives the frame some component updates to call, with a body so small that mostly the call itself
// is measured.
class Spinner : public Component {
protected:
    void update() override { mTurns += 1; }

public:
    int mTurns = 0;
};

// Both limits are used up in order of creation. The 120 tweens cover all 49 cards of seat0 and
// seat1 and the first 22 of seat2; the 20 routines all sit in seat0, on its odd cards 1 to 39.
void buildTable(App& app) {
    constexpr int kParents = 8;
    constexpr int kChildrenEach = 49; // 8 + 8 * 49 = 400 objects
    int tweened = 0;
    int routines = 0;
    for (int p = 0; p < kParents; ++p) {
        SceneObject& parent = app.createObject("seat" + std::to_string(p));
        // The eight parents stand 200 apart, from x = -800 to x = 600.
        parent.setLocalPosition({static_cast<float>(p * 200 - 800), 0.0f, 0.0f});
        for (int c = 0; c < kChildrenEach; ++c) {
            SceneObject& card = parent.createChild("card" + std::to_string(c));
            card.setSize({165.0f, 208.0f});
            card.addComponent<Image>("card");
            // Cards 0, 10, 20, 30 and 40 of each parent get one, 40 in all.
            if (c % 10 == 0) {
                card.addComponent<Spinner>();
            }
            if (tweened < 120) {
                const float x = static_cast<float>(c * 10);
                // The three kinds take turns, so there are 40 moves, 40 rotations and 40 scales.
                if (tweened % 3 == 0) {
                    app.tweens().moveLocal(card, {x, 300.0f, 0.0f}, 0.5).loops(kEndless);
                } else if (tweened % 3 == 1) {
                    app.tweens()
                        .rotateLocal(card, {0.0f, 0.0f, -360.0f}, 2.5)
                        .relative()
                        .loops(kEndless);
                } else {
                    app.tweens()
                        .scale(card, {0.5f, 0.5f, 1.0f}, 0.35)
                        .ease(Ease::OutBack)
                        .loops(kEndless);
                }
                ++tweened;
            }
            if (routines < 20 && c % 2 == 1) {
                app.scheduler().start(waitLong(), &card);
                ++routines;
            }
        }
    }
}

void oneHeadlessFrame(benchmark::State& state) {
    App app("bench");
    app.log().setEnabled(false);
    buildTable(app);
    // Runs outside the timed loop, so the one-time work of the first frame is not averaged into
    // the figures.
    app.step(); // start hooks
    for (auto _ : state) {
        app.step();
    }
    // Read after the loop, so a tween or routine that had ended on the way would show up as less
    // than the 120 and 20 started.
    state.counters["objects"] = static_cast<double>(app.scene().objectCount());
    state.counters["tweens"] = static_cast<double>(app.tweens().activeCount());
    state.counters["routines"] = static_cast<double>(app.scheduler().runningRoutines());
}
BENCHMARK(oneHeadlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::engine

BENCHMARK_MAIN();
