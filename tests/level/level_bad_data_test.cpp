// Level files that break the format: one log line naming the file, the line and the fault,
// the good lines still built, and the level always leavable.
#include <gtest/gtest.h>

#include <string>

#include "level/level.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "session/level_manager.h"
#include "support/level_fixture.h"

namespace {

using lb::GameObject;

// One broken file and what must come of it. logPart has to stand in the same log line as the path
// of level 5, and items counts what is built under "pivot" despite the fault.
struct BadCase {
    const char* name;
    std::string text;  // empty: no file at all
    const char* logPart;
    int items;  // hidden items built
};

std::string replaceLine(const std::string& text, int line, const std::string& with) {
    std::string out;
    int at = 0;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find('\n', begin);
        const std::string piece = text.substr(begin, end == std::string::npos ? end : end - begin);
        // The line feed goes in front of each piece but the first, so the result ends in one only
        // if the text did.
        if (at > 0) out += '\n';
        out += at == line ? with : piece;
        if (end == std::string::npos) break;
        begin = end + 1;
        ++at;
    }
    return out;
}

class LevelBadDataTest : public lb::test::LevelFixture,
                         public ::testing::WithParamInterface<BadCase> {};

TEST_P(LevelBadDataTest, LogsTheFaultBuildsTheRestAndStaysLeavable) {
    const BadCase& c = GetParam();
    // With no text nothing is written, and the level starts without its file.
    if (!c.text.empty()) writeLevel(5, c.text);
    startLevel(5);
    app.stepFrames(1);
    int faultLines = 0;
    for (const std::string& line : lb::Log::lines())
        if (line.find("levels\\5\\coordinates") != std::string::npos &&
            line.find(c.logPart) != std::string::npos)
            ++faultLines;
    // Exactly one, so a fault that is reported twice fails as well as one that is passed over.
    EXPECT_EQ(faultLines, 1) << c.name;
    int built = 0;
    // Counted by name over all children, since the items are still inactive during the intro.
    for (const auto& child : app.find("pivot")->children())
        built += child->name().rfind("item_1_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(built, c.items) << c.name;

    ASSERT_TRUE(finishIntro()) << c.name;
    while (tapFirstItem()) {
    }
    // A win takes twelve finds. With 11 items only two batches of four are drawn, so play stops at
    // 8 finds and the exit question is the way out.
    const bool won = c.items >= 12;
    EXPECT_EQ(app.isActive("background_win"), won) << c.name;
    if (won) {
        // The dimming layer covers the play buttons; the win panel leads on.
        ASSERT_TRUE(app.tap("button_next"));
        // Leaving takes one second of fading, 60 frames; two more let the next scene start.
        app.stepFrames(62);
        EXPECT_EQ(Level_Manager::getIndex(), 6) << c.name;
    } else {
        ASSERT_TRUE(app.tap("button_back"));
        ASSERT_TRUE(app.tap("button_exit_yes"));
        app.stepFrames(62);
        EXPECT_EQ(app.engine().scenes().activeScene()->name(), "select_level") << c.name;
    }
}

// A faulty line costs its item, giving 11, except where the line can still be used: an unknown
// term is logged but its item is built, and a final line feed adds no item. In the last case the
// carriage return isn't counted as a fourth field.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelBadDataTest,
    ::testing::Values(
        BadCase{"missing_file", "", "no level file", 0},
        BadCase{"letters", replaceLine(lb::test::LevelFixture::pictureLevel(), 3, "12 ab 80 80"),
                "line 3: field y \"ab\" is not an integer", 11},
        BadCase{"empty_line", replaceLine(lb::test::LevelFixture::pictureLevel(), 5, ""),
                "line 5: empty line", 11},
        BadCase{"final_line_feed", lb::test::LevelFixture::pictureLevel() + "\n",
                "line 13: the file ends in a line feed", 12},
        BadCase{"text_line_without_term",
                replaceLine(lb::test::LevelFixture::textLevel(), 2, "-200 200 80 80"),
                "line 2: no term", 11},
        BadCase{"unknown_term",
                replaceLine(lb::test::LevelFixture::textLevel(), 4, "200 200 80 80 no_such_word"),
                "line 4: unknown term \"no_such_word\"", 12},
        BadCase{"crlf_and_bad_line",
                replaceLine(lb::test::LevelFixture::pictureLevel(), 12, "1 2 3\r"),
                "line 12: has 3 fields", 11}),
    [](const auto& info) { return std::string(info.param.name); });

class LevelDataTest : public lb::test::LevelFixture {};

TEST_F(LevelDataTest, ANameLineAloneSetsTheBackgroundAndMakesNoItems) {
    writeLevel(6, "lvl_forest");
    writePicture("levels/6/background", 16, 9, {0.2f, 0.6f, 0.3f, 1.0f});
    startLevel(6);
    app.stepFrames(1);
    EXPECT_TRUE(app.find("background_level")->getComponent<lb::Image>()->overrideSprite());
    EXPECT_EQ(app.find("pivot")->childCount(), 0);
    ASSERT_TRUE(finishIntro());
    EXPECT_TRUE(activeItems().empty());
    // No items must not be mistaken for all items found.
    EXPECT_FALSE(app.isActive("background_win"));
}

TEST_F(LevelDataTest, MissingPicturesKeepTheTemplatesLook) {
    writeLevel(1, pictureLevel());
    // Only the third of the twelve pictures exists, so the loop can tell an entry with its own
    // picture from those left with the template's.
    writePicture("levels/1/3", 8, 8, {1, 0, 0, 1});
    startLevel(1);
    app.stepFrames(1);
    EXPECT_FALSE(app.find("background_level")->getComponent<lb::Image>()->overrideSprite());
    GameObject* panel = app.find("panel");
    for (int i = 1; i <= 12; ++i) {
        auto* image = panel->findChild("item_2_" + std::to_string(i))->getComponent<lb::Image>();
        EXPECT_EQ(static_cast<bool>(image->overrideSprite()), i == 3) << i;
        EXPECT_EQ(image->color(), (lb::Color{1, 1, 1, 1}));
    }
}

TEST_F(LevelDataTest, TextModeShowsLowerCaseWordsOnSeeThroughEntries) {
    localization.setLanguage("de");
    writeLevel(2, textLevel());
    // Only the name line gets a carriage return here, and the level must still be recognised as a
    // text level.
    writeLevel(3, replaceLine(textLevel(), 0, "lvl_forest\r"));
    for (int n : {2, 3}) {
        startLevel(n);
        app.stepFrames(1);
        EXPECT_TRUE(level().textItems());
        GameObject* copy = app.find("panel")->findChild("item_2_6");
        EXPECT_EQ(copy->child(0)->getComponent<lb::Text>()->text(), "schlüssel");
        // Fully transparent, so that just the word shows. In picture mode the same image stays
        // opaque white.
        EXPECT_EQ(copy->getComponent<lb::Image>()->color(), (lb::Color{0, 0, 0, 0}));
    }
}

TEST_F(LevelDataTest, CarriageReturnLineEndsGiveTheSameLevel) {
    std::string crlf;
    // Puts a carriage return before each line feed, which turns the whole file into CRLF without
    // adding a line end at its end.
    for (char ch : textLevel()) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    writeLevel(4, crlf);
    startLevel(4);
    app.stepFrames(1);
    EXPECT_TRUE(level().textItems());
    // All twelve were read and none is drawn yet, because the intro is still running.
    EXPECT_EQ(level().itemsNotDrawn(), 12u);
    EXPECT_EQ(app.find("panel")->findChild("item_2_12")->child(0)->getComponent<lb::Text>()->text(),
              "fish");
    for (const std::string& line : lb::Log::lines())
        EXPECT_EQ(line.find("coordinates line"), std::string::npos) << line;
}

}  // namespace
