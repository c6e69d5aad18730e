// Particle effects: play emits, start colour applies to new particles, restart clears children.
#include "platform/ui/particles.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

// Uses a particle system with another one below it to check that restarting and playing from the
// parent reach the child too.
TEST(Particles, RestartWithChildrenClearsEverythingAndPlayStartsAgain) {
    HeadlessApp app;
    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
    app.registerScene("p", [&](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        GameObject* a = createObject("level_name", &c->gameObject());
        parent = a->addComponent<ParticleSystem>();
        child = createObject("child", a)->addComponent<ParticleSystem>();
    });
    ASSERT_TRUE(app.loadScene("p"));
    // Nothing here calls play, so particles after these frames show that a system starts by itself
    // when its scene is loaded.
    app.stepFrames(60);
    EXPECT_GT(parent->particleCount(), 0);
    EXPECT_GT(child->particleCount(), 0);
    EXPECT_FALSE(app.renderSystem().drawList().quads().empty());
    // No time is simulated after the restart, so nothing new is emitted and the counts are exactly
    // 0.
    parent->simulate(0.0f, true, true);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_EQ(child->time(), 0.0f);
    EXPECT_FALSE(parent->isPlaying()) << "paused until played";
    parent->play();
    EXPECT_TRUE(child->isPlaying());
    app.stepFrames(30);
    EXPECT_GT(child->particleCount(), 0);
}

TEST(Particles, StartColourAppliesToParticlesEmittedFromThenOn) {
    HeadlessApp app;
    ParticleSystem* ps = nullptr;
    app.registerScene("p", [&](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        ps = createObject("fx", &c->gameObject())->addComponent<ParticleSystem>();
        // Half a second is 30 frames. The waits below depend on it: after 5 frames some older
        // particles are still alive, after 60 more all of them are gone.
        ps->startLifetime = 0.5f;
    });
    ASSERT_TRUE(app.loadScene("p"));
    app.stepFrames(20);
    // The colour is copied and only its alpha changed.
    Color c = ps->startColor();
    c.a = 0.0f;
    ps->setStartColor(c);
    app.stepFrames(5);
    EXPECT_FALSE(app.renderSystem().drawList().quads().empty()) << "older particles still show";
    app.stepFrames(60);
    // Particles are still being emitted, so the empty draw list comes from their zero alpha and
    // not from a system that stopped.
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(app.renderSystem().drawList().quads().empty()) << "new ones are invisible";
}
