// Fuzzes the theme file parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "themes.h"

// Parses the bytes as a theme file and ignores whatever problems are reported, so only a crash
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    levelgen::Problems problems;
    levelgen::parseThemes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt",
                          problems);
    return 0;
}
