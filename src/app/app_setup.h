// Turning the command line into a running game: the data folder, the services, the backend,
// the scenes and the first scene.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/backend/sdl/sdl_app.h"

namespace lb {
class Engine;
class SceneManager;
}

namespace lookabout {

// The way from the installed binary's folder to the installed data, as this build installs
// them: ../share/lookabout/data by default, ../share/games/lookabout in the Debian package.
extern const char* const kDataFromBinary;

// Where the data folder may be, nearest first, for a binary in `exeDir`: beside it in the build
// tree (build/dev/src/lookabout -> build/dev/data), then where the install put it
// (P/bin/lookabout -> P/share/lookabout/data; P/games/lookabout -> P/share/games/lookabout).
std::vector<std::filesystem::path> dataDirCandidates(
    const std::filesystem::path& exeDir,
    const std::filesystem::path& dataFromBinary = kDataFromBinary);
// The first candidate that exists; the first one when none does.
std::filesystem::path defaultDataDir(
    const std::filesystem::path& exeDir,
    const std::filesystem::path& dataFromBinary = kDataFromBinary);
// The folder of the running binary.
std::filesystem::path executableDir();

// Registers every scene this build has.
void registerGameScenes(lb::SceneManager& scenes);
// The scene to open: --scene; else `level` with --level; else `start_menu`; else `level`
// (with --level); else `ui_demo`. Empty when none of them is registered.
std::string firstScene(const lb::SceneManager& scenes, const Options& options);

class GameServices;

// What the options ask for that the game does not have, as the message to show ("" when they
// are fine): an unknown language, a level past the last, a scene that is not registered.
std::string checkGameOptions(const Options& options);

// The start that every entry point shares, once its services and backend exist: the services
// joined to the engine, the options' seed and level applied and every scene registered.
// Returns the scene to open first (empty when none is registered).
std::string bootGame(lb::Engine& engine, GameServices& services, const Options& options);

// The window the options ask for (its size, fullscreen); where it is remembered is the caller's.
lb::SdlApp::Options windowOptions(const Options& options);

// Runs the game (a window, or the headless driver) and returns the exit status: 2 for
// options that turn out bad once the data is known, 1 when the game cannot start.
int runGame(const Options& options);

}  // namespace lookabout
