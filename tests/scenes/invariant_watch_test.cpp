// The monkey's and the soak's referee must notice a broken rule, not only stay quiet.
#include "support/invariants.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/storage/preferences.h"
#include "session/level_manager.h"

namespace lb::test {
namespace {

TEST(InvariantWatch, BestTimeThatGrowsIsCaughtAResetIsNot) {
    lb::HeadlessApp app;
    lb::Preferences prefs;
    app.engine().setPreferences(&prefs);
    InvariantWatch watch(app.engine());
    Level_Manager::setIndex(3);

    prefs.setInt("level_3_score", 50);
    app.stepFrames(1);
    prefs.setInt("level_3_score", 43);  // a better time
    app.stepFrames(1);
    prefs.deleteAll();  // progress reset
    app.stepFrames(1);
    prefs.setInt("level_3_score", 90);
    app.stepFrames(1);
    EXPECT_EQ(watch.failure(), "");

    // Another level's time, seen by the once-a-second sweep.
    prefs.setInt("level_7_score", 20);
    app.stepFrames(60);
    prefs.setInt("level_7_score", 21);
    app.stepFrames(60);
    EXPECT_NE(watch.failure().find("level_7_score grew from 20 to 21"), std::string::npos)
        << watch.failure();
}

}  // namespace
}  // namespace lb::test
