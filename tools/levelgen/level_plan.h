// The recorded level plan (data/levels.txt): which theme, place, mode and seed every level
// number has, and the fingerprints of the level as it was released. Players keep their best
// time per level number, so a released level must never change: the plan only grows at its end,
// and a level whose generated files no longer match its fingerprints is refused unless its
// revision is raised on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

struct Content;
struct LevelSettings;

// One line of the plan:
//   <level> <theme id> <place emoji> <picture|text> <seed> <revision> <recipe>
//   <items>/<clutter>/<scenery>/<props> <plan hash> <picture hash>
// The four counts are how much of each of the theme's lists the level draws from (its length
// when the level was recorded). The hashes are 16 hex digits, or "-" for a level not released
// yet (the next recording fills them in).
struct RecordedLevel {
    int number = 0;
    std::string theme;
    std::string place;  // emoji without U+FE0F
    bool textMode = false;
    uint64_t seed = 0;
    int revision = 1;
    int recipe = 1;
    int lists[4] = {0, 0, 0, 0};
    std::string planHash = "-";
    std::string pictureHash = "-";
    int line = 0;  // in the file, for problems
};

// Reads the plan; levels must be numbered 1, 2, 3... in order. Problems name file and line.
std::vector<RecordedLevel> parseLevelPlan(std::string_view text, const std::string& fileName,
                                          Problems& problems);
// The file's text, with its explaining header.
std::string writeLevelPlan(const std::vector<RecordedLevel>& levels);

// Appends levels up to count. Each new level takes the theme used least so far (never the one
// of the level before; ties go by a seeded shuffle of the theme ids), that theme's next place
// in turn, text mode on every third level, and its number as seed. An empty plan starts from
// seedSequence instead when given (the assignment levels had before the plan was recorded).
void extendLevelPlan(const Content& content, std::vector<RecordedLevel>& levels, int count,
                     const std::vector<LevelSettings>* seedSequence = nullptr);

// The settings of the recorded levels: themes by id, places by emoji. An id or place the data
// no longer has is a problem on the plan's line (a released level cannot lose its theme).
std::vector<LevelSettings> settingsOfPlan(const Content& content,
                                          const std::vector<RecordedLevel>& levels,
                                          const std::string& fileName, Problems& problems);

// The settings of every level from <dataDir>/levels.txt.
std::vector<LevelSettings> loadLevelPlan(const Content& content, const std::string& dataDir,
                                         Problems& problems);

// 16 hex digits of a 64-bit value.
std::string hexHash(uint64_t value);

// The store key suffix of a level's revision: "" for the first, "_r<revision>" after, so a
// raised level's best time starts anew under "level_<n>_r<revision>_score".
std::string revisionSuffix(int revision);

}  // namespace levelgen
