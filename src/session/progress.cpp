// The best-time and reached-level writes of a win, through the store's keep-the-lower rule.
#include "session/progress.h"

#include "platform/storage/preferences.h"
#include "session/preference_keys.h"

namespace progress {

int recordWin(lb::Preferences& prefs, const std::string& scoreKey, int elapsed) {
    return prefs.keepLowerInt(scoreKey, elapsed + 1);
}

void markReached(lb::Preferences& prefs, int level) {
    // 0 is reached, the default 1 is not: lower is further on.
    prefs.keepLowerInt(keys::levelLock(level), 0);
}

}  // namespace progress
