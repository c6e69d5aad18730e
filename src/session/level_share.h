// A made level as one file to pass on (".lookabout": a zip of its manifest, level file, names
// and picture), and taking one in with every check the pack's levels pass.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "session/made_levels.h"

namespace made {

// The whole file at most (a 1920x1080 JPEG is well under 2 MB).
inline constexpr size_t kMaxShareBytes = 16u << 20;
inline constexpr const char* kShareExtension = ".lookabout";

// The kept level as the bytes of its file; none when it cannot be read.
std::optional<std::string> exportLevel(const std::string& id);
// Written to a temporary name beside `file` and renamed; false when it could not be.
bool exportLevelTo(const std::string& id, const std::filesystem::path& file);
// Where the native game puts a shared level: the "shared" folder beside the made levels,
// named after the level.
std::filesystem::path shareFileFor(const MadeLevel& level);

struct Imported {
    Fault fault;     // the message term of what was refused
    std::string id;  // the level as kept (a new id when its own was taken)
};
// Checks and keeps a shared level. Nothing of the file names a place to write: the parts are
// read by their fixed names and kept under a fresh folder of the store.
Imported importLevel(std::string_view bytes, const std::string& lang);
Imported importLevelFile(const std::filesystem::path& file, const std::string& lang);

}  // namespace made
