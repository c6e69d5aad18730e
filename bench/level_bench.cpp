// What the level scene costs: building the scene and the level from its file in one frame, and
// one frame of play, on the generated pack's first level.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "level/level.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"

#ifndef LB_DATA_DIR
#define LB_DATA_DIR ""
#endif

namespace {

struct Game {
    explicit Game(const std::filesystem::path& data) : resources(data) {
        lb::Log::setEcho(false);
        localization.loadFolder(data / "text");
        app.engine().setResources(&resources);
        app.engine().setPreferences(&preferences);
        app.engine().setLocalization(&localization);
        app.registerScenes(registerLevelScene);
        Level_Manager::setIndex(1);
    }
    lb::Resources resources;
    lb::Preferences preferences;
    lb::Localization localization;
    lb::HeadlessApp app;
};

bool havePack(benchmark::State& state) {
    if (std::filesystem::exists(std::filesystem::path(LB_DATA_DIR) / "levels/1/coordinates.txt"))
        return true;
    state.SkipWithError("no level pack in this build");
    return false;
}

// Scene load plus the start-up frame: 24 item objects, the panel's pictures and the intro.
void BM_LevelStartUp(benchmark::State& state) {
    if (!havePack(state)) return;
    Game game(LB_DATA_DIR);
    for (auto _ : state) {
        game.app.loadScene("level");
        game.app.stepFrames(1);
        lb::Log::clear();
    }
}
BENCHMARK(BM_LevelStartUp)->Unit(benchmark::kMillisecond);

// A frame of play after the intro, nothing drawn: the controller, the fades and the UI.
void BM_LevelPlayFrame(benchmark::State& state) {
    if (!havePack(state)) return;
    Game game(LB_DATA_DIR);
    game.app.loadScene("level");
    Level* level = game.app.find("GameManager")->getComponent<Level>();
    while (level->isPaused()) game.app.stepFrames(1);
    for (auto _ : state) game.app.stepFrames(1);
}
BENCHMARK(BM_LevelPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
