// Cost of drawing one frame of a table during the deal with the software renderer at
// 1920 x 1080: a felt, and 130 cards in flight from the stock to four seats, each card
// with ten children (pictures and text), turning and shrinking on the way as dealt cards
// do. Goal: at most 8 ms per frame.
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextLabel.h"
#include "engine/TextStyle.h"
#include "engine/sdl/FrameBenchmark.h"
#include "engine/sdl/OffscreenCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace velmora::engine {
namespace {

// Ten cards of each of the 13 ranks. Dealt in turn, seats 0 and 1 get 33 cards, seats 2 and 3 get
// 32.
constexpr int kCards = 130;
// The same size as the "face" and "tint" sprites, so at full scale one sprite pixel covers one
// unit of the card.
constexpr float kCardWidth = 165.0f;
constexpr float kCardHeight = 230.0f;

// A rounded rectangle (soft edged, so it needs blending) of one colour.
Sprite roundedRectangle(int width, int height, int radius, Color colour) {
    // Every pixel starts with the full colour; the loops below change only the alpha.
    Sprite sprite = Sprite::filled(width, height, colour.r, colour.g, colour.b, colour.a);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // How far the pixel's centre lies beyond the straight part of the side, towards the
            // nearer edge; 0 in between. With width 165 and radius 12, x = 0 gives 11.5 and x = 20
            // gives 0.
            const float dx = std::max({0.0f, radius - x - 0.5f, x + 0.5f - (width - radius)});
            const float dy = std::max({0.0f, radius - y - 0.5f, y + 0.5f - (height - radius)});
            // Distance from the rounded outline: negative inside, positive outside.
            const float outside = std::hypot(dx, dy) - static_cast<float>(radius);
            // Turns the distance into a soft edge one pixel wide. On the card face, pixel (0, 0)
            // has dx = dy = 11.5, lies about 4.3 outside and gets 0; pixel (0, 100) has dy = 0,
            // lies 0.5 inside and gets 1.
            const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
            // Four bytes per pixel with alpha last. Scaling the given alpha, not 255, keeps a
            // translucent colour translucent inside the shape.
            sprite.mPixels[static_cast<std::size_t>((y * width + x) * 4 + 3)] =
                static_cast<std::uint8_t>(colour.a * cover);
        }
    }
    return sprite;
}

// The names must match those buildDeal gives its images. A radius of half the side makes the three
// suit sprites circles, and the small felt is stretched 30 times each way to fill the 1920 x 1080
// frame.
void addSprites(SpriteLibrary& sprites) {
    sprites.add("felt", Sprite::filled(64, 36, 20, 90, 50));
    sprites.add("face", roundedRectangle(165, 230, 12, {250, 250, 245, 255}));
    sprites.add("suit", roundedRectangle(40, 40, 20, {200, 30, 40, 255}));
    sprites.add("suitSmall", roundedRectangle(24, 24, 12, {200, 30, 40, 255}));
    sprites.add("suitLarge", roundedRectangle(90, 90, 45, {200, 30, 40, 255}));
    sprites.add("court", Sprite::filled(110, 150, 180, 140, 60));
    sprites.add("mark", roundedRectangle(30, 30, 8, {240, 200, 20, 255}));
    // With alpha 90 it has to be blended over the whole card, which adds to the drawing work.
    sprites.add("tint", roundedRectangle(165, 230, 12, {40, 80, 200, 90}));
    sprites.add("bar", Sprite::filled(165, 14, 30, 160, 60));
}

// The position is relative to the card, so the child moves, turns and shrinks with it and needs no
// tween of its own.
void image(SceneObject& card, const char* name, const char* sprite, Vector2 at, Vector2 size) {
    SceneObject& child = card.createChild(name);
    child.setLocalPosition({at.x, at.y, 0.0f});
    child.setSize(size);
    child.addComponent<Image>(sprite).mTakesHits = false;
}

void text(SceneObject& card, const char* name, const std::string& content, Vector2 at,
          float size) {
    SceneObject& child = card.createChild(name);
    child.setLocalPosition({at.x, at.y, 0.0f});
    child.setSize({60.0f, size});
    auto& label = child.addComponent<TextLabel>(content);
    label.mFontSize = size;
    label.mColor = {200, 30, 40, 255};
    child.addComponent<TextStyle>(true, TextAlignment::Centre);
}

// The deal: every card flies from the stock to one of four seats again and again, turning
// to the side seats and shrinking to half size, the cards spread over the flight.
void buildDeal(App& app, bool turning) {
    // Comes first so that each sprite is in the library before an image names it.
    addSprites(app.context<SpriteLibrary>());
    SceneObject& felt = app.createObject("felt");
    felt.setSize({1920.0f, 1080.0f});
    felt.addComponent<Image>("felt");
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const Vector3 seats[] = {{0, -380, 0}, {-800, 0, 0}, {0, 380, 0}, {800, 0, 0}};
    // Shares its index with seats: the two side seats at x = -800 and x = 800 turn the card by a
    // quarter, the other two do not.
    const float turns[] = {0.0f, -90.0f, 0.0f, 90.0f};
    for (int c = 0; c < kCards; ++c) {
        SceneObject& card = app.createObject("card" + std::to_string(c));
        card.setSize({kCardWidth, kCardHeight});
        card.addComponent<Image>("face");
        const std::string rank = ranks[c % 13];
        text(card, "letter_top_left", rank, {-58, 85}, 40);
        image(card, "letter_top_right", "suit", {58, 85}, {40, 40});
        image(card, "letter_bottom_left", "suitSmall", {-60, 40}, {24, 24});
        image(card, "char_normal", "suitLarge", {0, -20}, {90, 90});
        image(card, "face_card", "court", {0, -10}, {110, 150});
        image(card, "jokerIcon", "mark", {55, -90}, {30, 30});
        image(card, "colorTint", "tint", {0, 0}, {kCardWidth, kCardHeight});
        image(card, "groupColor", "bar", {0, -108}, {kCardWidth, 14});
        text(card, "letter_bottom_right", rank, {58, -85}, 40);
        text(card, "value", std::to_string(c % 13 + 1), {0, 60}, 24);
        const int seat = c % 4;
        // Spreads the starts over 26 steps of about 0.03 s, from 0 for card 0 to about 0.77 s for
        // card 25. Card 26 starts at 0 again, so five cards share each step.
        const double delay = 0.8 * (c % 26) / 26.0;
        // The tweens of one card have the same length and delay, which keeps its flight, shrinking
        // and turning in step.
        app.tweens().moveLocal(card, seats[seat], 0.8).delay(delay).loops(kEndless);
        app.tweens().scale(card, {0.5f, 0.5f, 1.0f}, 0.8).delay(delay).loops(kEndless);
        // The extra 7 degrees leave no card aligned with the screen at the end of its turn: the
        // targets are 7, -83, 7 and 97 degrees.
        if (turning) {
            app.tweens()
                .rotateLocal(card, {0.0f, 0.0f, turns[seat] + 7.0f}, 0.8)
                .delay(delay)
                .loops(kEndless);
        }
    }
    // Longer than the latest delay of about 0.77 s, so every card has set off before anything is
    // measured.
    app.runFor(1.0); // every card in the air
}

void drawDealFrames(benchmark::State& state, bool turning) {
    App app("deal bench");
    buildDeal(app, turning);
    auto canvas = OffscreenCanvas::create(1920, 1080, app.log());
    // Must be checked before the loop: without a canvas there is nothing to draw on, and the
    // benchmark is reported as skipped with an error.
    if (!canvas) {
        state.SkipWithError("no offscreen canvas");
        return;
    }
    const SpriteLibrary& sprites = app.context<SpriteLibrary>();
    for (auto _ : state) {
        // Moving the deal on is kept out of the timing, so the figure is for drawing alone, while
        // each iteration still draws the cards in new places.
        state.PauseTiming();
        app.step();
        state.ResumeTiming();
        canvas->draw(app.scene(), sprites);
    }
    state.counters["draws"] = static_cast<double>(canvas->drawing().statistics().mDraws);
    state.counters["objects"] = static_cast<double>(canvas->drawing().statistics().mObjects);
}

void BM_DealFrameTurning(benchmark::State& state) {
    drawDealFrames(state, true);
}
BENCHMARK(BM_DealFrameTurning)->Unit(benchmark::kMillisecond);

// The same scene without rotation; compared with the turning run it shows what drawing turned
// cards costs.
void BM_DealFrameUpright(benchmark::State& state) {
    drawDealFrames(state, false);
}
BENCHMARK(BM_DealFrameUpright)->Unit(benchmark::kMillisecond);

// The helper the game's --bench-frames uses, on the same scene.
void BM_MeasureFramesHelper(benchmark::State& state) {
    App app("deal bench");
    buildDeal(app, true);
    for (auto _ : state) {
        // The benchmark's own time covers this whole call of 20 frames; the time per frame is in
        // the counters.
        const auto times = measureFrames(app, 20);
        if (!times) {
            state.SkipWithError("no frames");
            return;
        }
        // Each iteration overwrites the counters, so those reported come from the last one.
        state.counters["mean_ms"] = times->mMeanMilliseconds;
        state.counters["median_ms"] = times->mMedianMilliseconds;
        state.counters["worst_ms"] = times->mWorstMilliseconds;
    }
}
// A fixed count, so the library does not pick one itself: 3 calls of 20 frames.
BENCHMARK(BM_MeasureFramesHelper)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velmora::engine

BENCHMARK_MAIN();
