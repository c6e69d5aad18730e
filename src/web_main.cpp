// The browser's entry point: the same game as main.cpp's, on the window backend, with the
// page's animation frames as its loop and its progress kept in IndexedDB.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/command_line.h"
#include "app/game_services.h"
#include "app/script_driver.h"
#include "audio/audio_settings.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/sdl/sdl_app.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/web/web_fetch.h"
#include "platform/backend/web/web_files.h"
#include "platform/backend/web/web_host.h"
#include "platform/backend/web/web_later.h"
#include "platform/backend/web/web_offline.h"
#include "platform/backend/web/web_pictures.h"
#include "platform/backend/web/web_storage.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "menus/make_level.h"
#include "menus/select_level.h"
#include "platform/core/game_object.h"
#include "platform/render/font_stack.h"
#include "platform/render/render_system.h"
#include "platform/render/scene_walk.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/text/localization.h"
#include "platform/storage/preferences.h"
#include "platform/storage/store_status.h"
#include "platform/text/localization.h"
#include "session/level_share.h"
#include "session/tab_changes.h"

namespace {

// The preloaded data and the folder that IndexedDB keeps across visits.
constexpr const char* kDataDir = "/data";
constexpr const char* kLastingDir = "/lasting";
constexpr const char* kStoreFile = "/lasting/prefs.sqlite";

// The game, made in parts: each part of the start runs in a task of its own (see start()),
// so the members after `services` are made one by one. Declared in the order they are made,
// they are destroyed in the reverse order, as natively.
struct WebGame {
    explicit WebGame(const lookabout::Options& o) : services({kDataDir, kStoreFile, o.lang, false}) {}

    static lb::SdlApp::Options pageWindow(const lookabout::Options& o) {
        lb::SdlApp::Options wo = lookabout::windowOptions(o);
        // The page's animation frames set the pace; a sleep would block the page.
        wo.holdFrameRate = false;
        return wo;
    }

    // Made before the backend so that they outlive its engine, as natively.
    lookabout::GameServices services;
    std::optional<lb::SdlApp> app;
    std::optional<lb::AudioSystem> audio;
    lb::SdlAudio* sound = nullptr;  // audio's backend, whose device waits for the player
    std::optional<lb::WebPlayHost> host;
    std::optional<lookabout::ScriptDriver> driver;
    uint64_t savedCommits = 0;
    bool driving = false;
    bool backPressed = false;  // the browser's back, answered after the frame that read it
    uint64_t framesRun = 0;
    std::string shownScene;  // the scene the page was last told of
    bool keepAsked = false;
    // The scene to go to when the store changed hands: "another_tab" once another tab has it,
    // the start menu once it is back.
    std::string handsScene;
};

lookabout::Options g_options;
std::unique_ptr<WebGame> g_game;
// Whether the player has touched the page (or pressed a key): the browser lets a page make sound
// only from then on.
bool g_gestured = false;

// The sound device is made once the player has touched the page and music or sounds are on: not
// in the start, where it is a long task of its own before any sound may play. With both off the
// device is not needed until one is switched on.
bool openSoundIfWanted() {
    if (!g_game || !g_game->sound) return false;
    if (g_game->sound->deviceAsked()) return true;
    if (!g_gestured || !(audio_settings::musicOn() || audio_settings::soundsOn())) return false;
    g_game->sound->openDevice();
    return true;
}

// After every frame whose transaction wrote something, the store's file goes to IndexedDB, in
// the same task: the commit and the write that keeps it are as close as the page allows.
void saveIfWritten() {
    lb::Preferences& prefs = g_game->services.preferences();
    const uint64_t commits = prefs.commits();
    if (commits == g_game->savedCommits) return;
    g_game->savedCommits = commits;
    lb::web::saveLastingFile(kStoreFile);
    // A player with a win has something to lose: the browser is asked not to evict it.
    if (!g_game->keepAsked && progress::hasWin(prefs)) {
        g_game->keepAsked = true;
        lb::web::keepLastingFolder();
    }
}

// Another tab wrote the store since this one read it: this tab's changes go onto that version
// instead of over it.
bool mergeStore(const std::string& path, const std::string& base, const std::string& theirs) {
    if (!g_game || path != kStoreFile) return false;
    progress::takeInOtherCopy(g_game->services.preferences(), base, theirs);
    saveIfWritten();
    return true;
}

void handsChanged(bool owned) {
    lb::storeStatus().elsewhere = !owned;
    if (g_game) g_game->handsScene = owned ? "start_menu" : "another_tab";
}

void troubleChanged(lb::web::LastingTrouble trouble) {
    using T = lb::web::LastingTrouble;
    lb::StoreTrouble shown = lb::StoreTrouble::None;
    if (trouble == T::NotLoaded) shown = lb::StoreTrouble::NotLoaded;
    if (trouble == T::NotKept) shown = lb::StoreTrouble::NotKept;
    if (trouble == T::NotSaving) shown = lb::StoreTrouble::NotSaving;
    lb::storeStatus().trouble = shown;
}

// Whatever the scene was doing, the store is someone else's now (or ours again, read afresh):
// start over on the scene that says so.
void followHands() {
    if (g_game->handsScene.empty()) return;
    g_game->app->engine().scenes().loadScene(g_game->handsScene);
    g_game->handsScene.clear();
}

// Whether the page's prompt to turn the phone lies over the game: the page shows its "turn"
// cover while the screen stands upright. The query's answer is read as it is now, in the
// frame, since its change event may come a frame after the turn.
EM_JS(int, lb_page_covers_game, (), {
    if (!Module.lbCover) {
        Module.lbCover = {
            upright: window.matchMedia ? window.matchMedia("(orientation: portrait)") : null,
            prompt: document.getElementById("turn"),
        };
    }
    const c = Module.lbCover;
    return c.upright && c.prompt && c.upright.matches ? 1 : 0;
});

// The page's address asks for the debug log in the console with "debug" ("?debug=1").
EM_JS(int, lb_page_asks_debug_log, (), {
    try {
        return new URLSearchParams(window.location.search).has("debug") ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

void frame() {
    followHands();
    // A switch turned on after the first gesture.
    openSoundIfWanted();
    g_game->app->setCovered(lb_page_covers_game() != 0);
    // Quitting means nothing to a page: a button's quit leaves the player where they are. Only
    // the browser's back leaves the page, where the game's back key would quit.
    g_game->app->runFrame();
    saveIfWritten();
    lb::Engine& engine = g_game->app->engine();
    if (g_game->backPressed) {
        g_game->backPressed = false;
        EM_ASM({ if (Module.lookaboutBackDone) Module.lookaboutBackDone($0); },
               engine.quitRequested() ? 1 : 0);
    }
    engine.cancelQuit();
    // The page keeps its own buttons off a level's picture.
    const lb::Scene* scene = engine.scenes().activeScene();
    const std::string sceneName = scene ? scene->name() : std::string();
    if (sceneName != g_game->shownScene) {
        g_game->shownScene = sceneName;
        EM_ASM({ if (Module.lookaboutScene) Module.lookaboutScene(UTF8ToString($0)); },
               sceneName.c_str());
    }
    // From the frame after the first: the rest of the data comes while the player looks at
    // the menu.
    if (g_game->framesRun++ > 0) {
        const lb::Localization* texts = g_game->app->engine().localization();
        lb::web::fetchLater(g_game->services.resources(), texts ? texts->currentCode() : "en");
    }
}

// The start, in parts, each in a task of its own: the store's statements compiled on a scratch
// store, opening the store, the window (its WebGL context the page made already), the sound
// (its device waits for the player's first gesture), the scenes, the first scene's pictures a
// few at a time, the first scene and its texts. One task doing all of it held the page for
// seconds on a phone: no tap, no scroll, no moving loading bar. The page is told how far the
// start has come after each part.
struct Starting {
    std::unique_ptr<WebGame> game;
    std::string first;                  // the first scene's name
    std::vector<std::string> pictures;  // the first download's pictures, still to decode
    std::vector<lb::Sprite> decoded;    // held until the first scene holds them itself
    double waitedSince = 0;             // when the part began waiting for the worker's pixels
    size_t picturesTotal = 0;
    int part = 0;
};
Starting* g_starting = nullptr;

// A slice of work long enough to be worth a task, short enough to leave the page its frames.
constexpr double kSliceMs = 8.0;
// How long the start waits for the worker's pictures at most.
constexpr double kLongestPictureWaitMs = 10000.0;

void startPart(void*);
void start(std::string first);

struct FirstTexts {
    lb::DrawList scratch;
    std::vector<std::pair<lb::Ref<lb::Text>, lb::DrawState>> texts;
    size_t next = 0;
    bool faceOpen = false;
};
FirstTexts* g_firstTexts = nullptr;
void layOutFirstTexts(void*);

void nextPart() {
    const double done = g_starting->picturesTotal == 0 ? 0.0
        : 1.0 - static_cast<double>(g_starting->pictures.size()) /
                    static_cast<double>(g_starting->picturesTotal);
    const double shown = (std::min(g_starting->part, 4) + done) / 5.0;
    EM_ASM({ if (Module.lookaboutStarting) Module.lookaboutStarting($0); }, shown);
    emscripten_async_call(startPart, nullptr, 0);
}

void failStart(const char* kind) {
    // The game made so far goes with its parts, last made first.
    delete g_starting;
    g_starting = nullptr;
    EM_ASM({ if (Module.lookaboutFailed) Module.lookaboutFailed(UTF8ToString($0)); }, kind);
}

// The pictures of the first download are the first scene's: the menu it opens on.
std::vector<std::string> firstPictures() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(kDataDir) + "/ui", ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".jpg") names.push_back("ui/" + entry.path().stem().string());
    }
    // The largest first: the slices that follow are all small.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.find("background") != std::string::npos && b.find("background") == std::string::npos;
    });
    return names;
}

// Those of them that are JPEG files, as the resources name them.
std::vector<std::string> firstJpegFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(kDataDir) + "/ui", ec))
        if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
    return files;
}

void startPart(void*) {
    Starting& s = *g_starting;
    switch (s.part++) {
        case 0:
            // The store and the texts.
            s.game = std::make_unique<WebGame>(g_options);
            break;
        case 1:
            // The window and its WebGL context: one call into the browser, not to be split.
            s.game->app.emplace(WebGame::pageWindow(g_options));
            if (!s.game->app->ok()) return failStart("webgl");
            // Binding a texture to draw into makes WebGL ask the GPU process, and wait,
            // whether it can be drawn into: more than drawing a changed frame whole costs. A
            // still frame draws nothing.
            s.game->app->renderSystem().setGpuFrameKeep(lb::FrameKeeper::Keep::Redraw);
            break;
        case 2: {
            std::unique_ptr<lb::SdlAudio> sound = lb::SdlAudio::openWhenAsked();
            s.game->sound = sound.get();
            s.game->audio.emplace(s.game->app->engine(), std::move(sound));
            break;
        }
        case 3: {
            WebGame& game = *s.game;
            game.host.emplace(*game.app);
            game.driver.emplace(*game.host);
            lb::Engine& engine = game.app->engine();
            // Made levels live in the lasting folder too: a level kept is new files there,
            // each saved.
            lb::web::installPageFiles([] { lb::web::saveNewLastingFiles(); });
            // Level folders are not in the first download: they come when asked for.
            game.services.resources().setFetcher(lb::web::withLaterTexts(
                lb::web::levelFetcher(kDataDir), game.services.localization(), kDataDir));
            lb::web::usePageFonts(game.services.resources(), kDataDir);
            lb::web::installOfflineLevels();
            s.first = lookabout::bootGame(engine, game.services, g_options);
            s.pictures = firstPictures();
            s.picturesTotal = s.pictures.size();
            break;
        }
        case 4: {
            // The first scene's pictures, decoded and handed to the GPU a few per task; the
            // scene then finds them in the picture cache. The JPEGs (the menu's backdrop) are
            // decoded in the worker meanwhile and come up in bands.
            SDL_Renderer* renderer = s.game->app->renderer();
            const double began = emscripten_get_now();
            while (!s.pictures.empty() && emscripten_get_now() - began < kSliceMs) {
                lb::Sprite sprite = lb::Sprite::fromResources(s.pictures.back());
                s.pictures.pop_back();
                if (sprite.texture()) sprite.texture()->textureFor(renderer);
                s.decoded.push_back(std::move(sprite));
            }
            if (!s.pictures.empty()) {
                --s.part;
                break;
            }
            lb::Texture::uploadArrived(renderer, kSliceMs - (emscripten_get_now() - began));
            const bool arriving = std::any_of(s.decoded.begin(), s.decoded.end(), [](const lb::Sprite& p) {
                return p.texture() && p.texture()->arriving();
            });
            if (s.waitedSince == 0) s.waitedSince = began;
            // A worker that never answers does not hold the game: the menu then starts without
            // its backdrop, which comes when it comes.
            if (!arriving || began - s.waitedSince > kLongestPictureWaitMs) break;
            // The worker's answer is a task of its own: asked again a little later, not in a
            // loop that would leave it no room.
            --s.part;
            EM_ASM({ if (Module.lookaboutStarting) Module.lookaboutStarting($0); }, 4.9 / 5.0);
            emscripten_async_call(startPart, nullptr, 4);
            return;
        }
        default: {
            // Ours now: the page's calls into the game find it whole.
            g_game = std::move(s.game);
            std::vector<lb::Sprite> held = std::move(s.decoded);
            std::string first = s.first;
            delete g_starting;
            g_starting = nullptr;
            start(first);
            return;
        }
    }
    nextPart();
}

void start(std::string first) {
    lb::Engine& engine = g_game->app->engine();
    // Copies moved aside while the store was opened are kept too.
    lb::web::saveNewLastingFiles();
    lb::web::setLastingHooks({mergeStore,
                              [] {
                                  if (!g_game) return;
                                  g_game->services.preferences().flush();
                                  saveIfWritten();
                              },
                              handsChanged, troubleChanged});
    troubleChanged(lb::web::lastingTrouble());
    lb::storeStatus().playHere = [] { lb::web::claimLastingFolder(); };
    const bool owned = lb::web::ownsLastingFolder();
    lb::storeStatus().elsewhere = !owned;
    // Another tab has the store: this one only says so, and writes nothing.
    if (!first.empty() && !owned) first = "another_tab";
    if (first.empty() || !engine.scenes().loadSceneNow(first)) {
        EM_ASM({ if (Module.lookaboutFailed) Module.lookaboutFailed("start"); });
        return;
    }
    // The first scene's texts, laid out and rasterized into the line cache a few per task as the
    // first frame will draw them: done in that frame, every line of the menu was one long task.
    g_firstTexts = new FirstTexts();
    for (const auto& [renderable, state] : lb::sceneDraws(engine, g_firstTexts->scratch))
        if (auto* text = dynamic_cast<lb::Text*>(renderable)) g_firstTexts->texts.emplace_back(text, state);
    emscripten_async_call(layOutFirstTexts, nullptr, 0);
}

void layOutFirstTexts(void*) {
    FirstTexts& f = *g_firstTexts;
    if (!f.faceOpen) {
        // Opening the language's face (reading its tables) is a task of its own.
        f.faceOpen = true;
        const lb::Localization* texts = g_game->app->engine().localization();
        lb::FontStack::shared().lineHeight(lb::fontFaceForLanguage(texts ? texts->currentCode() : "en"), 40);
        emscripten_async_call(layOutFirstTexts, nullptr, 0);
        return;
    }
    const double began = emscripten_get_now();
    while (f.next < f.texts.size() && emscripten_get_now() - began < kSliceMs) {
        auto& [text, state] = f.texts[f.next++];
        // The shown state, at full alpha: a text that fades in draws the same lines later.
        state.alpha = 1.0f;
        if (text) text->draw(f.scratch, state);
    }
    f.scratch.reset(f.scratch.screen());
    if (f.next < f.texts.size()) {
        emscripten_async_call(layOutFirstTexts, nullptr, 0);
        return;
    }
    delete g_firstTexts;
    g_firstTexts = nullptr;
    // 0 frames a second: the browser's animation frames, paused while the tab is hidden.
    emscripten_set_main_loop(frame, 0, 0);
    // After the loop is set: what the page schedules now runs after the game's first frame.
    EM_ASM({ if (Module.lookaboutStarted) Module.lookaboutStarted(); });
}

// The store's first statements cost little to run but much to compile (each wasm function is
// compiled at its first call): a scratch store runs the same kinds first, one per task.
lb::StoreWarmth* g_storeWarmth = nullptr;

void warmStore(void*) {
    if (g_storeWarmth->step()) {
        emscripten_async_call(warmStore, nullptr, 0);
        return;
    }
    delete g_storeWarmth;
    g_storeWarmth = nullptr;
    g_starting = new Starting();
    emscripten_async_call(startPart, nullptr, 0);
}

// Called once the lasting folder is read.
void beginStart() {
    // The first scene's JPEGs go to the browser's decoder first of all: it works in its worker
    // beside everything the start does next.
    lb::web::decodePicturesInWorker();
    for (const std::string& file : firstJpegFiles()) lb::web::decodeAhead(file);
    g_storeWarmth = new lb::StoreWarmth("/tmp/warm.sqlite");
    warmStore(nullptr);
}

}  // namespace

// Runs one driver command and answers its JSON line ("" for a blank line or a comment); only
// while the page was opened for driving.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lookabout_drive(const char* line) {
    static std::string answer;
    if (!g_game || !g_game->driving) {
        answer = R"({"error":"the driver is off: open the page with ?driver=1"})";
        return answer.c_str();
    }
    followHands();
    answer = g_game->driver->execute(line).value_or("");
    saveIfWritten();
    return answer.c_str();
}

// The page's word that the player touched it or pressed a key, from inside that event, where the
// browser lets a page start its sound. 1 once the device is made (the page stops telling).
extern "C" EMSCRIPTEN_KEEPALIVE int lookabout_player_gestured() {
    g_gestured = true;
    return openSoundIfWanted() ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_enable_driver() {
    if (g_game) g_game->driving = true;
}

// The browser's own back (a phone's back gesture) is the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_back() {
    if (!g_game) return;
    g_game->app->input().push({lb::InputEvent::Kind::BackKey, 0, {}, 0.0f});
    g_game->backPressed = true;
}

// The page's picker chose a file (a photo, or a level passed on): it arrives as a dropped file.
extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_file_picked(const char* path) {
    if (!g_game) return;
    lb::InputEvent e{};
    e.kind = lb::InputEvent::Kind::FileDrop;
    e.text = path;
    g_game->app->input().push(e);
}

static Make_level* maker() {
    lb::GameObject* frame = lb::find("maker_frame");
    return frame ? frame->getComponent<Make_level>() : nullptr;
}

// The text field over the canvas: its whole text, and its Enter.
extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_text_changed(const char* text) {
    if (Make_level* m = maker()) m->setSelectedName(text);
}
extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_text_next() {
    if (Make_level* m = maker()) m->nextBox();
}

// A level passed on as a link (?level=ADDRESS): the page fetched it into `path`. The list says
// what became of it.
extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_level_link(const char* path) {
    if (!g_game) return;
    lb::Localization& loc = g_game->services.localization();
    const made::Imported in = made::importLevelFile(path, loc.currentCode());
    Select_level::noteForNextList(loc.text(in.fault ? in.fault.message : "ui_import_done"));
    lb::Engine& engine = g_game->app->engine();
    const lb::Scene* scene = engine.scenes().activeScene();
    if (scene && scene->name() == "select_level") lb::loadScene("select_level");
}

int main(int argc, char** argv) {
    const lookabout::CommandLine command = lookabout::parseCommandLine(argc, argv);
    // The page builds the arguments from its address; a bad one is reported, not fatal: the
    // game starts as it would without any.
    if (command.action != lookabout::CommandLine::Action::Run) {
        std::fprintf(stderr, "lookabout: %s\n", command.message.c_str());
    } else if (const std::string wrong = lookabout::checkGameOptions(command.options);
               !wrong.empty()) {
        std::fprintf(stderr, "lookabout: %s\n", wrong.c_str());
    } else {
        g_options = command.options;
    }
    // The debug log's lines stay in the log (the driver's `log` reads them); a player's console
    // shows none of them unless asked.
    lb::Log::setEcho(lb_page_asks_debug_log() != 0);
    lb::web::openLastingFolder(kLastingDir, beginStart);
    // main returns; the runtime lives on for the callbacks and the animation frames.
    emscripten_exit_with_live_runtime();
    return 0;
}
