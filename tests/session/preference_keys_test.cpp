// The stored keys are the game's whole persisted state: their exact spelling is a file format.
#include "session/preference_keys.h"

#include <gtest/gtest.h>

// Compares every key constant and key builder listed here with its literal spelling, because a
// changed spelling would leave values already stored under the old key unread.
TEST(PreferenceKeys, NamesAreExactlyTheStoredOnes) {
    // Revision 1 must give the same key as no revision, "level_7_score", so existing times are
    // still found; revision 2 puts "_r2" before the ending.
    const std::pair<std::string, const char*> cases[] = {
        {keys::kEnableMusic, "enable_music"},
        {keys::kEnableSounds, "enable_sounds"},
        {keys::kLastLoadedLevel, "last_loaded_level"},
        {keys::kCanvasScale, "canvasScale"},
        {keys::kLanguage, "language"},
        {keys::kRatingShowed, "rating_showed"},
        {keys::kMyAppsShowed, "myapps_showed2"},
        {keys::kOldLevelsProcessed, "oldLevelsProcessed_2"},
        {keys::levelLock(1), "level_1_lock"},
        {keys::levelLock(316), "level_316_lock"},
        {keys::levelScore(7), "level_7_score"},
        {keys::levelScore(7, 1), "level_7_score"},
        {keys::levelScore(42, 2), "level_42_r2_score"},
        {keys::legacyLevelLock(1, 30), "type_1_level_30_lock"},
        {keys::legacyLevelLock(3, 24), "type_3_level_24_lock"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}
