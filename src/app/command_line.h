// The game's command line: the options a player, a developer or a script runner can give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lookabout {

struct Options {
    bool headless = false;
    std::string script;     // headless commands from this file; "-" (or empty) is stdin
    std::string dataDir;    // empty: the data folder beside the binary
    std::string prefsPath;  // empty: the user's data folder
    int width = 0;          // 0: the backend's own choice
    int height = 0;
    bool fullscreen = false;
    std::string lang;  // empty: the stored choice, else the device language
    std::optional<uint32_t> seed;
    std::optional<int> level;  // developer: open this level directly
    std::string scene;         // developer: start on this scene
    std::string makeLevel;     // open the maker on this photo
    std::string bench;         // measure this scene instead of playing: one JSON line of figures
    int frames = 600;          // frames measured with --bench
    // With --bench level: frames are measured once the level plays, its picture zoomed this
    // far (1 to 4), while fingers make this gesture ("pinch", "pan"; empty: none).
    float zoom = 0.0f;  // 0: not given, the run measures from the level's start
    std::string gesture;
};

struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    Action action = Action::Run;
    Options options;
    // Help or version text for stdout, or the one-line complaint for stderr.
    std::string message;
    // What the process exits with when it does not run the game.
    int exitCode() const { return action == Action::Fail ? 2 : 0; }
};

// Reads the arguments after the program name. Options take their value as the next argument
// or after '=' (--size=1280x720). The first fault wins and is described in one line.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);
CommandLine parseCommandLine(int argc, const char* const* argv);

// The --help text: every option with a line on what it does.
std::string usageText();
std::string versionText();

// "WxH" with both sides in 1..16384.
std::optional<std::pair<int, int>> parseSize(std::string_view text);

}  // namespace lookabout
