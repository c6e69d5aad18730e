// Restarts the particle effect on its object from its beginning at a fixed interval.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/particles.h"

class ResimulateParticleSystem : public lb::Component {
public:
    // Seconds between restarts; read as each wait begins.
    float restartTime = 0.0f;
    const char* typeName() const override { return "ResimulateParticleSystem"; }

protected:
    void start() override;

private:
    lb::Routine resimulate_cor();
    lb::Ref<lb::ParticleSystem> ps;
};
