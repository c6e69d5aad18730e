// The services the app builds: the start language and where the player's pick is kept.
#include "app/game_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "menus/ui_language.h"
#include "platform/system/url_opener.h"
#include "platform/core/log.h"
#include "support/temp_folder.h"

using lookabout::GameServices;
namespace fs = std::filesystem;

// Checks which language the game starts in, where its store lies, and how the built services
// behave once joined to an engine. The language rule is a static function and needs no services;
// the fixture's tests build real ones over a temporary data folder and store. A setting travels
// from the services' preferences to the file at the end of an engine frame, which is why tests
// that read the file again run a frame first.
TEST(GameServices, StartLanguageFollowsAskedThenStoredThenDeviceThenEnglish) {
    struct Case {
        const char* asked;
        const char* stored;
        const char* device;
        const char* expected;
    };
    // The first source that gives a usable code decides. In the last row nothing is asked for and
    // zh-CHS is no known code, so the device's Korean gives ko. A device language without a code
    // of its own, such as Dutch, ends in en.
    const Case cases[] = {
        {"ja", "de", "French", "ja"},
        {"", "de", "French", "de"},
        {"", "", "French", "fr"},
        {"", "", "ChineseSimplified", "zh"},
        {"", "", "ChineseTraditional", "en"},
        {"", "", "Dutch", "en"},
        {"", "", "Unknown", "en"},
        {"", "zh-CHS", "Korean", "ko"},  // not one of the ten codes: ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameServices::startLanguage(c.asked, c.stored, c.device), c.expected)
            << c.asked << "/" << c.stored << "/" << c.device;
}

// Without --prefs the store is prefs.sqlite in the user's data folder, which is made for it.
TEST(GameServices, DefaultStoreIsInTheUserDataFolder) {
    lb::test::TempFolder dir;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv may invalidate the text that getenv
    // pointed to. After that, saved only tells whether there was a value at all.
    const std::string old = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const fs::path path = lookabout::defaultPrefsPath();
    // A variable that was not set must be removed again: set to an empty string it would still
    // exist.
    if (saved) {
        ::setenv("XDG_DATA_HOME", old.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, dir / "lookabout" / "prefs.sqlite");
    EXPECT_TRUE(fs::is_directory(dir / "lookabout"));
}

// Gives each test a fresh folder with a small text table and a place for the store. Services are
// locals of the tests, so they are gone before the folder is.
class GameServicesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        lb::Log::setEcho(false);
        fs::create_directories(dir / "data" / "text");
        // The unnamed stream closes at the end of this statement, so the table is complete on disk
        // before any services read it.
        std::ofstream(dir / "data" / "text" / "ui.csv") << "key,de,en\nplay,Spielen,Play\n";
    }
    // An empty language means none was asked for, which leaves the choice to the stored pick.
    GameServices::Setup setup(std::string lang = {}) {
        return {dir / "data", dir / "prefs.sqlite", std::move(lang), true};
    }
    lb::test::TempFolder dir;
};

TEST_F(GameServicesFiles, LoadsTextsAndStartsInThePlayersLastPick) {
    {
        GameServices s(setup("de"));
        EXPECT_EQ(s.localization().text("play"), "Spielen");
        lb::Engine engine;
        s.attach(engine);
        UiLanguage::choose("ko");
        // The pick is written at a frame's end, so one frame runs before the block closes and the
        // next services open the same file.
        engine.frame(1.0f / 60.0f);
    }
    GameServices again(setup());
    EXPECT_EQ(again.localization().currentCode(), "ko");
    EXPECT_TRUE(again.preferences().isPersistent());

    GameServices asked(setup("it"));  // asking for a language wins for this run only
    EXPECT_EQ(asked.localization().currentCode(), "it");
    // The store still says ko while the run speaks it: the asked-for language was not saved.
    EXPECT_EQ(asked.preferences().getString(UiLanguage::kKey, ""), "ko");
}

TEST_F(GameServicesFiles, HeadlessRecordsLinksAndAttachSharesEverything) {
    GameServices s(setup());
    lb::Engine engine;
    s.attach(engine);
    EXPECT_EQ(engine.preferences(), &s.preferences());
    EXPECT_EQ(engine.resources(), &s.resources());
    EXPECT_EQ(engine.localization(), &s.localization());
    ASSERT_NE(dynamic_cast<lb::RecordingUrlOpener*>(engine.urlOpener()), nullptr);

    s.preferences().setInt("enable_music", 0);
    engine.frame(1.0f / 60.0f);  // the frame's end writes it to the file
    // A second store opened on the same file reads what is on disk and not what the first holds in
    // memory. The fallback of 1 differs from the written 0, so a missing key would show.
    lb::Preferences reread;
    ASSERT_TRUE(reread.open(dir / "prefs.sqlite"));
    EXPECT_EQ(reread.getInt("enable_music", 1), 0);
}

TEST_F(GameServicesFiles, AStoreThatCannotBeOpenedLeavesPlayInMemory) {
    // A regular file where the store's folder should be: nothing can be written there.
    std::ofstream(dir / "blocked") << "in the way";
    GameServices s({dir / "data", dir / "blocked" / "prefs.sqlite", "", true});
    EXPECT_FALSE(s.preferences().isPersistent());
    s.preferences().setInt("level_1_lock", 0);
    EXPECT_EQ(s.preferences().getInt("level_1_lock", 1), 0);
}
