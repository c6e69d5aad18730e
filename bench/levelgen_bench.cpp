// Cost of generating one level (plan, picture, checks, encoding): the pack must build in
// under a minute on two cores, so one level may take about 0.35 s of one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "content.h"
#include "level_plan.h"
#include "pack_builder.h"
#include "planner.h"

namespace {

const levelgen::Content& content() {
    static const std::unique_ptr<levelgen::Content> c = [] {
        auto loaded = std::make_unique<levelgen::Content>();
        levelgen::Problems problems;
        levelgen::loadContent(levelgen::defaultSources(LEVELGEN_SOURCE_DATA), *loaded, problems);
        return loaded;
    }();
    return *c;
}

void BM_GenerateLevel(benchmark::State& state) {
    levelgen::Problems planProblems;
    const levelgen::LevelSettings settings = levelgen::loadLevelPlan(
        content(), LEVELGEN_SOURCE_DATA, planProblems)[size_t(state.range(0) - 1)];
    for (auto _ : state) {
        levelgen::Problems problems;
        benchmark::DoNotOptimize(levelgen::generateLevel(content(), settings, problems));
    }
}
BENCHMARK(BM_GenerateLevel)->Arg(1)->Arg(158)->Arg(315)->Unit(benchmark::kMillisecond);

void BM_LoadContent(benchmark::State& state) {
    for (auto _ : state) {
        levelgen::Content c;
        levelgen::Problems problems;
        benchmark::DoNotOptimize(
            levelgen::loadContent(levelgen::defaultSources(LEVELGEN_SOURCE_DATA), c, problems));
    }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
