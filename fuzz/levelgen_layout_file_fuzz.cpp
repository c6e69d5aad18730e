// Fuzzes the layout file reader a pack check runs on every level: no crash on any bytes, a file
// it accepts reports no problem, and every piece it returns holds only what the file may say.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Pictures as the font would know them: anything that starts like a four-byte character.
    auto emojiIndex = [](const std::string& e) {
        return !e.empty() && static_cast<unsigned char>(e[0]) >= 0xF0 ? static_cast<int>(e.size())
                                                                      : -1;
    };
    std::string theme;
    std::vector<levelgen::Piece> pieces;
    levelgen::Problems problems;
    const bool ok = levelgen::parseLayout(text, "fuzz.txt", emojiIndex, theme, pieces, problems);
    if (ok != problems.empty()) std::abort();
    if (ok && theme.empty()) std::abort();
    for (const levelgen::Piece& p : pieces) {
        if (p.emoji < 1 || p.item < 0) std::abort();
        for (float v : {p.place.cx, p.place.cy, p.place.scale, p.place.angle, p.shade, p.opacity})
            if (!std::isfinite(v) || std::fabs(v) >= 1e6f) std::abort();
        if (static_cast<int>(p.shadow) < 0 || static_cast<int>(p.shadow) > 2) std::abort();
    }
    for (const auto& problem : problems)
        if (problem.line < 0 || problem.file != "fuzz.txt") std::abort();
    return 0;
}
