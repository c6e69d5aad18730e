// Cost of the level list: building all 315 entries (per entry and in all), and one frame of the
// finished list, drawn, with the entries out of view culled.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "menus/select_level.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "platform/ui/sprite.h"
#include "scenes/select_level_scene.h"
#include "scenes/start_menu_scene.h"
#include "session/level_manager.h"

namespace {

std::filesystem::path pack() {
#ifdef LB_DATA_DIR
    return LB_DATA_DIR;
#else
    return {};
#endif
}

// The level list scene on the build's pack, as the game plays it.
struct ListRun {
    explicit ListRun(bool render) : resources(pack()) {
        lb::Log::setEcho(false);
        localization.loadFolder(pack() / "text");
        lb::HeadlessApp::Options options;
        options.renderEveryFrame = render;
        app = std::make_unique<lb::HeadlessApp>(options);
        app->engine().setPreferences(&prefs);
        app->engine().setResources(&resources);
        app->engine().setLocalization(&localization);
        app->registerScenes([](lb::SceneManager& scenes) {
            registerSelectLevelScene(scenes);
            registerStartMenuScene(scenes);
        });
        Level_Manager::resetRunState();
        Level_Manager::setIndex(150);
    }
    ~ListRun() {
        app.reset();
        lb::Log::clear();
    }
    Select_level& select() { return *app->find("GameManager")->getComponent<Select_level>(); }
    bool ready() { return app->isActive("scroll_view"); }

    lb::Preferences prefs;
    lb::Resources resources;
    lb::Localization localization;
    std::unique_ptr<lb::HeadlessApp> app;
};

bool havePack(benchmark::State& state) {
    if (std::filesystem::exists(pack() / "pack.stamp")) return true;
    state.SkipWithError("no generated level pack in this build");
    return false;
}

// From the scene load to the finished list: 315 build steps, one a frame, plus the frame that
// shows the list. Pictures come from a cold cache each time.
void BM_BuildLevelList(benchmark::State& state) {
    if (!havePack(state)) return;
    double entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lb::Sprite::trimCache();
        auto run = std::make_unique<ListRun>(false);
        state.ResumeTiming();
        run->app->loadScene("select_level");
        while (!run->ready()) run->app->stepFrames(1);
        state.PauseTiming();
        entries += run->select().scroll_content->childCount();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = benchmark::Counter(entries, benchmark::Counter::kAvgIterations);
    state.counters["per_entry"] =
        benchmark::Counter(entries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildLevelList)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the finished list, drawn into the headless target: only the entries in view
// reach the draw list.
void BM_FinishedListFrame(benchmark::State& state) {
    if (!havePack(state)) return;
    ListRun run(true);
    run.app->loadScene("select_level");
    while (!run.ready()) run.app->stepFrames(1);
    run.app->stepFrames(70);  // the fader has cleared
    for (auto _ : state) run.app->stepFrames(1);
    const lb::DrawList& list = run.app->renderSystem().drawList();
    state.counters["quads_drawn"] = static_cast<double>(list.quads().size());
    state.counters["quads_culled"] = static_cast<double>(list.culledCount());
}
BENCHMARK(BM_FinishedListFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
