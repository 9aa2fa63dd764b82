// Loading and flushing the preferences store with many keys (a store that some other
// program or a long life filled up). Goal: both grow linearly with the number of keys;
// 100,000 keys load and flush in well under a second.
#include "engine/Log.h"
#include "engine/Preferences.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace velmora::engine {
namespace {

std::filesystem::path benchFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("velmora-prefs-bench-" + std::to_string(::getpid())) / name;
}

void fill(Preferences& store, std::int64_t keys) {
    for (std::int64_t key = 0; key < keys; ++key) {
        const std::string name = "key" + std::to_string(key);
        if (key % 2 == 0) {
            store.setInt(name, static_cast<int>(key));
        } else {
            store.setString(name, "value " + std::to_string(key));
        }
    }
}

void BM_Flush(benchmark::State& state) {
    Log log("bench");
    log.setEnabled(false);
    Preferences store(benchFile("flush.json"), log);
    fill(store, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.flush());
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(store.file().parent_path());
}

void BM_Load(benchmark::State& state) {
    Log log("bench");
    log.setEnabled(false);
    const std::filesystem::path file = benchFile("load.json");
    {
        Preferences store(file, log);
        fill(store, state.range(0));
        store.flush();
    }
    for (auto _ : state) {
        Preferences loaded(file, log);
        benchmark::DoNotOptimize(loaded.hasKey("key0"));
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(file.parent_path());
}

BENCHMARK(BM_Flush)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
} // namespace velmora::engine

BENCHMARK_MAIN();
