// The real binary: the headless driver over a pipe, and how the command line ends a run early.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Starts the built game as a separate process and judges it by its exit status, stdout and stderr
// alone. Each run goes through runGame, which pipes the given text to stdin, redirects both
// outputs to files in a temporary folder and reads them back before that folder goes. Every run
// has its own store, so nothing carries over from one to the next. The tests then match the
// answers as plain text, mostly by prefix or substring.
const std::string kBinary = std::string(LB_BINARY_DIR) + "/src/lookabout";

// A status of -1 means that no exit status could be had.
struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `args` through the shell with `input` on stdin, keeping stdout and stderr apart.
GameRun runGame(const std::string& args, const std::string& input) {
    const lb::test::TempFolder dir;
    const auto in = dir / "in.txt", out = dir / "out.txt", err = dir / "err.txt";
    // A store of the run's own, so runs never touch the player's and never share a file.
    const std::string command = "cat '" + in.string() + "' | " + kBinary + " " + args +
                                " --prefs '" + (dir / "prefs.sqlite").string() + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    // The unnamed stream is closed by the end of the statement, so cat finds the whole input.
    std::ofstream(in) << input;
    GameRun r;
    // A pipeline ends with the status of its last command, so this tells of the game and not of
    // cat. If a signal kills the game, the shell turns that into an ordinary exit status above
    // 128.
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        // For an empty file the insertion fails and leaves the stream empty, so the result is an
        // empty string.
        std::ostringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace

TEST(LookaboutBinary, PlaysAScriptFromAPipeAndAnswersEachLine) {
    // Five lines go in and four answers come out, since the comment line gets none. The unknown
    // command is answered with an error but does not end the run: the next line is still answered
    // and the status is 0.
    const GameRun r =
        runGame("--headless --script -", "scene\nframes 2\n# a comment\nwhat\nquit-requested\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string scene, frames, fault, quit, extra;
    std::getline(lines, scene);
    std::getline(lines, frames);
    std::getline(lines, fault);
    std::getline(lines, quit);
    EXPECT_EQ(scene.rfind("{\"scene\":", 0), 0u) << r.out;
    EXPECT_EQ(frames.rfind("{\"ok\":true,\"frame\":2,", 0), 0u) << r.out;
    EXPECT_EQ(fault, "{\"error\":\"unknown command 'what'\"}");
    EXPECT_EQ(quit, "{\"quitRequested\":false}");
    EXPECT_FALSE(std::getline(lines, extra)) << r.out;
}

TEST(LookaboutBinary, ExitStopsReadingAndLeavesStatusZero) {
    const GameRun r = runGame("--headless", "exit\nframes 1\n");
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so an answer to the frames line after exit would show. Without
    // --script the commands are read from stdin too.
    EXPECT_EQ(r.out, "{\"ok\":true}\n");
}

TEST(LookaboutBinary, BadCommandLinesExitWithTwoAndOneLine) {
    // Some of these fail while the options are parsed, such as --size 12; others are well formed
    // but name a language, scene, file, folder or level that is not there. All must end the same
    // way.
    for (const char* args : {"--bogus", "--size 12", "--seed x --headless", "--lang xx --headless",
                             "--headless --scene nowhere", "--script /no/such/file",
                             "--data /no/such/folder --headless", "--headless --level 316"}) {
        const GameRun r = runGame(args, "");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        // Must stop here when there is no text: size() - 1 would wrap round to npos, which is also
        // what find returns, and the next check would pass on an empty string.
        ASSERT_FALSE(r.err.empty()) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
}

TEST(LookaboutBinary, HelpAndVersionGoToStdout) {
    const GameRun help = runGame("--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // The README is not installed; the manual page is.
    EXPECT_NE(help.out.find("man lookabout"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("README"), std::string::npos) << help.out;
    const GameRun version = runGame("--version", "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("lookabout ", 0), 0u);
}

TEST(LookaboutBinary, LevelOptionOpensThatLevel) {
    const GameRun r = runGame("--headless --level 3 --seed 5", "scene\nframes 2\nprefs\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The closing newline in the pattern makes the scene the whole answer.
    EXPECT_NE(r.out.find("{\"scene\":\"level\"}\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"last_loaded_level\":3"), std::string::npos) << r.out;
}

TEST(LookaboutBinary, TheSameSeedPlaysTheSameRun) {
    // Which items are drawn and which track plays come from the seeded generators.
    const std::string script = "frames 240\nfind item\nsounds\n";
    const GameRun a = runGame("--headless --level 3 --seed 5", script);
    const GameRun b = runGame("--headless --level 3 --seed 5", script);
    EXPECT_EQ(a.status, 0) << a.err;
    // Guards the comparison below: two runs that both failed to find an item could also give equal
    // output.
    EXPECT_NE(a.out.find("item_"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST(LookaboutBinary, PinchWheelAndKeysZoomTheLevelCameraWhoseStateTellsZoomAndCentre) {
    // After the intro: '+' to 2x about the middle, the wheel out to 1x, a pinch to 2x about a
    // point right of the middle, so the view looks right of the picture's centre.
    const std::string script =
        "frames 240\nkey +\nframes 12\nstate level_camera\nwheel 960 540 -10\nframes 12\n"
        "state level_camera\npinch 1260 540 2 10\nstate level_camera\n";
    const GameRun r = runGame("--headless --level 1 --seed 5", script);
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> states;
    // Keeps only the camera's answers, in order; the frames, key, wheel and pinch lines are
    // answered as well and would shift the count.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{\"name\":\"level_camera\"", 0) == 0) states.push_back(line);
    ASSERT_EQ(states.size(), 3u) << r.out;
    // The number after `"key":` (and after as many more commas as `skip` says).
    auto number = [](const std::string& line, const std::string& key, int skip = 0) {
        // With its quotes in the pattern, zoom cannot match inside targetZoom.
        size_t at = line.find("\"" + key + "\":");
        // Far from every expected number, so a missing key fails the comparison.
        if (at == std::string::npos) return -1e9;
        // Three more than the key's length, for its two quotes and the colon. In
        // "viewCentre":[150,0] this lands on the bracket, the next step passes it, and a skip of 1
        // moves on to the 0. strtod then stops by itself at the comma or bracket.
        at += key.size() + 3;
        if (line[at] == '[') ++at;
        for (int i = 0; i < skip; ++i) at = line.find(',', at) + 1;
        return std::strtod(line.c_str() + at, nullptr);
    };
    // Rows are the three camera states; columns are zoom, target zoom and the view's centre in x
    // and y. The pinch is at 1260, 300 right of the middle at 960. At 2x the point under the
    // fingers keeps its place if the view's centre moves by 300 - 300 / 2 = 150.
    const double expected[3][4] = {{2, 2, 0, 0}, {1, 1, 0, 0}, {2, 2, 150, 0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(number(states[k], "zoom"), expected[k][0], 1e-4) << states[k];
        EXPECT_NEAR(number(states[k], "targetZoom"), expected[k][1], 1e-4) << states[k];
        EXPECT_NEAR(number(states[k], "viewCentre"), expected[k][2], 1e-3) << states[k];
        EXPECT_NEAR(number(states[k], "viewCentre", 1), expected[k][3], 1e-3) << states[k];
    }
}

TEST(LookaboutBinary, BenchPrintsOneLineOfFiguresAndNothingElse) {
    const GameRun r = runGame("--headless --bench start_menu --frames 3", "");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // The first line break is also the last character, so there is exactly one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.out.rfind("{\"program\":\"lookabout\",\"scene\":\"start_menu\",\"frames\":3,", 0),
              0u)
        << r.out;
    // Only the names are checked, because the figures differ with each machine and run.
    for (const char* field :
         {"first_frame_ms", "frame_cpu_median_ms", "frame_cpu_p99_ms", "peak_rss_kib"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field;
    EXPECT_EQ(runGame("--headless --bench nowhere --frames 3", "").status, 2);
}
