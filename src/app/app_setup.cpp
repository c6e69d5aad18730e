// Building the services and the backend from the options, and running the game.
#include "app/app_setup.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/bench_input.h"
#include "app/game_services.h"
#include "app/script_driver.h"
#include "platform/system/frame_cost.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/backend/sdl/sdl_app.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/system_folders.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/text/localization.h"
#include "scenes/another_tab_scene.h"
#include "scenes/level_scene.h"
#include "scenes/make_level_scene.h"
#include "menus/make_level.h"
#include "scenes/select_level_scene.h"
#include "scenes/start_menu_scene.h"
#include "scenes/ui_demo_scene.h"
#include "session/level_manager.h"

namespace fs = std::filesystem;

namespace lookabout {

namespace {

// Takes parsed options to a finished run: runGame checks them, builds the services, then creates
// either the headless or the windowed backend. Both paths go through bootGame, which prepares the
// engine and names the first scene but leaves loading it to the caller. A measured run then goes
// to runBench, which sees the backend only through callbacks; otherwise the script driver or the
// window's own loop takes over. Bad options are reported on stderr through failStart, whose 2
// becomes the exit status.
int failStart(const std::string& message) {
    std::fprintf(stderr, "lookabout: %s\n", message.c_str());
    return 2;
}

std::string languageCodes() {
    std::string codes;
    for (const lb::LanguageInfo& l : lb::Localization::languages())
        codes += (codes.empty() ? "" : " ") + l.code;
    return codes;
}

// The figures of a --bench run on stdout, where a script picks them up.
int reportBench(const lb::FrameCost& cost, const Options& options) {
    // A run without a level is reported as level 0.
    std::printf("%s\n", cost.json("lookabout", options.bench, options.level.value_or(0)).c_str());
    std::fflush(stdout);
    return 0;
}

// A measured run, the same in a window and headless: the level's view settled at the asked
// zoom first, then the frames measured with the asked gesture's fingers fed in before each.
int runBench(lb::Engine& engine, const Options& options, const std::function<bool()>& frame,
             const std::function<void(const lb::FingerTouch&)>& push,
             const std::function<double()>& screensDrawn) {
    // Settling draws frames of its own through the same callback, so it has to finish before
    // measuring starts or those frames would count. A zoom of 0 leaves the view as the scene
    // opened it.
    if (options.zoom > 0.0f && !settleLevelView(engine, options.zoom, frame))
        return failStart("the level never played, so its view could not be zoomed");
    // A gesture name that is not known is measured as no gesture.
    const auto gesture = benchGestureNamed(options.gesture).value_or(BenchGesture::None);
    int index = 0;
    const lb::FrameCost cost = lb::measureFrames(
        options.frames,
        [&] {
            // The fingers are pushed before frame() so that the frame being measured is the one
            // that handles them. The index starts at 0 and goes up once per measured frame,
            // placing each frame within the whole gesture.
            for (const lb::FingerTouch& f : benchFingers(gesture, index, options.frames)) push(f);
            ++index;
            return frame();
        },
        screensDrawn);
    return reportBench(cost, options);
}

}  // namespace

#ifndef LOOKABOUT_DATA_FROM_BINARY
// Used only when the build does not define its own path. It is relative to the folder of the
// binary, not to the working directory.
#define LOOKABOUT_DATA_FROM_BINARY "../share/lookabout/data"
#endif
const char* const kDataFromBinary = LOOKABOUT_DATA_FROM_BINARY;

std::vector<fs::path> dataDirCandidates(const fs::path& exeDir, const fs::path& dataFromBinary) {
    // The build tree comes first, so a developer's binary picks up its own data. An absolute
    // dataFromBinary would replace exeDir altogether, as path's operator/ does.
    return {exeDir / ".." / "data", exeDir / dataFromBinary};
}

fs::path defaultDataDir(const fs::path& exeDir, const fs::path& dataFromBinary) {
    const auto candidates = dataDirCandidates(exeDir, dataFromBinary);
    for (const auto& dir : candidates) {
        std::error_code ec;
        // The error_code overload makes a folder that cannot be examined count as absent instead
        // of throwing. Normalizing is purely textual: build/dev/src/../data becomes
        // build/dev/data.
        if (fs::is_directory(dir, ec)) return dir.lexically_normal();
    }
    // A path is returned even when nothing exists there, so callers cannot take the result as
    // proof that the data is present.
    return candidates.front().lexically_normal();
}

fs::path executableDir() {
    std::error_code ec;
    // On Linux this link names the running binary itself, so the answer does not depend on the
    // working directory or on how the program was started.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    // Elsewhere the system knows.
    if (fs::path dir = lb::programFolder(); !dir.empty()) return dir;
    // Last resort; with the error_code overload a failure gives an empty path rather than an
    // exception.
    return fs::current_path(ec);
}

// Called for the real engine and also for the throwaway manager in checkGameOptions, so a scene
// added here becomes valid for --scene at the same time.
void registerGameScenes(lb::SceneManager& scenes) {
    registerStartMenuScene(scenes);
    registerSelectLevelScene(scenes);
    registerLevelScene(scenes);
    registerMakeLevelScene(scenes);
    registerUiDemoScene(scenes);
    registerAnotherTabScene(scenes);
}

std::string firstScene(const lb::SceneManager& scenes, const Options& options) {
    // Returned without asking whether it is registered; runGame has already had checkGameOptions
    // refuse unknown names.
    if (!options.scene.empty()) return options.scene;
    if (!options.makeLevel.empty() && scenes.hasScene("make_level")) return "make_level";
    if (options.level && scenes.hasScene("level")) return "level";
    // The order is the preference: the demo opens only in a build without the start menu.
    for (const char* name : {"start_menu", "ui_demo"})
        if (scenes.hasScene(name)) return name;
    return {};
}

std::string checkGameOptions(const Options& options) {
    if (!options.lang.empty() && lb::Localization::languageIndex(options.lang) < 0)
        return "unknown language '" + options.lang + "' (one of " + languageCodes() + ")";
    // Levels count from 1, so a number equal to the count is still valid. Only the upper end is
    // tested here.
    if (options.level && *options.level > Level_Manager::getCountLevels())
        return "no level " + std::to_string(*options.level) + " (the levels are 1 to " +
               std::to_string(Level_Manager::getCountLevels()) + ")";
    if (!options.scene.empty()) {
        // The engine does not exist yet at this point, so the name is looked up in a temporary
        // manager filled by the same registration.
        lb::SceneManager probe;
        registerGameScenes(probe);
        if (!probe.hasScene(options.scene)) return "no scene named '" + options.scene + "'";
    }
    return {};
}

std::string bootGame(lb::Engine& engine, GameServices& services, const Options& options) {
    services.attach(engine);
    // Seed, level and photo are all set before a scene name is handed back, so they are in place
    // when the caller loads the first scene.
    if (options.seed) lb::Random::seed(*options.seed);
    if (options.level) Level_Manager::setIndex(*options.level);
    if (!options.makeLevel.empty()) Make_level::setPendingPhoto(options.makeLevel);
    registerGameScenes(engine.scenes());
    return firstScene(engine.scenes(), options);
}

lb::SdlApp::Options windowOptions(const Options& options) {
    lb::SdlApp::Options wo;
    // Width alone decides for both sides, which relies on the parser giving either both sizes or
    // neither. Without a size the backend's defaults stand.
    if (options.width > 0) {
        wo.width = options.width;
        wo.height = options.height;
    }
    wo.fullscreen = options.fullscreen;
    return wo;
}

int runGame(const Options& options) {
    // Every option is checked before anything is opened, so a bad one costs nothing.
    std::ifstream scriptFile;
    // An empty script name and "-" both mean standard input. The file is opened only for headless
    // runs, and here rather than at the driver, so an unreadable script stops the start early.
    const bool fromStdin = options.script.empty() || options.script == "-";
    if (options.headless && !fromStdin) {
        scriptFile.open(options.script);
        if (!scriptFile) return failStart("cannot read the script '" + options.script + "'");
    }
    const fs::path dataDir =
        options.dataDir.empty() ? defaultDataDir(executableDir()) : fs::path(options.dataDir);
    {
        std::error_code ec;
        // Only a folder the player named is refused here; a missing default folder passes this
        // check.
        if (!options.dataDir.empty() && !fs::is_directory(dataDir, ec))
            return failStart("no data folder at '" + options.dataDir + "'");
    }
    if (const std::string wrong = checkGameOptions(options); !wrong.empty())
        return failStart(wrong);

    // The driver's answers are the output; log lines are read with the `log` command.
    if (options.headless) lb::Log::setEcho(false);
    // Made before the backend so that they outlive its engine.
    GameServices services({dataDir, options.prefsPath, options.lang, options.headless});

    if (options.headless) {
        lb::HeadlessApp::Options ho;
        if (options.width > 0) {
            ho.width = options.width;
            ho.height = options.height;
        }
        // The same seed also goes to lb::Random in bootGame; this one is the backend's own and
        // must be set before the app is built.
        if (options.seed) ho.tickSeed = *options.seed;
        // Measured frames are drawn like a window's, onto the headless target.
        ho.renderEveryFrame = !options.bench.empty();
        lb::HeadlessApp app(ho);
        // Sound is recorded, not played; the driver's `sounds` reads the record.
        lb::AudioSystem audio(app.engine(), std::make_unique<lb::HeadlessAudio>());
        const std::string first = bootGame(app.engine(), services, options);
        // With no scene to open, the driver below still starts.
        if (!first.empty()) app.loadScene(first);
        if (!options.bench.empty()) {
            return runBench(
                app.engine(), options,
                [&] {
                    app.stepFrames(1);
                    return true;
                },
                [&](const lb::FingerTouch& f) { app.pushFinger(f); },
                [&] { return app.renderSystem().screensDrawn(); });
        }
        ScriptDriver driver(app);
        return driver.run(fromStdin ? std::cin : scriptFile, std::cout);
    }

    // The options must be complete before SdlApp is built from them. The store pointer refers to
    // services, which is declared earlier and so is destroyed after the app.
    lb::SdlApp::Options wo = windowOptions(options);
    // A measured run opens the first-start window and leaves the player's one alone.
    if (options.bench.empty()) wo.windowStore = &services.preferences();
    lb::SdlApp app(wo);
    if (!app.ok()) return 1;
    // Without a sound device this falls back to a silent recorder and the game plays on.
    lb::AudioSystem audio(app.engine(), lb::SdlAudio::open());
    const std::string first = bootGame(app.engine(), services, options);
    if (!options.bench.empty()) {
        // The scene is loaded here and now so that runBench has it from its first frame, and a
        // failed load ends with status 1 instead of figures for an empty screen.
        if (!app.engine().scenes().loadSceneNow(first)) return 1;
        return runBench(
            app.engine(), options, [&] { return app.runFrame(); },
            [&](const lb::FingerTouch& f) { app.pushFinger(f); },
            [&] { return app.renderSystem().screensDrawn(); });
    }
    return app.run(first);
}

}  // namespace lookabout
