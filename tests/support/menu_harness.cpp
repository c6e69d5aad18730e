// Setting up and tearing down the menu scenes' services for one test.
#include "support/menu_harness.h"

#include <fstream>
#include <sstream>

#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "scenes/another_tab_scene.h"
#include "scenes/select_level_scene.h"
#include "scenes/start_menu_scene.h"
#include "session/level_manager.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

namespace lb::test {

namespace fs = std::filesystem;

// Boots the menu scenes in a headless app and offers helpers that step frames until a scene or the
// level list shows. The constructor chooses between the small shared folder and a generated pack,
// loads the matching texts, hands the services to the engine and registers the scenes; boot then
// loads one. The small folder is made once and shared by the harnesses that use it, while the log
// and run state are reset for each harness.
ExternalLinks testLinks() {
    return {"https://store.test/details?id=lookabout", "https://store.test/beta/lookabout",
            "https://store.test/developer/lookabout-team", "https://social.test/lookabout",
            "https://lookabout.test/privacy"};
}

// Both statics are set up on the first call. The holder comes first because the lambda fills its
// folder. Tests share the result, so none should change it.
const fs::path& menuDataFolder() {
    // Removed with everything in it when the test run ends.
    static const TempFolder holder;
    static const fs::path folder = [] {
        const fs::path& root = holder.path();
        for (int n = 1; n <= 315; ++n) {
            const fs::path dir = root / "levels" / std::to_string(n);
            fs::create_directories(dir);
            // Line ends as carriage return plus line feed, as some level files have.
            std::ofstream(dir / "coordinates.txt") << "level_name_" << n << "\r\n0;0;1\r\n";
        }
        writeToneWav(root / "sounds" / "menu_music.wav", {2.0f});
        return root;
    }();
    return folder;
}

namespace {

// The keys must match the first line of the coordinates files, and both loops must cover the same
// 315 levels. Level 7 gives "level_name_7,Stufe 7,Level 7" and so on, in the column order of the
// header row.
std::string levelNameTable() {
    std::ostringstream out;
    out << "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n";
    for (int n = 1; n <= 315; ++n)
        out << "level_name_" << n << ",Stufe " << n << ",Level " << n << ",Nivel " << n
            << ",Niveau " << n << ",Livello " << n << ",レベル" << n << ",레벨 " << n << ",Nível "
            << n << ",уровень " << n << ",关卡" << n << "\n";
    return out.str();
}

}  // namespace

// Answers an empty path when the build names no data folder or the folder has no stamp.
// MenuHarness reads an empty path as the small folder, so the result can be passed on unchecked.
std::filesystem::path generatedPack() {
#ifdef LB_DATA_DIR
    const fs::path pack(LB_DATA_DIR);
    if (fs::exists(pack / "pack.stamp")) return pack;
#endif
    return {};
}

MenuHarness::MenuHarness(ExternalLinks links, lb::HeadlessApp::Options options,
                         std::shared_ptr<lb::Preferences> store, const fs::path& pack)
    : prefs(store ? std::move(store) : std::make_shared<lb::Preferences>()),
      resources(pack.empty() ? menuDataFolder() : pack) {
    lb::Log::setEcho(false);
    lb::Log::clear();
    Level_Manager::resetRunState();

    // The small folder holds no texts, so its strings come from the source tree and the generated
    // table; a pack brings its own.
    if (pack.empty()) {
        localization.loadTable(fs::path(LB_SOURCE_DIR) / "data" / "ui_strings.csv");
        localization.loadTableText(levelNameTable(), "level names");
    } else {
        localization.loadFolder(pack / "text");
    }

    app = std::make_unique<lb::HeadlessApp>(options);
    lb::Engine& engine = app->engine();
    // The engine gets plain pointers. The harness keeps the services, which must stay alive as
    // long as the app uses them.
    engine.setPreferences(prefs.get());
    engine.setResources(&resources);
    engine.setLocalization(&localization);
    engine.setUrlOpener(&urls);
    auto backend = std::make_unique<lb::HeadlessAudio>();
    audio = backend.get();
    m_audioSystem = std::make_unique<lb::AudioSystem>(engine, std::move(backend));

    // The lambda holds its own copy of the links and so does not depend on the constructor's
    // parameter.
    app->registerScenes([links](lb::SceneManager& scenes) {
        registerStartMenuScene(scenes, links);
        registerSelectLevelScene(scenes);
        registerAnotherTabScene(scenes);
        // Entering a level is only watched for here.
        scenes.registerScene("level", [](lb::Scene&) { lb::createObject("level_marker"); });
    });
}

// Scenes go first, while their services still work, then the audio system built on the engine,
// then the app that owns the engine.
MenuHarness::~MenuHarness() {
    app->engine().scenes().unloadAll();
    m_audioSystem.reset();
    app.reset();
}

// With `frames` at 0 the scene is loaded but its start steps have not run.
void MenuHarness::boot(std::string_view scene, int frames) {
    app->loadScene(scene);
    app->stepFrames(frames);
}

std::string MenuHarness::activeScene() const {
    lb::Scene* s = app->engine().scenes().activeScene();
    return s ? s->name() : std::string();
}

// A scene that is already active costs no frame. The check after the loop catches a change made by
// the very last step.
bool MenuHarness::runUntilScene(std::string_view scene, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (activeScene() == scene) return true;
        app->stepFrames(1);
    }
    return activeScene() == scene;
}

// Gives up silently after 400 frames, so a caller that needs the list should check for it.
void MenuHarness::finishList() {
    for (int i = 0; i < 400 && !app->isActive("scroll_view"); ++i) app->stepFrames(1);
}

}  // namespace lb::test
