// Level_Manager: time texts, the level registry's ends, unlocking and the screen factor.
#include "session/level_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"

namespace fs = std::filesystem;

namespace {

// Runs Level_Manager's static functions against a small data folder written afresh for each test.
// SetUp clears the state left by the previous test, writes the level files and the names table,
// and only then builds the resources and hands them, the translations and the preferences to the
// engine. The tests set a level index, a language or further files, and read the outcome from
// return values, stored keys, loaded scenes and log lines.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        lb::Log::setEcho(false);
        // logged() searches every line kept so far, so a message left by an earlier test would
        // count as a match.
        lb::Log::clear();
        Level_Manager::resetRunState();
        dir = fs::temp_directory_path() /
              ("lb_level_manager_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name can repeat from one run to the next, and a run that was cut short never reached
        // TearDown, so old files are removed first.
        fs::remove_all(dir);
        fs::create_directories(dir / "levels" / "1");
        fs::create_directories(dir / "levels" / "2");
        write(dir / "levels" / "1" / "coordinates.txt", "name_beach\n1 2 40 40\n3 4 40 40");
        // The same content as level 1 but with carriage returns, so any difference in the name
        // comes from the line endings alone.
        write(dir / "levels" / "2" / "coordinates.txt", "name_beach\r\n1 2 40 40\r\n3 4 40 40");
        write(dir / "names.csv",
              "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n"
              "name_beach,Strand,Beach,Playa,Plage,Spiaggia,ビーチ,해변,Praia,Пляж,海滩\n");
        resources = std::make_unique<lb::Resources>(dir);
        localization.loadTable(dir / "names.csv");
        prefs.open(dir / "prefs.sqlite");
        engine.setResources(resources.get());
        engine.setLocalization(&localization);
        engine.setPreferences(&prefs);
    }
    void TearDown() override { fs::remove_all(dir); }
    static void write(const fs::path& p, const std::string& text) {
        // Binary mode keeps the line endings exactly as given, which the carriage return cases
        // depend on.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Matches a whole line exactly; part of a message is not enough.
    bool logged(const std::string& line) {
        const auto& l = lb::Log::lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }

    fs::path dir;
    lb::Engine engine;
    std::unique_ptr<lb::Resources> resources;
    lb::Localization localization;
    lb::Preferences prefs;
};

}  // namespace

TEST_F(LevelManagerTest, ConvertTimeWritesTwoDigitMinutesAndSeconds) {
    // Minutes never roll over into hours: 3725 seconds is 62 * 60 + 5, so "62:05", and 6000
    // seconds widens the minutes to three digits. The value -1 gives dashes, while 0 is a real
    // time.
    const std::pair<int, const char*> cases[] = {{-1, "--:--"},   {0, "00:00"},    {59, "00:59"},
                                                 {60, "01:00"},   {65, "01:05"},   {599, "09:59"},
                                                 {600, "10:00"},  {3599, "59:59"}, {3600, "60:00"},
                                                 {3725, "62:05"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Level_Manager::convertTime(seconds), text) << seconds;
}

TEST_F(LevelManagerTest, LevelNameComesFromLineZeroInTheCurrentLanguage) {
    EXPECT_EQ(Level_Manager::getLevelName(1), "Beach");
    EXPECT_EQ(Level_Manager::getLevelName(2), "Beach") << "carriage returns are dropped";
    localization.setLanguage("ru");
    EXPECT_EQ(Level_Manager::getLevelName(1), "Пляж");
    // There is no folder for level 99, and the answer is an empty name rather than a failure.
    EXPECT_EQ(Level_Manager::getLevelName(99), "");
}

TEST_F(LevelManagerTest, LevelNamesFileNamesLevelsWithoutTheirLevelFiles) {
    // The browser's first download: one names file, level files only once a level is fetched.
    fs::create_directories(dir / "text");
    // Mixes the line forms the reader must take: with and without a carriage return, a number with
    // no name, and a line that does not start with a number.
    write(dir / "text" / "level_names.txt", "1 name_cave\r\n3 name_beach\n4\nx name_beach\n");
    // This table must add to the one loaded in SetUp, because levels 2 and 3 still need name_beach
    // from there.
    localization.loadTableText("key,de,en,es,fr,it,ja,ko,pt,ru,zh\n"
                               "name_cave,Höhle,Cave,Cueva,Grotte,Grotta,洞窟,동굴,Gruta,Пещера,洞穴\n",
                               "more.csv");
    localization.setLanguage("de");
    const std::pair<int, const char*> cases[] = {
        {3, "Strand"},  // listed, no level file
        {1, "Höhle"},   // listed and a level file: the list wins
        {2, "Strand"},  // not listed: its level file names it
        {4, ""},        // listed without a name, no level file
        {5, ""},        // neither
    };
    for (const auto& [level, name] : cases)
        EXPECT_EQ(Level_Manager::getLevelName(level), name) << level;
    EXPECT_TRUE(logged("level 4 has no level file; its name stays empty"));
}

TEST_F(LevelManagerTest, NextLevelAtTheEndsOfTheRegistry) {
    int loads = 0;
    // Counts loads instead of building a level. The count is read only after a frame has run, as a
    // requested scene is loaded by then.
    engine.scenes().registerScene("level", [&](lb::Scene&) { ++loads; });
    lb::GameObject* completed = lb::createObject("background_game_completed");
    completed->setActive(false);

    // 314 is the last index with a successor; 315 is the end of the registry.
    Level_Manager::setIndex(314);
    EXPECT_TRUE(Level_Manager::hasNextLevel());
    Level_Manager::loadNextLevel(completed);
    EXPECT_EQ(Level_Manager::getIndex(), 315);
    engine.frame(1.0f / 60);
    EXPECT_EQ(loads, 1);

    // A scene was loaded since the first object was made, so a new one is created instead of using
    // the old pointer.
    completed = lb::createObject("background_game_completed");
    completed->setActive(false);
    EXPECT_FALSE(Level_Manager::hasNextLevel());
    Level_Manager::loadNextLevel(completed);
    // The frame gives a wrongly requested load the chance to happen, so that an unchanged count
    // proves something.
    engine.frame(1.0f / 60);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Level_Manager::getIndex(), 315);
    EXPECT_TRUE(completed->activeSelf());
    EXPECT_TRUE(logged("game completed!"));
}

TEST_F(LevelManagerTest, UnlockMarksTheNextLevelEvenPastTheLast) {
    Level_Manager::setIndex(7);
    Level_Manager::unlockNextLevel();
    // The default of 1 is returned for an absent key, so reading 0 shows the key was written.
    EXPECT_EQ(prefs.getInt("level_8_lock", 1), 0);
    EXPECT_FALSE(logged("game completed!"));
    Level_Manager::setIndex(315);
    Level_Manager::unlockNextLevel();
    // The key after the last level is written as well, although no such level can be loaded; the
    // log line comes in addition to it.
    EXPECT_EQ(prefs.getInt("level_316_lock", 1), 0);
    EXPECT_TRUE(logged("game completed!"));
}

TEST_F(LevelManagerTest, ScreenFactorIsComputedWhenTheComponentIsCreated) {
    EXPECT_EQ(Level_Manager::degreeScreenResolution, 0.0f);
    const struct {
        int w, h;
        // The expected values follow 1.778 / (width / height): 1024 x 768 has the ratio 1.3333,
        // which gives 1.3335, and 2160 x 1080 has the ratio 2, which gives 0.889.
        float expected;
    } cases[] = {{1920, 1080, 1.000125f}, {2160, 1080, 0.889f}, {1024, 768, 1.3335f}};
    for (const auto& c : cases) {
        engine.setScreenSize(c.w, c.h);
        lb::createObject("manager")->addComponent<Level_Manager>();
        EXPECT_NEAR(Level_Manager::degreeScreenResolution, c.expected, 1e-6) << c.w << "x" << c.h;
    }
}

TEST_F(LevelManagerTest, AReplacedLevelKeepsItsBestTimeUnderItsRevision) {
    // Without the file (a pack of before) every level keeps the key it always had.
    EXPECT_EQ(Level_Manager::scoreKey(5), "level_5_score");
    fs::create_directories(dir / "text");
    write(dir / "text" / "revisions.txt", "# replaced levels\n5 2\n7 3\r\n8 1\n");
    Level_Manager::resetRunState();  // the pack is read again by the next run
    // A revision above 1 becomes part of the key, so a replaced level starts without the old best
    // time. Level 8, listed with revision 1, shares the plain key form with level 1, which is not
    // listed.
    const std::pair<int, const char*> cases[] = {
        {5, "level_5_r2_score"}, {7, "level_7_r3_score"}, {8, "level_8_score"}, {1, "level_1_score"}};
    for (const auto& [level, key] : cases) EXPECT_EQ(Level_Manager::scoreKey(level), key) << level;
    EXPECT_EQ(Level_Manager::getLevelRevision(7), 3);
}
