// Folders the system keeps for the game, as SDL finds them wherever it runs: the layers above
// ask here instead of naming SDL themselves.
#pragma once

#include <filesystem>

namespace lb {

// The user's data folder for the program `name` ($XDG_DATA_HOME/<name>/ on Linux), made when
// missing; empty (and logged) when there is none.
std::filesystem::path userDataFolder(const char* name);

// The folder the running program's file is in, as SDL finds it; empty when it cannot tell.
std::filesystem::path programFolder();

}  // namespace lb
