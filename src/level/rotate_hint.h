// Spins a hint marker about the screen axis, a fixed turn per frame.
#pragma once

#include "platform/core/component.h"

class RotateHint : public lb::Component {
public:
    const char* typeName() const override { return "RotateHint"; }

protected:
    void update() override;
};
