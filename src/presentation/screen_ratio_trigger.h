// Ends the screen-ratio search when a contact with its object's trigger collider begins.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/collider_2d.h"

class ScreenRatioTrigger : public lb::Component, public lb::TriggerListener2D {
public:
    void onTriggerEnter2D(lb::Collider2D& other) override;
    const char* typeName() const override { return "ScreenRatioTrigger"; }
};
