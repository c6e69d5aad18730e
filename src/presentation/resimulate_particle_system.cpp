// Wait, restart the effect and its children from time 0, play, and again.
#include "presentation/resimulate_particle_system.h"

#include "platform/core/game_object.h"

void ResimulateParticleSystem::start() {
    ps = getComponent<lb::ParticleSystem>();
    startRoutine(resimulate_cor());
}

lb::Routine ResimulateParticleSystem::resimulate_cor() {
    for (;;) {
        co_await lb::seconds(restartTime);
        // Whether or not the last run has finished: every particle goes, time goes back to 0.
        if (lb::ParticleSystem* effect = ps.get()) {
            effect->simulate(0.0f, true, true);
            effect->play();
        }
    }
}
