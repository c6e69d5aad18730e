// Fuzzes the level resource file reader and the touch-area checks that follow it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fairness.h"
#include "level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    levelgen::LevelFile level;
    levelgen::Problems problems;
    if (levelgen::parseLevelFile(text, "fuzz.txt", level, problems))
        levelgen::checkAreas(level, "fuzz.txt", problems);
    return 0;
}
