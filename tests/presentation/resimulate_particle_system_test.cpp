// Particle effects restarted at a fixed interval: the restart times, cleared particles and
// children, finished runs played again, and the interval read at each wait.
#include "presentation/resimulate_particle_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/particles.h"

using namespace lb;

namespace {

class ResimulateTest : public ::testing::Test {
protected:
    // An effect whose particles outlive the test, so only a restart makes them go, with a
    // child effect that restarts with it.
    void load(float restartTime, bool looping = true) {
        engine.scenes().registerScene("s", [=, this](Scene&) {
            GameObject* o = createObject("sparkles");
            effect = o->addComponent<ParticleSystem>();
            child = createObject("glow", o)->addComponent<ParticleSystem>();
            for (ParticleSystem* p : {effect, child}) {
                p->startLifetime = 1000.0f;
                p->emissionRate = 10.0f;
                p->maxParticles = 10000;
                p->looping = looping;
                p->duration = looping ? 5.0f : 1.0f;
            }
            restart = o->addComponent<ResimulateParticleSystem>();
            restart->restartTime = restartTime;
        });
        engine.scenes().loadSceneNow("s");
    }
    // Runs `seconds` of 1/60 s frames and returns the game times at which the effect was
    // found freshly restarted (no particles, time 0) at the end of a frame.
    std::vector<double> run(double seconds) {
        std::vector<double> restarts;
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            const int before = effect->particleCount();
            engine.frame(1.0f / 60.0f);
            if (before > 0 && effect->particleCount() == 0 && effect->time() == 0.0f) {
                restarts.push_back(Time::time());
                EXPECT_EQ(child->particleCount(), 0) << "the child restarts with it";
                EXPECT_EQ(child->time(), 0.0f);
                EXPECT_TRUE(effect->isPlaying());
            }
        }
        return restarts;
    }

    Engine engine;
    ParticleSystem* effect = nullptr;
    ParticleSystem* child = nullptr;
    ResimulateParticleSystem* restart = nullptr;
};

}  // namespace

TEST_F(ResimulateTest, RestartsEveryIntervalAfterTheSceneStartClearingLiveParticles) {
    load(4.0f);
    const double startedAt = 1.0 / 60.0;  // the start comes in the first frame
    const std::vector<double> restarts = run(13.0);
    ASSERT_EQ(restarts.size(), 3u);
    for (size_t i = 0; i < restarts.size(); ++i)
        EXPECT_NEAR(restarts[i] - startedAt, 4.0 * static_cast<double>(i + 1), 1.0 / 60.0 + 1e-6);
    engine.frame(1.0f / 60.0f);
    EXPECT_GT(effect->particleCount(), 0) << "and plays on";
    EXPECT_GT(child->particleCount(), 0);
}

TEST_F(ResimulateTest, AFinishedRunIsPlayedAgain) {
    load(4.0f, false);
    run(3.0);
    EXPECT_FALSE(effect->isPlaying()) << "a one-second run has ended";
    const int left = effect->particleCount();
    EXPECT_GT(left, 0);
    EXPECT_EQ(run(1.5).size(), 1u);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_LT(effect->particleCount(), left);
}

TEST_F(ResimulateTest, TheIntervalIsReadAsEachWaitBegins) {
    load(4.0f);
    run(4.5);
    restart->restartTime = 1.0f;  // the wait to 8 s is already running
    const std::vector<double> restarts = run(5.0);
    ASSERT_EQ(restarts.size(), 2u);
    EXPECT_NEAR(restarts[0], 8.0, 2.0 / 60.0);
    EXPECT_NEAR(restarts[1], 9.0, 2.0 / 60.0);
}
