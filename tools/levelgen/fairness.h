// The fairness checks every level must pass, on a plan (generation) or on files (validate).
#pragma once

#include <string>
#include <vector>

#include "catalog.h"
#include "content.h"
#include "level_file.h"
#include "planner.h"
#include "problems.h"
#include "render.h"

namespace levelgen {

// An item must keep at least this share of its pixels visible (nothing drawn over them).
inline constexpr int kMinVisiblePercent = 80;

// Touch areas: at least 35 units a side, inside the picture and a finger's width away from
// its edge, never under the level screen's UI, and apart from each other.
void checkAreas(const LevelFile& level, const std::string& file, Problems& problems);

// Item names (one Names per item) must differ within the level in every language.
void checkItemNames(const LevelFile& level, const std::vector<const Names*>& names,
                    const std::string& file, Problems& problems);

// No decoy is an item's picture, shares its name in any language or is its look-alike; no two
// items look alike either.
void checkDecoys(const Content& content, const LevelPlan& plan, const std::string& file,
                 Problems& problems);

// Every item at least 80 % visible in the rendered picture.
void checkVisibility(const LevelPlan& plan, const RenderedLevel& rendered, const std::string& file,
                     Problems& problems);

// Every item where its pose allows: in a region of its theme that fits it, standing ones on
// their surface and upright within kStandTilt. Items, decoys and scenery at their size class's
// size for the depth they rest at, and nothing large or huge on a shelf.
void checkPlacements(const Content& content, const LevelPlan& plan, const std::string& file,
                     Problems& problems);

// No picture besides the items more than kMaxCopies times in one level.
void checkCopies(const Content& content, const LevelPlan& plan, const std::string& file,
                 Problems& problems);

// Variety: at least a third as many distinct decoy pictures as the difficulty asks decoys for,
// so the copy limit never makes a level poorer than its difficulty.
void checkVariety(const LevelPlan& plan, const std::string& file, Problems& problems);

// Whole-pack rules: no two consecutive levels with the same name in any language, no two
// text-mode levels in a row.
struct SequenceEntry {
    std::string file;
    Names name;
    bool textMode = false;
};
void checkSequence(const std::vector<SequenceEntry>& levels, Problems& problems);

// All plan checks together (the generator runs these for every level).
void checkPlan(const Content& content, const LevelPlan& plan, const RenderedLevel& rendered,
               const std::string& file, Problems& problems);

}  // namespace levelgen
