// Reading a level's coordinates file: its lines, its mode and the item lines that can be built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One item line that can be built: its number is its line number in the file.
struct LevelItemLine {
    int index = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::string term;  // text mode only, every "\r" removed
};

// A line that breaks the format, with the reason; the loader logs it and skips the line.
struct LevelFileFault {
    int line = 0;
    std::string reason;
};

struct LevelFile {
    // The whole text split at every line feed, empty pieces kept.
    std::vector<std::string> lines;
    // Decided by line 1 alone: more than four space-separated pieces, empty ones counted.
    bool isTextItems = false;
    std::vector<LevelItemLine> items;
    std::vector<LevelFileFault> faults;
};

// Splits at every occurrence of `separator`, keeping empty pieces ("a,,b" gives three).
std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator);

// A decimal integer with an optional sign, as an item line writes it; a carriage return after
// the digits is tolerated. False for anything else, an out-of-range value included.
bool parseLevelInt(std::string_view field, int& out);

// Never fails: whatever breaks the format becomes a fault and the rest is still read.
LevelFile parseLevelFile(std::string_view text);
