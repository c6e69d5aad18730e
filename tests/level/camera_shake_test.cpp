// The win panel's shake: jitter within the amount while the time runs, exact rest afterwards.
#include "level/camera_shake.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        lb::Log::setEcho(false);
        engine.scenes().registerScene("shake", [this](lb::Scene&) {
            panel = lb::createObject("panel");
            panel->transform().setLocalPosition({10.0f, -4.0f, 0.0f});
            shake = panel->addComponent<CameraShake>();
            // Left inactive so that a test can first move the panel or set a target: enabling is
            // when the component fills in its target and takes the rest position.
            panel->setActive(false);
        });
        engine.scenes().loadSceneNow("shake");
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    lb::Engine engine;
    lb::GameObject* panel = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, ShakesWithinTheAmountThenStandsExactlyAtRest) {
    const lb::Vec3 rest{10.0f, -4.0f, 0.0f};
    panel->setActive(true);
    EXPECT_EQ(shake->camTransform.get(), panel);  // left empty: its own object
    EXPECT_EQ(shake->restPosition(), rest);
    step();
    shake->shakeDuration = 0.2f;
    int shaken = 0;
    bool movedInZ = false;
    // The cap of 20 frames ends the loop even if the duration never ran out.
    for (int i = 0; i < 20 && shake->shakeDuration > 0.0f; ++i) {
        step();
        const lb::Vec3 offset = panel->transform().localPosition() - rest;
        EXPECT_LE(offset.length(), 0.7f + 1e-5f);
        movedInZ = movedInZ || offset.z != 0.0f;
        ++shaken;
    }
    // 0.2 s at 1/60 s a frame of game time; rounding decides the last frame.
    EXPECT_GE(shaken, 12);
    // 0.2 s is 12 frames of 1/60 s. If the repeated subtraction leaves a tiny remainder after the
    // twelfth, a thirteenth frame still shakes.
    EXPECT_LE(shaken, 13);
    EXPECT_TRUE(movedInZ);
    // The last shaken frame may leave an offset behind; the frame after it puts the panel back and
    // sets the duration to exactly zero.
    step();
    EXPECT_EQ(panel->transform().localPosition(), rest);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
}

TEST_F(CameraShakeTest, RestIsWhereThePanelStoodWhenEnabledAndIsEnforced) {
    panel->transform().setLocalPosition({3.0f, 3.0f, 0.0f});
    panel->setActive(true);
    step();
    // No shake is running here, yet the next frame undoes the move: while enabled, the component
    // owns the position of its target.
    panel->transform().setLocalPosition({50.0f, 50.0f, 0.0f});
    step();
    EXPECT_EQ(panel->transform().localPosition(), (lb::Vec3{3.0f, 3.0f, 0.0f}));
}

TEST_F(CameraShakeTest, ANewShakeReplacesTheRemainingTime) {
    panel->setActive(true);
    shake->shakeDuration = 0.2f;
    step(6);
    // Six frames use up 0.1 s, so about 0.1 s is left when the new value is set. Replacing leaves
    // 0.1 s after six more frames, while adding would leave 0.2 s.
    shake->shakeDuration = 0.2f;
    step(6);
    EXPECT_GT(shake->shakeDuration, 0.0f);
    EXPECT_LT(shake->shakeDuration, 0.11f);
}

TEST_F(CameraShakeTest, ASetTargetIsShakenInsteadOfTheOwnObject) {
    lb::GameObject* other = lb::createObject("other");
    // Set before the panel is activated, since enabling fills an empty target with the component's
    // own object.
    shake->camTransform = lb::Ref<lb::GameObject>(other);
    panel->setActive(true);
    shake->shakeAmount = 5.0f;
    shake->shakeDuration = 1.0f;
    step(3);
    EXPECT_EQ(panel->transform().localPosition(), (lb::Vec3{10.0f, -4.0f, 0.0f}));
    EXPECT_GT(other->transform().localPosition().length(), 0.0f);
    EXPECT_LE(other->transform().localPosition().length(), 5.0f + 1e-5f);
}

}  // namespace
