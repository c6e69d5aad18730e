// Building the whole data folder: levels, localisation tables, UI art and sounds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content.h"
#include "output_file.h"
#include "planner.h"
#include "problems.h"

namespace levelgen {

// Figures of a level's composition, for the build's summary.
struct LevelFigures {
    int maxCopies = 0;             // most pieces of one decoy picture
    double minVisible = 100;       // least visible share of an item, percent
    int decoys = 0, pictures = 0;  // decoy pieces and distinct decoy pictures
    int props = 0;
    size_t bytes = 0;  // of the level's folder
};

// What a level's files come to, as data/levels.txt records it: the plan hash covers what is
// where (the level file and the layout), the picture hash the pixels of the picture and of the
// item pictures before they are encoded (so another encoder version does not count as a change).
struct LevelFingerprint {
    std::string plan, picture;
};

// All files of one level, after its fairness checks (problems are appended, files are made
// regardless so a failing level can still be looked at).
std::vector<OutputFile> generateLevel(const Content& content, const LevelSettings& settings,
                                      Problems& problems, std::vector<int>* targets = nullptr,
                                      LevelFigures* figures = nullptr,
                                      LevelFingerprint* fingerprint = nullptr);

// The fingerprint of a level's plan alone, without drawing it (cheap; the stable-pack test
// compares every level this way).
std::string planFingerprint(const Content& content, const LevelPlan& plan);

// text/levels.csv for the given levels: every level name and every item name.
OutputFile levelsTable(const Content& content, const std::vector<LevelSettings>& levels,
                       const std::vector<std::vector<int>>& targets);
// text/ui.csv from data/ui_strings.csv: checked, "{version}" filled in, written as RFC 4180.
bool uiTable(const std::string& sourceText, const std::string& version, OutputFile& out,
             Problems& problems);

struct BuildOptions {
    SourcePaths sources;
    std::string outDir;
    std::string version = "0.0.0";
    int jobs = 0;  // 0: one per core
    int firstLevel = 1;
    int lastLevel = kLevelCount;
    bool art = true;
    bool sounds = true;
    // Write data/levels.txt back: levels up to the game's count appended, "-" fingerprints
    // filled in. Levels in raise get their revision raised and their fingerprints replaced.
    bool record = false;
    std::vector<int> raise;
};

// Builds the pack into outDir from the recorded plan (data/levels.txt); a level whose files
// differ from its recorded fingerprints is a problem. Writes outDir/pack.stamp last, only when
// nothing failed.
// figures, when given, receives the figures of every level built, in level order.
bool buildPack(const BuildOptions& options, Problems& problems,
               std::vector<LevelFigures>* figures = nullptr);

bool writeOutput(const std::string& root, const OutputFile& file);

}  // namespace levelgen
