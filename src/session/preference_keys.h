// Every key of the preferences store, in one place: these names are the game's whole persisted
// state, so a store written by one build must read the same in the next.
#pragma once

#include <string>

namespace keys {

inline constexpr const char* kEnableMusic = "enable_music";
inline constexpr const char* kEnableSounds = "enable_sounds";
inline constexpr const char* kLastLoadedLevel = "last_loaded_level";
inline constexpr const char* kCanvasScale = "canvasScale";
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kRatingShowed = "rating_showed";
inline constexpr const char* kMyAppsShowed = "myapps_showed2";
inline constexpr const char* kOldLevelsProcessed = "oldLevelsProcessed_2";

// "level_<n>_lock": 0 once level n has been reached.
inline std::string levelLock(int n) {
    return "level_" + std::to_string(n) + "_lock";
}
// "level_<n>_score": best time of level n in whole seconds, plus one. A level replaced on
// purpose after its release (its revision raised) keeps its times apart, under
// "level_<n>_r<revision>_score", so a time of the old picture never stands for the new one.
inline std::string levelScore(int n, int revision = 1) {
    return "level_" + std::to_string(n) + (revision > 1 ? "_r" + std::to_string(revision) : "") +
           "_score";
}
// "type_<group>_level_<j>_lock": progress of the earlier release, groups 1 to 3.
inline std::string legacyLevelLock(int group, int j) {
    return "type_" + std::to_string(group) + "_level_" + std::to_string(j) + "_lock";
}

}  // namespace keys
