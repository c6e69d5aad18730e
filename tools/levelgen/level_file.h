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

// Reads a level file the way the game does (carriage returns tolerated) and reports every
// rule it breaks: item count, empty lines, a final line feed, non-integer fields, missing
// terms in text mode. Returns false when the items could not be read at all.
bool parseLevelFile(std::string_view text, const std::string& fileName, LevelFile& out,
                    Problems& problems, int expectedItems = 12);

}  // namespace levelgen
