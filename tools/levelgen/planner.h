// Level layout: which theme and place a level gets, which items it asks for, and where every
// item and decoy lies in the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "content.h"
#include "image.h"
#include "level_file.h"

namespace levelgen {

inline constexpr int kLevelCount = 315;
inline constexpr int kItemsPerLevel = 12;

struct LevelSettings {
    int number = 1;
    int theme = 0;
    int place = 0;  // index into Content::places
    bool textMode = false;
};

// Theme, place and mode of levels 1..count: themes cycle in a shuffled order without the same
// theme twice in a row; every third level is in text mode.
std::vector<LevelSettings> planSequence(const Content& content, int count);

// One picture drawn into the level: an item to find (item 1..12) or a decoy (item 0).
struct Piece {
    int emoji = 0;
    Placement place;
    int item = 0;
    float opacity = 1.0f;
    bool shadow = true;
};

struct LevelPlan {
    LevelSettings settings;
    std::vector<int> targets;   // emoji of items 1..12
    std::vector<Piece> pieces;  // in drawing order
    LevelFile file;
};

// Difficulty knobs as they grow with the level number; levels 1..10 are easy.
struct Difficulty {
    float targetSize;   // longer side of an item's picture, pixels
    float targetAngle;  // items lean up to this many degrees
    int decoys;         // clutter pieces
    float overShare;    // share of the clutter drawn above the items
    float maxCover;     // the planner keeps each item at least 1 - maxCover visible
};
Difficulty difficultyOf(int level);

// The touch area of a placed picture: its box with a margin, in pivot coordinates.
ItemArea touchArea(const Sprite& sprite, const Placement& p);

LevelPlan planLevel(const Content& content, const LevelSettings& settings);

}  // namespace levelgen
