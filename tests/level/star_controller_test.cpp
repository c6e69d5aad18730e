// The stars' timeline: animations 0.6 s apart by sibling index, each followed a second later by
// a shake of the panel.
#include "level/star_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "level/camera_shake.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/animation.h"
#include "platform/ui/animation_clip.h"

namespace {

// Loading the scene builds one panel with a CameraShake and eight inactive children, each with a
// clip and a StarController. A test picks its stars by activating children before the next step,
// so the chosen ones all start in the same frame.
class StarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        lb::Log::setEcho(false);
        // The builder runs inside loadSceneNow, so panel and shake are null until that call at the
        // end of SetUp.
        engine.scenes().registerScene("stars", [this](lb::Scene&) {
            panel = lb::createObject("background_win");
            shake = panel->addComponent<CameraShake>();
            auto clip = std::make_shared<lb::AnimationClip>("appear", 0.5f);
            for (int i = 0; i < 8; ++i) {
                lb::GameObject* child = lb::createObject("child_" + std::to_string(i), panel);
                child->addComponent<lb::Animation>()->setClip(clip);
                child->addComponent<StarController>();
                child->setActive(false);
            }
        });
        engine.scenes().loadSceneNow("stars");
    }
    void step() { engine.frame(1.0f / 60.0f); }
    lb::Animation* anim(int child) const {
        return panel->child(child)->getComponent<lb::Animation>();
    }

    lb::Engine engine;
    lb::GameObject* panel = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(StarControllerTest, ThreeStarsPlayAtZeroPointSixAndOnePointTwoAndShakeASecondLater) {
    for (int c = 5; c <= 7; ++c) panel->child(c)->setActive(true);
    step();  // the stars start in this frame
    // Taken after the starting frame, so the first step of the loop below reads as 1/60 s, not 0.
    const double t0 = lb::Time::time();
    std::map<int, double> playedAt;
    std::vector<double> shakesAt;
    float lastDuration = 0.0f;
    // 200 frames are about 3.3 s, which leaves room after the last expected shake at 2.2 s.
    for (int frame = 0; frame < 200; ++frame) {
        step();
        const double t = lb::Time::time() - t0;
        for (int c = 5; c <= 7; ++c)
            if (!playedAt.count(c) && anim(c)->isPlaying()) playedAt[c] = t;
        // A shake sets the time to 0.2 fresh; the panel's own step then runs it down.
        if (shake->shakeDuration > lastDuration + 0.1f) shakesAt.push_back(t);
        // Compared with every frame, not just the last shake: a running-down value is below it,
        // while a new shake jumps from about 0 to nearly 0.2 and passes the 0.1 margin.
        lastDuration = shake->shakeDuration;
    }
    const double frame = 1.0 / 60.0;
    // A wait of 0 s still waits for the next frame.
    EXPECT_NEAR(playedAt[5], frame, 1e-6);
    EXPECT_NEAR(playedAt[6], 0.6, frame + 1e-6);
    EXPECT_NEAR(playedAt[7], 1.2, frame + 1e-6);
    ASSERT_EQ(shakesAt.size(), 3u);
    // Two frames of slack, because the wait before the animation and the wait before the shake can
    // each end up to a frame late.
    EXPECT_NEAR(shakesAt[0], 1.0, 2 * frame + 1e-6);
    EXPECT_NEAR(shakesAt[1], 1.6, 2 * frame + 1e-6);
    EXPECT_NEAR(shakesAt[2], 2.2, 2 * frame + 1e-6);
    EXPECT_NEAR(shakesAt[1] - shakesAt[0], 0.6, 2 * frame);
    EXPECT_NEAR(shakesAt[2] - shakesAt[1], 0.6, 2 * frame);
}

TEST_F(StarControllerTest, DelayFollowsTheSiblingIndex) {
    // The listed values fit max(0, index - 5) * 0.6: child 4 gives 0, child 6 gives 0.6 and child
    // 7 gives 1.2.
    const std::map<int, float> expected{{0, 0.0f}, {2, 0.0f}, {4, 0.0f},
                                        {5, 0.0f}, {6, 0.6f}, {7, 1.2f}};
    for (const auto& [child, delay] : expected) panel->child(child)->setActive(true);
    step();
    for (const auto& [child, delay] : expected)
        EXPECT_FLOAT_EQ(panel->child(child)->getComponent<StarController>()->startDelay(), delay)
            << "child " << child;
}

TEST_F(StarControllerTest, OneStarPlaysAtOnceAndShakesOnce) {
    panel->child(5)->setActive(true);
    step();
    step();
    EXPECT_TRUE(anim(5)->isPlaying());
    EXPECT_FALSE(anim(6)->isPlaying());
    int shakes = 0;
    float last = 0.0f;
    // 180 frames are 3 s, long enough to catch the shakes at 1.6 s and 2.2 s if another star
    // played too.
    for (int frame = 0; frame < 180; ++frame) {
        step();
        if (shake->shakeDuration > last + 0.1f) ++shakes;
        last = shake->shakeDuration;
    }
    EXPECT_EQ(shakes, 1);
}

}  // namespace
