// The level scene fixture: data folder, services, recorder and the stub scenes it leaves to.
#include "support/level_fixture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>

#include "level/level.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"
#include "support/sound_files.h"

namespace lb::test {

namespace {

// Builds a temporary data folder, wires the services into a headless app and drives the level
// scene there by frames and taps. The constructor prepares strings, sounds and stub scenes; a test
// then writes its level file, calls startLevel, gets past the pause with finishIntro, and taps
// items or steps time. The grid from itemPosition goes into the level text, while the taps look
// items up by name among the children of "pivot". Log and run state outlive a fixture, so both are
// reset here.
const char* const kStrings =
    "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n"
    "lvl_forest,Stiller Wald,Quiet forest,Bosque,Forêt,Bosco,森,숲,Floresta,Тихий лес,森林\n"
    "lvl_last,Letzter Ort,Last place,Último,Dernier,Ultimo,最後,마지막,Último,Последнее,最后\n"
    "word_1,Katze,Cat,Gato,Chat,Gatto,ネコ,고양이,Gato,Кошка,猫\n"
    "word_2,Hund,Dog,Perro,Chien,Cane,イヌ,개,Cão,Собака,狗\n"
    "word_3,Apfel,Apple,Manzana,Pomme,Mela,リンゴ,사과,Maçã,Яблоко,苹果\n"
    "word_4,Uhr,Clock,Reloj,Horloge,Orologio,時計,시계,Relógio,Часы,钟\n"
    "word_5,Buch,Book,Libro,Livre,Libro,本,책,Livro,Книга,书\n"
    "word_6,Schlüssel,Key,Llave,Clé,Chiave,鍵,열쇠,Chave,Ключ,钥匙\n"
    "word_7,Lampe,Lamp,Lámpara,Lampe,Lampada,ランプ,램프,Lâmpada,Лампа,灯\n"
    "word_8,Tasse,Cup,Taza,Tasse,Tazza,カップ,컵,Xícara,Чашка,杯子\n"
    "word_9,Hut,Hat,Sombrero,Chapeau,Cappello,帽子,모자,Chapéu,Шляпа,帽子\n"
    "word_10,Ball,Ball,Pelota,Balle,Palla,ボール,공,Bola,Мяч,球\n"
    "word_11,Stern,Star,Estrella,Étoile,Stella,星,별,Estrela,Звезда,星星\n"
    "word_12,Fisch,Fish,Pez,Poisson,Pesce,魚,물고기,Peixe,Рыба,鱼\n";

// Each line begins with its line break, so the result can be appended straight to a name term and
// ends without one. Item 1 gives "-400 200 80 80", followed by " word_1" in text mode.
std::string itemLines(int items, bool words) {
    std::string out;
    for (int i = 1; i <= items; ++i) {
        const Vec2 p = LevelFixture::itemPosition(i);
        out += "\n" + std::to_string(static_cast<int>(p.x)) + " " +
               std::to_string(static_cast<int>(p.y)) + " 80 80";
        // The table above has twelve words, so item 13 starts again at word_1.
        if (words) out += " word_" + std::to_string((i - 1) % 12 + 1);
    }
    return out;
}

}  // namespace

// The folder is declared before resources in the class, so its path exists when resources is built
// from it.
LevelFixture::LevelFixture() : resources(folder.path()) {
    Log::setEcho(false);
    Log::clear();
    Level_Manager::resetRunState();
    localization.loadTable(std::filesystem::path(LB_SOURCE_DIR) / "data" / "ui_strings.csv");
    localization.loadTableText(kStrings, "level test strings");
    Engine& e = app.engine();
    e.setResources(&resources);
    e.setPreferences(&preferences);
    e.setLocalization(&localization);
    auto backend = std::make_unique<HeadlessAudio>();
    // Taken before the move, which leaves `backend` empty. The fixture does not own the recorder,
    // so the pointer is good only while the audio system lives.
    recorder = backend.get();
    audio = std::make_unique<AudioSystem>(e, std::move(backend));
    const auto sounds = folder.path() / "sounds";
    for (int k = 1; k <= 4; ++k)
        writeToneWav(sounds / ("music" + std::to_string(k) + ".wav"), {2.0f, 220.0f * k});
    for (const char* effect : {"find_sound", "miss_click", "win", "lose", "use_hint"})
        writeToneWav(sounds / (std::string(effect) + ".wav"), {0.2f});
    app.registerScenes(registerLevelScene);
    // The level scene can leave for these names; the stub object shows a test which one was
    // reached.
    app.registerScene("select_level", [](Scene&) { createObject("select_level_stub"); });
    app.registerScene("start_menu", [](Scene&) { createObject("start_menu_stub"); });
}

LevelFixture::~LevelFixture() {
    // Sources go quiet before the audio service goes.
    app.engine().scenes().unloadAll();
    // The audio system was built on the app's engine, so it goes while the app still exists.
    audio.reset();
    Level_Manager::resetRunState();
}

// Item 8 has k = 7 and band 0, so it sits at (-200, -100); item 13 has k = 0 and band 1, so it
// sits at (-400, 140). Positions are distinct up to item 60: item 61 would land on item 7.
Vec2 LevelFixture::itemPosition(int i) {
    // Six columns, two rows, repeated further down for more than twelve items.
    const int k = (i - 1) % 12;
    const int band = (i - 1) / 12;
    return {-400.0f + 200.0f * static_cast<float>(k % 6),
            200.0f - 300.0f * static_cast<float>(k / 6) - 60.0f * static_cast<float>(band)};
}

std::string LevelFixture::pictureLevel(const std::string& nameTerm, int items) {
    return nameTerm + itemLines(items, false);
}

std::string LevelFixture::textLevel(const std::string& nameTerm, int items) {
    return nameTerm + itemLines(items, true);
}

// Replaces an earlier file for the same level. Binary mode keeps the line ends exactly as the test
// wrote them.
void LevelFixture::writeLevel(int n, const std::string& text) {
    const auto dir = folder.path() / "levels" / std::to_string(n);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "coordinates.txt", std::ios::binary) << text;
}

void LevelFixture::writePicture(const std::string& gamePath, int w, int h, Color color) {
    const auto file = folder.path() / (gamePath + ".png");
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // Channels must lie within 0 to 1. The cast cuts off the fraction, so 0.5 becomes 127.
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGBA(s->format, static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                    static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

void LevelFixture::startLevel(int n) {
    Level_Manager::setIndex(n);
    ASSERT_TRUE(app.loadScene("level"));
}

// Steps before it looks, because the level's start-up runs only in the first frame after loading.
// Even a level that is not paused therefore uses one frame.
bool LevelFixture::finishIntro(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        app.stepFrames(1);
        if (!level().isPaused()) return true;
    }
    return false;
}

// Puts back whatever step length was set before, so calls do not disturb a test's own setting.
void LevelFixture::bigStep(float seconds) {
    const float normal = app.deltaTime();
    app.setDeltaTime(seconds);
    app.stepFrames(1);
    app.setDeltaTime(normal);
}

// Needs a loaded level scene. The object is looked up on each call, so fetch it again after a
// scene change rather than keep the reference.
Level& LevelFixture::level() const {
    GameObject* manager = app.find("GameManager");
    EXPECT_NE(manager, nullptr);
    return *manager->getComponent<Level>();
}

// Without a "pivot" object the list is empty. The pointers are borrowed from the pivot's children
// and must not outlive the scene.
std::vector<GameObject*> activeHiddenItems(const HeadlessApp& app) {
    std::vector<GameObject*> out;
    GameObject* pivot = app.find("pivot");
    if (!pivot) return out;
    for (const auto& child : pivot->children())
        if (child->activeSelf() && child->name().rfind("item_1_", 0) == 0)
            out.push_back(child.get());
    return out;
}

std::vector<GameObject*> LevelFixture::activeItems() const {
    return activeHiddenItems(app);
}

// The list is read afresh on each call, so repeated calls move on as found items turn inactive.
bool LevelFixture::tapFirstItem() {
    const auto items = activeItems();
    if (items.empty()) return false;
    return app.tap(items.front()->name());
}

// Needs a started level with twelve items still to find. For an `elapsed` of 10 the big step is 10
// - 0.171875 = 9.828125 s; 1/64 is exact in binary, so the eleven frames add no rounding error.
void LevelFixture::winAt(float elapsed) {
    ASSERT_TRUE(finishIntro());
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(tapFirstItem());
    // Each of those frames took 1/64 s off the clock after its tap.
    bigStep(elapsed - 11.0f / 64.0f);
    ASSERT_TRUE(tapFirstItem());
}

std::vector<AudioStart> LevelFixture::starts() {
    return recorder->takeStarts();
}

// Reads through starts(), so the music starts taken along with the effects are dropped and a later
// starts() no longer returns them.
std::vector<std::string> LevelFixture::effects() {
    std::vector<std::string> out;
    for (const AudioStart& s : starts())
        if (s.source == "sounds_source") out.push_back(s.clip);
    return out;
}

bool LevelFixture::logged(const std::string& part) const {
    for (const std::string& line : Log::lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace lb::test
