// What the preferences store costs a frame: a flush with nothing to do, a flush of a few
// changes (one synced commit), and opening a store with a full set of progress keys.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/storage/preferences.h"

namespace {

namespace fs = std::filesystem;

fs::path benchFile(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("lb_prefs_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

void BM_FlushNothingChanged(benchmark::State& state) {
    lb::Log::setEcho(false);
    lb::Preferences prefs;
    prefs.open(benchFile("idle.sqlite"));
    prefs.setInt("enable_music", 1);
    prefs.flush();
    for (auto _ : state) {
        prefs.setInt("enable_music", 1);  // the same value: no write
        prefs.flush();
    }
}
BENCHMARK(BM_FlushNothingChanged);

void BM_FlushThreeChanges(benchmark::State& state) {
    lb::Log::setEcho(false);
    lb::Preferences prefs;
    prefs.open(benchFile("busy.sqlite"));
    int n = 0;
    for (auto _ : state) {
        ++n;
        prefs.setInt("level_" + std::to_string(n % 315 + 1) + "_score", n);
        prefs.setInt("last_loaded_level", n);
        prefs.setFloat("canvasScale", static_cast<float>(n % 100) / 100.0f);
        prefs.flush();
    }
}
BENCHMARK(BM_FlushThreeChanges)->Unit(benchmark::kMicrosecond);

void BM_OpenFullStore(benchmark::State& state) {
    lb::Log::setEcho(false);
    const fs::path file = benchFile("full.sqlite");
    {
        lb::Preferences prefs;
        prefs.open(file);
        for (int n = 1; n <= 316; ++n) {
            prefs.setInt("level_" + std::to_string(n) + "_lock", 0);
            prefs.setInt("level_" + std::to_string(n) + "_score", n * 7);
        }
        prefs.flush();
    }
    for (auto _ : state) {
        lb::Preferences prefs;
        benchmark::DoNotOptimize(prefs.open(file));
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
