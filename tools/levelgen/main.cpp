// levelgen: builds the game's data folder, or validates a level pack folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content.h"
#include "pack_builder.h"
#include "util.h"
#include "validate.h"

#ifndef LEVELGEN_DATA_DIR
// Reads a command, a folder and options from the command line, then builds a pack into that folder
// or validates the one in it. main gathers the options into BuildOptions and a few locals before
// it looks at which command to run, so options of one command are accepted and unused with the
// other. Both commands collect their problems in one list, which report prints to stderr, while
// the summary goes to stdout. The exit code is 0 for success, 1 for problems or a failed build and
// 2 for wrong usage. The data folder set here is the default that --data replaces.
#define LEVELGEN_DATA_DIR "data"
#endif

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: levelgen build OUT_DIR [--data DIR] [--jobs N] [--levels FIRST-LAST]\n"
                 "                      [--version V] [--no-art] [--no-sounds] [--record] [--raise LEVEL]\n"
                 "       levelgen validate PACK_DIR [--data DIR] [--levels COUNT]\n");
    return 2;
}

// Prints the problems and turns them into the exit code, so an empty list means success.
int report(const levelgen::Problems& problems) {
    for (const levelgen::Problem& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    return problems.empty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::string dir = argv[2];
    std::string dataDir = LEVELGEN_DATA_DIR;
    levelgen::BuildOptions build;
    int validateCount = 315;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value matches only when another argument follows. A trailing
        // "--jobs" therefore falls through to the last branch and shows the usage.
        const bool more = i + 1 < argc;
        if (arg == "--data" && more) {
            dataDir = argv[++i];
        } else if (arg == "--jobs" && more) {
            build.jobs = std::atoi(argv[++i]);
        } else if (arg == "--version" && more) {
            build.version = argv[++i];
        } else if (arg == "--levels" && more) {
            const std::string range = argv[++i];
            const size_t dash = range.find('-');
            // For validate the value is a count of levels. For build, "40" means level 40 alone
            // and "10-20" means both ends of the range.
            if (command == "validate" || dash == std::string::npos) {
                if (!levelgen::parseInt(range, validateCount)) return usage();
                build.firstLevel = build.lastLevel = validateCount;
            } else if (!levelgen::parseInt(range.substr(0, dash), build.firstLevel) ||
                       !levelgen::parseInt(range.substr(dash + 1), build.lastLevel)) {
                return usage();
            }
        } else if (arg == "--no-art") {
            build.art = false;
        } else if (arg == "--no-sounds") {
            build.sounds = false;
        } else if (arg == "--record") {
            build.record = true;
        } else if (arg == "--raise" && more) {
            int level = 0;
            if (!levelgen::parseInt(argv[++i], level)) return usage();
            // The option can be given several times, and each use adds one level.
            build.raise.push_back(level);
        } else {
            return usage();
        }
    }
    levelgen::Problems problems;
    if (command == "build") {
        // The steady clock does not jump when the system time is set, so the difference is a true
        // duration.
        const auto start = std::chrono::steady_clock::now();
        build.sources = levelgen::defaultSources(dataDir);
        build.outDir = dir;
        std::vector<levelgen::LevelFigures> figures;
        const bool ok = levelgen::buildPack(build, problems, &figures);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("levelgen: levels %d-%d into %s in %.1f s%s\n", build.firstLevel,
                    build.lastLevel, dir.c_str(), seconds, ok ? "" : ", FAILED");
        // The averages divide by the number of figures, and the minimums start at values that mean
        // nothing until a level has been seen.
        if (!figures.empty()) {
            // What the composition came to, so a change of the recipe shows in the build log.
            int maxCopies = 0, fewestPictures = 1 << 30, decoys = 0, props = 0;
            // A percentage, so it starts at the top and the least visible item of the levels pulls
            // it down.
            double minVisible = 100;
            size_t bytes = 0, largest = 0;
            for (const levelgen::LevelFigures& f : figures) {
                bytes += f.bytes;
                largest = std::max(largest, f.bytes);
                maxCopies = std::max(maxCopies, f.maxCopies);
                fewestPictures = std::min(fewestPictures, f.pictures);
                minVisible = std::min(minVisible, f.minVisible);
                decoys += f.decoys;
                props += f.props;
            }
            std::printf("levelgen: at most %d copies of a decoy picture, at least %d decoy "
                        "pictures a level, %.1f decoys and %.1f props a level on average, every "
                        "item at least %.1f%% visible\n",
                        maxCopies, fewestPictures, double(decoys) / double(figures.size()),
                        double(props) / double(figures.size()), minVisible);
            // What a player downloads for a level in the browser.
            std::printf("levelgen: a level's folder is %.0f KB on average, %.0f KB at most\n",
                        double(bytes) / double(figures.size()) / 1024.0, double(largest) / 1024.0);
        }
        // report stands first so that the problems are printed even when the build failed; a
        // failed build without any problem still exits with 1.
        return report(problems) || !ok ? 1 : 0;
    }
    if (command == "validate") {
        levelgen::ValidateOptions options;
        options.packDir = dir;
        options.dataDir = dataDir;
        // Taken from the same defaults as the build, so both commands use the same folder under
        // dataDir settings.
        options.cldrDir = levelgen::defaultSources(dataDir).cldrDir;
        options.levels = validateCount;
        levelgen::validatePack(options, problems);
        if (problems.empty())
            std::printf("levelgen: %s is a valid pack of %d levels\n", dir.c_str(), validateCount);
        return report(problems);
    }
    // An unknown command is noticed only here, after its options were read.
    return usage();
}
