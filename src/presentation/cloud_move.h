// Turns a decoration slowly around its parent, for ever.
#pragma once

#include "platform/core/component.h"

class CloudMove : public lb::Component {
public:
    const char* typeName() const override { return "CloudMove"; }

protected:
    void update() override;

private:
    // Degrees per second: a full circle in 72 seconds.
    float cloudSpeed = 5.0f;
};
