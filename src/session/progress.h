// What a win leaves in the store: the best time and the level reached, written so that two
// copies of the game over one store (two windows, two browser tabs) never undo each other.
#pragma once

#include <string>

namespace lb {
class Preferences;
}

namespace progress {

// Records a win after `elapsed` whole seconds: the level's best-time key (Level_Manager::scoreKey,
// "level_<N>_score" for a level of the pack) gets elapsed + 1
// (so a stored value is never 0, which reads as "never won") unless the store already holds a
// better time. Better is decided against the stored value inside the transaction that writes
// it (Preferences::keepLowerInt), not against what this copy read at its start, so whichever
// copy wins last, the better time stays. Answers the best time now stored, in the key's terms
// (seconds plus one), the other copy's included.
int recordWin(lb::Preferences& prefs, const std::string& scoreKey, int elapsed);

// Marks `level` as reached ("level_<level>_lock" = 0). Once reached, a level never reads as
// unreached again through another copy's write.
void markReached(lb::Preferences& prefs, int level);

}  // namespace progress
