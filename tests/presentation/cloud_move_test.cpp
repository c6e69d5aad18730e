// A cloud circling its parent: the quarter round in 18 seconds, long frames, a moving parent.
#include "presentation/cloud_move.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {

// The cloud starts 3 units to the right of its anchor, at angle 0, so after t seconds at 5 degrees
// per second it should stand at the anchor plus (3 cos 5t, 3 sin 5t). The tests drive the bare
// engine and choose each frame's length themselves.
class CloudMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().registerScene("s", [](Scene&) {
            GameObject* anchor = createObject("anchor");
            anchor->transform().setPosition({10, 5, 0});
            GameObject* cloud = createObject("cloud", anchor);
            cloud->transform().setPosition({13, 5, 0});  // right of the anchor
            cloud->addComponent<CloudMove>();
        });
        engine.scenes().loadSceneNow("s");
        cloud = &find("cloud")->transform();
        anchor = &find("anchor")->transform();
    }
    Engine engine;
    Transform* cloud = nullptr;
    Transform* anchor = nullptr;
};

}  // namespace

TEST_F(CloudMoveTest, AQuarterRoundTakesEighteenSeconds) {
    // 1080 small turns of 1/12 degree add up rounding errors, so the tolerances are wider than in
    // the tests that turn in a single frame.
    for (int i = 0; i < 18 * 60; ++i) engine.frame(1.0f / 60.0f);
    const Vec3 p = cloud->position();
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.y, 8.0f, 1e-3f) << "above the anchor: counter-clockwise on screen";
    EXPECT_NEAR(cloud->rotation(), 90.0f, 1e-2f) << "the cloud turns with its path";
}

TEST_F(CloudMoveTest, ALongFrameTurnsByTheWholeDelta) {
    engine.frame(6.0f);  // 30 degrees at once
    const Vec3 p = cloud->position();
    EXPECT_NEAR(p.x, 10.0f + 3.0f * std::cos(30.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(p.y, 5.0f + 3.0f * std::sin(30.0f * 3.14159265f / 180.0f), 1e-4f);
    // The same 6 second frame that gave 30 degrees must now add nothing, which shows that the turn
    // is scaled by game time.
    engine.setGameTimeStopped(true);
    engine.frame(6.0f);
    EXPECT_NEAR(cloud->position().y, p.y, 1e-6f) << "no game time, no turn";
}

TEST_F(CloudMoveTest, TheCloudFollowsAMovingAnchor) {
    // The anchor moves before the frame. The quarter turn must then end 3 units above its new
    // place, at (-20, 3), with the radius unchanged.
    anchor->setPosition({-20, 0, 0});
    engine.frame(18.0f);
    const Vec3 p = cloud->position();
    EXPECT_NEAR(p.x, -20.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
}
