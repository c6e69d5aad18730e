// The maker through the headless driver, as a player goes: a photo, twelve boxes, their names,
// then play to a win; and what it refuses (bad photos, boxes and names), keeping nothing.
#include "menus/make_level.h"
#include "menus/select_level.h"
#include "platform/ui/text.h"
#include "platform/input/input.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/app_setup.h"
#include "app/script_driver.h"
#include "level/level.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/render/photo.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/system/url_opener.h"
#include "platform/text/localization.h"
#include "session/level_manager.h"
#include "session/level_share.h"
#include "session/made_levels.h"
#include "support/menu_harness.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A photo of w x h with a pattern, written as JPEG or PNG.
void writePhoto(const fs::path& path, int w, int h, bool png = false) {
    // ARGB8888 takes four bytes a pixel and pitch is in bytes, so pitch / 4 is the row step in
    // pixels even if rows are padded. Red grows with x and green with y, while blue switches
    // between 0 and 200 in 40-pixel squares: at x = 800 of 1600, red is 127.
    lb::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + size_t(x)] =
                0xFF000000u | (uint32_t(x * 255 / w) << 16) | (uint32_t(y * 255 / h) << 8) |
                uint32_t(((x / 40 + y / 40) % 2) * 200);
    // A failed ASSERT returns from this helper only. The calling test goes on without its photo
    // and fails at its own checks as well.
    if (png)
        ASSERT_EQ(IMG_SavePNG(s.get(), path.string().c_str()), 0);
    else
        ASSERT_TRUE(lb::saveJpeg(*s, path.string()));
}

// The length comes from the view, so zero bytes inside are written too. The temporary stream
// closes at the end of the statement, which leaves the file complete for the next reader.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that can't be opened gives an empty string, not an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests drive the maker with script commands and then read its state through maker(). Members are
// destroyed in reverse order, so the app goes before the preferences, resources and localization
// its engine points to, and the temporary folder goes last.
class MakerTest : public ::testing::Test {
protected:
    MakerTest() {
        lb::Log::setEcho(false);
        lb::Log::clear();
        // The run state and the store's folder below are reached through static calls and are not
        // members of the fixture, so each test sets them afresh.
        Level_Manager::resetRunState();
        localization.loadFolder(resources.root() / "text");
        localization.setLanguage("en");
        // Set before the scene loads, so what the maker keeps lands in this test's temporary
        // folder.
        made::Store::setFolder(folder / "made_levels");
        lb::Engine& e = app.engine();
        e.setPreferences(&prefs);
        e.setResources(&resources);
        e.setLocalization(&localization);
        e.setUrlOpener(&urls);
        lookabout::registerGameScenes(e.scenes());
        app.loadScene("make_level");
        app.stepFrames(2);
    }
    // Scenes are unloaded here, while the members they use still exist. The store's folder is then
    // cleared, so it doesn't go on naming a temporary folder that is about to disappear.
    ~MakerTest() override {
        app.engine().scenes().unloadAll();
        made::Store::setFolder({});
    }

    std::string run(const std::string& line) { return driver.execute(line).value_or(""); }
    // Looked up on each call, with no null check, so it may be used only while the maker's scene
    // is loaded.
    Make_level& maker() { return *app.find("maker_frame")->getComponent<Make_level>(); }
    // A drag from one picture point to another ("pivot" coordinates, the screen being 16:9).
    void dragPicture(int x1, int y1, int x2, int y2) {
        // The picture's origin is the middle of a 1920x1080 screen and its y axis points up, so x
        // gains 960 and y is taken from 540. Picture point (-400, 250) becomes screen point (560,
        // 290).
        run("drag " + std::to_string(x1 + 960) + " " + std::to_string(540 - y1) + " " +
            std::to_string(x2 + 960) + " " + std::to_string(540 - y2) + " 6");
    }
    // Drags from the top left corner to the bottom right. A box at (-400, 250) with side 100 runs
    // from (-450, 300) to (-350, 200).
    void markBox(int cx, int cy, int side = 100) {
        dragPicture(cx - side / 2, cy + side / 2, cx + side / 2, cy - side / 2);
    }
    // The twelve boxes on a grid clear of the side panel and the buttons, each named.
    void markTwelve() {
        // Two rows of six columns, upper row first. This order fixes the indices the tests rely
        // on: box 3 is at (0, 250) and has index 2.
        int n = 0;
        for (int row : {250, -250})
            for (int col = -400; col <= 600; col += 200) {
                markBox(col, row);
                // Typed straight after the box is drawn, so the name goes to that box.
                run("type thing " + std::to_string(++n));
            }
    }
    // A folder that was never made counts as empty. The error_code forms don't throw, and if the
    // folder can't be read is_empty returns false, which fails the test.
    bool storedNothing() const {
        std::error_code ec;
        return !fs::exists(made::Store::folder(), ec) || fs::is_empty(made::Store::folder(), ec);
    }

    lb::test::TempFolder folder;
    lb::Resources resources{lb::test::generatedPack()};
    lb::Preferences prefs;
    lb::Localization localization;
    lb::RecordingUrlOpener urls;
    lb::HeadlessApp app;
    // The audio system and the driver are built from app, so they must be declared after it.
    lb::AudioSystem audio{app.engine(), std::make_unique<lb::HeadlessAudio>()};
    lookabout::ScriptDriver driver{app};
};

}  // namespace

TEST_F(MakerTest, APhotoBecomesALevelThatPlaysToAWinUnderItsOwnKeys) {
    if (resources.root().empty()) GTEST_SKIP() << "no generated pack in this build";
    // A 4:3 photo on purpose: the stored picture must still come out as 1920x1080, checked at the
    // end.
    writePhoto(folder / "desk.jpg", 1600, 1200);
    EXPECT_NE(run("photo " + (folder / "desk.jpg").string()).find("\"stage\":\"crop\""),
              std::string::npos);
    run("tap maker_use_photo");
    ASSERT_EQ(maker().stage(), Make_level::Stage::Mark);
    markTwelve();
    ASSERT_EQ(maker().madeBoxes().size(), 12u);
    EXPECT_EQ(maker().madeBoxes()[4].name, "thing 5");
    run("tap maker_play");
    ASSERT_FALSE(maker().keptId().empty()) << maker().messageKey();
    // Copied now, because stepping on leaves the maker's scene and the maker goes with it.
    const std::string id = maker().keptId();
    app.stepFrames(70);
    ASSERT_EQ(app.engine().scenes().activeScene()->name(), "level");

    // The same level scene, its words the player's own.
    Level* level = app.find("GameManager")->getComponent<Level>();
    // Waits for the level to unpause, but for at most 400 frames, so a level that stays paused
    // fails at the next line instead of hanging the run.
    for (int i = 0; i < 400 && level->isPaused(); ++i) app.stepFrames(1);
    ASSERT_FALSE(level->isPaused());
    EXPECT_TRUE(level->textItems());
    // Nothing is assumed about which things are on offer at a time. Each round looks up the
    // lowest-numbered item_1_ object in the scene and taps it, and the two frames after the tap
    // come before the next lookup.
    for (int found = 0; found < 12; ++found) {
        std::string target;
        for (int i = 1; i <= 12 && target.empty(); ++i)
            if (app.find("item_1_" + std::to_string(i))) target = "item_1_" + std::to_string(i);
        ASSERT_FALSE(target.empty()) << "after " << found << " finds";
        run("tap " + target);
        app.stepFrames(2);
    }
    EXPECT_TRUE(level->hasEnded());
    EXPECT_GT(prefs.getInt(made::scoreKey(id), 0), 0);
    // The default is 1, so a missing key fails here and only a stored 0 passes. The score above
    // works the other way round, with a default of 0 that must be exceeded.
    EXPECT_EQ(prefs.getInt(made::reachedKey(id), 1), 0);
    // Nothing of the pack's keys moved.
    for (const lb::Preferences::Entry& e : prefs.entries())
        EXPECT_EQ(e.key.rfind("level_", 0), std::string::npos) << e.key;
    EXPECT_FALSE(prefs.hasKey("last_loaded_level"));

    const auto kept = made::Store::list();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].boxes[11].name, "thing 12");
    int w = 0, h = 0;
    lb::SurfacePtr picture(IMG_Load(made::Store::picturePath(id).string().c_str()));
    ASSERT_TRUE(picture);
    w = picture->w;
    h = picture->h;
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST_F(MakerTest, RefusesPhotosItCannotUseWithAMessageAndKeepsNothing) {
    writePhoto(folder / "good.jpg", 1280, 720);
    // Kept in memory so that cut.jpg can be its first third: a real JPEG start whose data breaks
    // off. That must be told apart from notes.jpg, which is no picture at all.
    const std::string good = readBytes(folder / "good.jpg");
    writePhoto(folder / "small.png", 600, 340, true);
    // A PNG header claiming 8000 x 7000 pixels: refused before any pixel is decoded.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x1f\x40\0\0\x1b\x58\x08\x06\0\0\0", 29);
    // Zeros stand where the checksum and pixel data would be, so there is no image to decode. Only
    // the header's claim of 0x1f40 by 0x1b58, that is 8000 by 7000, can lead to the too-large
    // message.
    huge += std::string(64, '\0');
    writeBytes(folder / "huge.png", huge);
    writeBytes(folder / "notes.jpg", "shopping: milk, bread\n");
    writeBytes(folder / "cut.jpg", good.substr(0, good.size() / 3));
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"notes.jpg", "ui_maker_not_a_picture"},   {"cut.jpg", "ui_maker_broken_picture"},
        {"small.png", "ui_maker_picture_too_small"}, {"huge.png", "ui_maker_picture_too_large"},
        {"missing.jpg", "ui_maker_not_a_picture"},
    };
    // Neighbouring cases expect different messages, so one left over from the case before can't
    // pass. The stage must stay at Pick, which also lets the next case start from the same place.
    for (const Case& c : cases) {
        run("photo " + (folder / c.file).string());
        EXPECT_EQ(maker().messageKey(), c.message) << c.file;
        EXPECT_EQ(maker().stage(), Make_level::Stage::Pick) << c.file;
    }
    EXPECT_TRUE(storedNothing());
}

TEST_F(MakerTest, RefusesBoxesAndNamesThatBreakTheRulesAndKeepsNothing) {
    writePhoto(folder / "room.png", 1024, 768, true);
    run("photo " + (folder / "room.png").string());
    run("tap maker_use_photo");
    markBox(0, 0);
    run("type lamp");
    // The lamp covers -50 to 50 both ways. The overlapping box covers -10 to 90, and its drag
    // starts at (-10, 90), outside the lamp, so it draws a box and doesn't move the lamp. The last
    // one reaches y = -550, past the picture's lower edge at -540.
    struct Case {
        int x, y, side;
        const char* message;
    } boxes[] = {
        {300, 0, 20, "ui_maker_box_too_small"},       // under the touch minimum
        {40, 40, 100, "ui_maker_box_overlaps"},       // over the lamp
        {-770, 0, 100, "ui_maker_box_under_panel"},   // under the side panel
        {900, -510, 80, "ui_maker_box_outside"},      // on the picture's edge
    };
    for (const Case& c : boxes) {
        markBox(c.x, c.y, c.side);
        EXPECT_EQ(maker().messageKey(), c.message) << c.x << "," << c.y;
        EXPECT_EQ(maker().madeBoxes().size(), 1u) << c.message;
    }
    // Moving a box onto another puts it back where it was.
    markBox(300, 0);
    // Starts inside the second box, so it moves that box. At x = 60 it would cover 10 to 110 and
    // cut into the lamp's -50 to 50.
    dragPicture(300, 0, 60, 0);
    EXPECT_EQ(maker().messageKey(), "ui_maker_box_overlaps");
    EXPECT_EQ(maker().madeBoxes()[1].x, 300);
    // The refused move leaves the second box selected, so this deletes it and the lamp remains.
    run("tap maker_delete");
    ASSERT_EQ(maker().madeBoxes().size(), 1u);

    const std::string lang = "en";
    // LAMP below clashes with Lamp here, so a difference in case alone doesn't make a new name.
    const std::vector<made::Box> named = {{0, 0, 50, 50, "Lamp"}, {200, 0, 50, 50, "cup"}};
    struct Name {
        const char* name;
        const char* message;
    } names[] = {
        {"", "ui_maker_name_empty"},
        {"   ", "ui_maker_name_empty"},
        {"LAMP", "ui_maker_name_twice"},
        {"a very long name that no side panel can show in one line", "ui_maker_name_too_long"},
        {"\xff\xfe", "ui_maker_name_too_long"},
        {"chair", ""},
    };
    // The bytes ff fe are not valid UTF-8, and they are refused with the same message as a name
    // that is too long.
    for (const Name& n : names)
        EXPECT_EQ(made::checkName(n.name, named, 1, lang).message, n.message) << n.name;

    // Playing with a box left unnamed is refused and keeps nothing.
    run("tap-at 960 540");  // the lamp
    EXPECT_EQ(maker().selected(), 0);
    // Without this the lamp would stay beside the twelve boxes marked next, and the count and
    // indices would be off by one.
    run("tap maker_delete");
    markTwelve();
    ASSERT_EQ(maker().madeBoxes().size(), 12u);
    run("tap-at 960 290");  // box 3, at (0, 250)
    ASSERT_EQ(maker().selected(), 2);
    // "thing 3" has seven characters, so seven backspaces leave the name empty.
    for (int i = 0; i < 7; ++i) run("key backspace");
    EXPECT_EQ(maker().madeBoxes()[2].name, "");
    run("tap maker_play");
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "make_level");
    EXPECT_EQ(maker().messageKey(), "ui_maker_name_empty");
    EXPECT_EQ(maker().selected(), 2);
    EXPECT_TRUE(maker().keptId().empty());
    EXPECT_TRUE(storedNothing());
}

TEST_F(MakerTest, MyLevelsAreListedAfterThePackAndPassOnAsOneFile) {
    if (resources.root().empty()) GTEST_SKIP() << "no generated pack in this build";
    made::MadeLevel level;
    level.title = "Desk";
    int n = 0;
    // The same grid as markTwelve, but put straight into the store without going through the
    // maker.
    for (int row : {250, -250})
        for (int col = -400; col <= 600; col += 200)
            level.boxes.push_back({col, row, 100, 100, "thing " + std::to_string(++n)});
    lb::SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888));
    // The test gives the level no id itself. The score key and the sharing below read level.id, so
    // they must come after the save.
    ASSERT_TRUE(made::Store::save(level, *picture));
    // 75 s is shown as 01:15. It is stored before the list scene loads, so the entry finds it when
    // it is built.
    prefs.setInt(made::scoreKey(level.id), 75);

    app.loadScene("select_level");
    app.stepFrames(330);
    lb::GameObject* entry = app.find("made_level_1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->child(1)->getComponent<lb::Text>()->text(), "DESK");
    EXPECT_EQ(entry->child(2)->child(0)->getComponent<lb::Text>()->text(), "01:15");
    EXPECT_TRUE(entry->child(5)->activeSelf());  // three stars
    // The maker's entry is the last of all.
    lb::GameObject* content = entry->parent();
    EXPECT_EQ(content->child(content->childCount() - 1)->name(), "make_your_own");

    Select_level* list = app.find("GameManager")->getComponent<Select_level>();
    list->shareLevel(level.id);
    const fs::path file = made::shareFileFor(level);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(app.find("message_notice"));

    // Dropping the file on the list takes it in as a second level, and the list says so.
    lb::InputEvent drop{};
    drop.kind = lb::InputEvent::Kind::FileDrop;
    drop.text = file.string();
    // The drop goes through the input queue and is handled in the frames that follow, so the
    // notice can be looked for only after stepping.
    app.input().push(drop);
    app.stepFrames(3);
    ASSERT_NE(app.find("text_notice"), nullptr);
    EXPECT_EQ(app.find("text_notice")->getComponent<lb::Text>()->text(),
              localization.text("ui_import_done"));
    app.stepFrames(330);
    EXPECT_NE(app.find("made_level_2"), nullptr);
    // Taking in a shared file adds a level beside the one it came from, even when their contents
    // match.
    EXPECT_EQ(made::Store::list().size(), 2u);
}

TEST_F(MakerTest, TwoFingersZoomThePictureWhileMarkingAndBoxesStayInPictureUnits) {
    writePhoto(folder / "shelf.png", 1280, 720, true);
    run("photo " + (folder / "shelf.png").string());
    run("tap maker_use_photo");
    run("pinch 960 540 2 10");
    EXPECT_NEAR(maker().markZoom(), 2.0f, 0.05f);
    // 200 screen pixels at 2x are 100 picture pixels, about the picture's middle.
    run("drag 860 440 1060 640 6");
    ASSERT_EQ(maker().madeBoxes().size(), 1u) << maker().messageKey();
    const made::Box& b = maker().madeBoxes()[0];
    // The zoom may be off by 0.05, and 200 / 1.95 is about 102.6 while 200 / 2.05 is about 97.6,
    // so 3 units of slack cover it.
    EXPECT_NEAR(b.w, 100, 3);
    EXPECT_NEAR(b.h, 100, 3);
    EXPECT_NEAR(b.x, 0, 3);
    EXPECT_NEAR(b.y, 0, 3);
    // Pinching in never goes below the whole picture.
    run("pinch 960 540 0.1 10");
    // Compared as equal, not near, because a factor of 0.1 must stop at exactly 1.
    EXPECT_FLOAT_EQ(maker().markZoom(), 1.0f);
}
