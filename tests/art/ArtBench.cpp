// How long start-up painting and synthesis take: everything registerGameArt does, and
// each part alone, into a fresh app every time.
//   art_bench [--benchmark_filter=...]
#include "engine/App.h"
#include "scenes/art/GameArt.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

// The part to measure is a template argument, so the registrations below share this one body. The
// app is built and destroyed inside the timed loop, which means its own set-up and tear-down count
// in each figure, the same for the parts as for the whole.
template <scenes::art::ArtReport (*registerPart)(engine::App&)> void registerInFreshApp(benchmark::State& state) {
    for (auto _ : state) {
        engine::App app("art-bench");
        app.log().setEnabled(false);
        const scenes::art::ArtReport report = registerPart(app);
        benchmark::DoNotOptimize(report.mSprites);
        if (!report.mErrors.empty()) {
            // Google Benchmark needs the range loop to be left after SkipWithError, hence the
            // return. A refused sprite or clip thus shows up as an error and not as a suspiciously
            // quick time.
            state.SkipWithError(report.mErrors.front().c_str());
            return;
        }
    }
}

BENCHMARK(registerInFreshApp<scenes::art::registerGameArt>)->Name("registerGameArt")->Unit(benchmark::kMillisecond);
BENCHMARK(registerInFreshApp<scenes::art::registerCardArt>)->Name("registerCardArt")->Unit(benchmark::kMillisecond);
BENCHMARK(registerInFreshApp<scenes::art::registerTableArt>)->Name("registerTableArt")->Unit(benchmark::kMillisecond);
BENCHMARK(registerInFreshApp<scenes::art::registerPictureArt>)->Name("registerPictureArt")->Unit(benchmark::kMillisecond);
BENCHMARK(registerInFreshApp<scenes::art::registerCardSounds>)->Name("registerCardSounds")->Unit(benchmark::kMillisecond);

// Each sprite of the catalogue alone, to see which painter costs what.
void paintOnePiece(benchmark::State& state, scenes::art::ArtPiece piece) {
    for (auto _ : state) {
        engine::Sprite sprite = piece.paint();
        benchmark::DoNotOptimize(sprite.mPixels.data());
    }
}

// Registers during static initialisation, before main runs the benchmarks; the bool exists to give
// the lambda something to initialise. Names are "paint/" plus the id, so --benchmark_filter=paint/
// picks just these.
const bool kPiecesRegistered = [] {
    for (auto&& pieces : {scenes::art::cardArt(), scenes::art::tableArt(), scenes::art::titleArt(), scenes::art::pictureArt()}) {
        for (const auto& piece : pieces) {
            benchmark::RegisterBenchmark(("paint/" + piece.mId).c_str(), paintOnePiece, piece)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
