// The command line: every option, the defaults, and the faults that end with status 2.
#include "app/command_line.h"

#include <gtest/gtest.h>

using lookabout::CommandLine;
using lookabout::parseCommandLine;

namespace {
// Hands argument lists, without a program name, to the parser and checks the CommandLine that
// comes back: its action, exit code, message and options. Accepted lines are checked option by
// option, refused ones through tables that pair the arguments with a piece of the expected
// message. The helper takes a vector so that a test can write its arguments as a brace list. That
// vector is gone once the call is over, while the literals its views point to live on.
CommandLine parse(std::vector<std::string_view> args) {
    return parseCommandLine(args);
}
}  // namespace

TEST(CommandLine, NoArgumentsRunsAWindowWithDefaults) {
    const CommandLine c = parse({});
    EXPECT_EQ(c.action, CommandLine::Action::Run);
    EXPECT_EQ(c.exitCode(), 0);
    EXPECT_FALSE(c.options.headless);
    EXPECT_TRUE(c.options.dataDir.empty());
    // A width of 0 stands for no size asked for. It cannot be mistaken for a given size, since the
    // parser refuses 0x720.
    EXPECT_EQ(c.options.width, 0);
    EXPECT_FALSE(c.options.seed);
    EXPECT_FALSE(c.options.level);
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    // Options with a value take it either from the next argument or after an equals sign, and the
    // list mixes both forms. The seed is the largest 32-bit unsigned number; one more, 4294967296,
    // is among the faults below.
    const CommandLine c = parse({"--headless", "--script", "play.txt", "--data=/d", "--prefs",
                                 "/p.db", "--size", "1280x720", "--fullscreen", "--lang=ja",
                                 "--seed", "4294967295", "--level=315", "--scene", "select_level"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.message;
    const auto& o = c.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.prefsPath, "/p.db");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.lang, "ja");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.level, 315);
    EXPECT_EQ(o.scene, "select_level");
}

TEST(CommandLine, AScriptAsksForTheHeadlessDriver) {
    // A lone dash is accepted as the script's value although it starts like an option, while -x on
    // its own is an unknown option. Headless is switched on here without its own flag.
    const CommandLine c = parse({"--script", "-"});
    EXPECT_TRUE(c.options.headless);
    EXPECT_EQ(c.options.script, "-");
}

TEST(CommandLine, HelpListsEveryOptionAndVersionNamesTheGame) {
    // Help wins over the unknown option that follows it, which would end in Fail if it stood
    // alone.
    const CommandLine help = parse({"--level", "3", "--help", "--bogus"});
    EXPECT_EQ(help.action, CommandLine::Action::Help);
    EXPECT_EQ(help.exitCode(), 0);
    for (const char* name : {"--help", "--version", "--headless", "--script", "--data", "--prefs",
                             "--size", "--fullscreen", "--lang", "--seed", "--level", "--scene"})
        EXPECT_NE(help.message.find(name), std::string::npos) << name;

    const CommandLine version = parse({"--version"});
    EXPECT_EQ(version.action, CommandLine::Action::Version);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(version.message.rfind("lookabout ", 0), 0u);
}

TEST(CommandLine, FaultsExitWithTwoAndOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        const char* mentions;
    };
    // A missing value and an empty one are different faults. With --size as the last argument
    // there is nothing to take, so it needs a value; --lang= does supply one, the empty string,
    // and that is a bad value. Numbers must be read to their end, so 12abc and 1280x720x2 fail
    // instead of stopping at the part that parses.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "1280"}, "bad value '1280' for --size"},
        {{"--size", "0x720"}, "bad value"},
        {{"--size", "1280x-720"}, "bad value"},
        {{"--size", "1280x720x2"}, "bad value"},
        {{"--size", "99999x720"}, "bad value"},
        {{"--size=x"}, "bad value"},
        {{"--seed", "-1"}, "bad value '-1' for --seed"},
        {{"--seed", "4294967296"}, "bad value"},
        {{"--seed", "12abc"}, "bad value"},
        {{"--level", "0"}, "bad value '0' for --level"},
        {{"--level", "three"}, "bad value"},
        {{"--level", ""}, "bad value"},
        {{"--script="}, "bad value"},
        {{"--data", ""}, "bad value"},
        {{"--lang="}, "bad value"},
        {{"--scene", ""}, "bad value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--lang"}, "--lang needs a value"},
    };
    for (const auto& c : cases) {
        const CommandLine r = parse(c.args);
        EXPECT_EQ(r.action, CommandLine::Action::Fail) << c.mentions;
        EXPECT_EQ(r.exitCode(), 2);
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
        // The message holds no line break, so whoever prints it decides how the line ends.
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
}

TEST(CommandLine, BenchMeasuresTheSceneItNames) {
    // The name given to --bench fills both bench and scene, so no separate --scene is needed. A
    // level may still be chosen beside it.
    const CommandLine c = parse({"--headless", "--bench", "level", "--level", "7", "--frames=90"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.message;
    EXPECT_EQ(c.options.bench, "level");
    EXPECT_EQ(c.options.scene, "level");
    EXPECT_EQ(c.options.frames, 90);
    // Without --frames a measured run lasts 600 frames.
    EXPECT_EQ(parse({"--bench", "start_menu"}).options.frames, 600);
    const CommandLine zoomed = parse({"--bench", "level", "--zoom", "2.5", "--gesture=pinch"});
    ASSERT_EQ(zoomed.action, CommandLine::Action::Run) << zoomed.message;
    EXPECT_FLOAT_EQ(zoomed.options.zoom, 2.5f);
    EXPECT_EQ(zoomed.options.gesture, "pinch");
    // Panning needs a zoomed picture: without a zoom, or at 1x, it pans at 2x.
    EXPECT_FLOAT_EQ(parse({"--bench", "level", "--gesture", "pan"}).options.zoom, 2.0f);
    // Unlike a pan, a pinch may start from the unzoomed picture, so its default stays at 1.
    EXPECT_FLOAT_EQ(parse({"--bench", "level", "--gesture", "pinch"}).options.zoom, 1.0f);
    const CommandLine scrolled = parse({"--bench", "select_level", "--gesture", "scroll"});
    ASSERT_EQ(scrolled.action, CommandLine::Action::Run) << scrolled.message;
    EXPECT_EQ(scrolled.options.gesture, "scroll");
    EXPECT_LE(scrolled.options.zoom, 0.0f) << "a list has no zoom";

    struct Bad {
        std::vector<std::string_view> args;
        const char* says;
    };
    // Some rows hold values that are bad in themselves, others hold good values in the wrong
    // company. Ten frames are fine but mean nothing without --bench, and scroll is a known gesture
    // that goes with select_level, not with level. The message therefore names the option that is
    // missing or mismatched and not a bad value.
    const Bad bad[] = {
        {{"--frames", "10"}, "--frames is for --bench"},
        {{"--bench", "level", "--frames", "0"}, "bad value '0' for --frames"},
        {{"--bench", "level", "--frames", "ten"}, "bad value 'ten' for --frames"},
        {{"--bench", "level", "--frames", "1000001"}, "bad value '1000001' for --frames"},
        {{"--bench", "level", "--script", "-"}, "--bench runs no script"},
        {{"--bench="}, "bad value '' for --bench"},
        {{"--bench", "level", "--zoom", "5"}, "bad value '5' for --zoom"},
        {{"--bench", "level", "--zoom", "0.5"}, "bad value '0.5' for --zoom"},
        {{"--bench", "level", "--zoom", "2x"}, "bad value '2x' for --zoom"},
        {{"--bench", "level", "--zoom="}, "bad value '' for --zoom"},
        {{"--bench", "level", "--gesture", "swipe"}, "bad value 'swipe' for --gesture"},
        {{"--zoom", "2"}, "--zoom and --gesture are for --bench level"},
        {{"--bench", "start_menu", "--gesture", "pan"},
         "--zoom and --gesture are for --bench level"},
        {{"--bench", "level", "--gesture", "scroll"},
         "--gesture scroll is for --bench select_level"},
    };
    // The same contract as for the other faults: action Fail and status 2, with the message shown
    // when the expected words are not in it.
    for (const Bad& b : bad) {
        const CommandLine f = parse(b.args);
        EXPECT_EQ(f.action, CommandLine::Action::Fail) << b.says;
        EXPECT_EQ(f.exitCode(), 2);
        EXPECT_NE(f.message.find(b.says), std::string::npos) << f.message;
    }
}
