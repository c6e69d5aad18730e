// Every level of the generated pack reads cleanly with the game's own level-file reader, and
// every name it uses exists in all ten languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/level_file.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"

namespace fs = std::filesystem;

TEST(GeneratedPack, EveryLevelFileReadsWithTwelveItemsAndKnownNames) {
    const fs::path data = LB_DATA_DIR;
    // The pack is optional, so a build without it skips the test. Looking for the last folder,
    // 315, also skips a pack generated only in part.
    if (!fs::exists(data / "levels" / "315")) GTEST_SKIP() << "no generated pack in " << data;
    lb::Log::setEcho(false);
    lb::Resources resources(data);
    lb::Localization localization;
    localization.loadFolder(data / "text");

    for (int n = 1; n <= 315; ++n) {
        const auto text = resources.loadText("levels\\" + std::to_string(n) + "\\coordinates");
        // Fatal because the text is dereferenced next. It also covers the second pass below, which
        // reads the same files without asking again.
        ASSERT_TRUE(text) << "level " << n;
        const LevelFile file = parseLevelFile(*text);
        // The message may use faults[0] although the list is normally empty: gtest evaluates the
        // streamed part only when the check fails.
        EXPECT_TRUE(file.faults.empty())
            << "level " << n << " line " << file.faults[0].line << ": " << file.faults[0].reason;
        // The name line plus twelve items, the number of finds that wins a level.
        EXPECT_EQ(file.lines.size(), 13u) << "level " << n;
        EXPECT_EQ(file.items.size(), 12u) << "level " << n;
        EXPECT_TRUE(localization.hasTerm(file.lines[0])) << "level " << n << " name";
        for (const LevelItemLine& item : file.items) {
            // The level raises smaller sides to 35, so a smaller value would give an item another
            // size than its line says.
            EXPECT_GE(item.w, 35) << "level " << n << " item " << item.index;
            EXPECT_GE(item.h, 35) << "level " << n << " item " << item.index;
            if (file.isTextItems) {
                EXPECT_TRUE(localization.hasTerm(item.term)) << item.term;
            }
        }
    }

    // A term present in the table but empty in one language would fall back and log.
    lb::Log::clear();
    for (const auto& language : lb::Localization::languages()) {
        localization.setLanguage(language.code);
        for (int n = 1; n <= 315; ++n) {
            const auto text = resources.loadText("levels\\" + std::to_string(n) + "\\coordinates");
            const LevelFile file = parseLevelFile(*text);
            EXPECT_FALSE(localization.text(file.lines[0]).empty());
            for (const LevelItemLine& item : file.items)
                if (file.isTextItems) {
                    EXPECT_FALSE(localization.text(item.term).empty());
                }
        }
    }
    // A fallback still returns text, so the emptiness checks above can't notice it. Only the log
    // tells that a language lacked a term.
    for (const std::string& line : lb::Log::lines())
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
}
