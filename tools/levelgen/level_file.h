// The level resource file (coordinates.txt): reading with problem reports, and writing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

// One item line: the centre and size of the touch area in "pivot" coordinates (origin at the
// picture's centre, y up) and, in text mode, the term key of the item's name.
struct ItemArea {
    int x = 0, y = 0, w = 0, h = 0;
    std::string term;
    int line = 0;  // editor line (1-based) it was read from; 0 when made in code
};

struct LevelFile {
    std::string nameTerm;
    bool textMode = false;
    std::vector<ItemArea> items;
};

// Line 0 the name term, then one "x y w h[ term]" line per item, no final line feed.
std::string writeLevelFile(const LevelFile& level);

// Reads a level file with the game's own reader (::parseLevelFile), so that the pack reads
// here exactly as the game reads it; every line the game faults becomes a problem on that line.
// On top come the pack rules the game does not check: valid UTF-8, a name term without spaces,
// and the item count. Returns false when the game skipped an item line, so that the items no
// longer stand one for one for the file's item lines.
bool parseLevelFile(std::string_view text, const std::string& fileName, LevelFile& out,
                    Problems& problems, int expectedItems = 12);

}  // namespace levelgen
