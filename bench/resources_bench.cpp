// What reading the level list's small text files costs: find plus read, per file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/storage/resources.h"

namespace {

namespace fs = std::filesystem;

// Shared by the writing and the reading loop: each result is dereferenced unchecked, so every
// level read must have been written.
constexpr int kLevels = 315;

struct Pack {
    Pack() {
        root = fs::temp_directory_path() / ("lb_res_bench_" + std::to_string(::getpid()));
        for (int n = 1; n <= kLevels; ++n) {
            const fs::path dir = root / "levels" / std::to_string(n);
            fs::create_directories(dir);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before any read; level 7 gets 8 + 601 = 609 bytes.
            std::ofstream(dir / "coordinates.txt") << "level_" << n << "\n"
                                                   << std::string(600, 'x') << "\n";
        }
    }
    ~Pack() { fs::remove_all(root); }
    fs::path root;
};

void BM_LoadLevelListTexts(benchmark::State& state) {
    static Pack pack;
    lb::Log::setEcho(false);
    lb::Resources res(pack.root);
    for (auto _ : state) {
        size_t bytes = 0;
        for (int n = 1; n <= kLevels; ++n) {
            // The name has backslashes and no extension, so finding levels/7/coordinates.txt from
            // it is part of the timed work.
            bytes += res.loadText("levels\\" + std::to_string(n) + "\\coordinates")->size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    // One item is one file, so the reported rate is files per second.
    state.SetItemsProcessed(state.iterations() * kLevels);
}
BENCHMARK(BM_LoadLevelListTexts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
