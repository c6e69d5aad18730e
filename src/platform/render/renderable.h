// Base of components that put quads on the draw list (UI graphics, world sprites, particles).
#pragma once

#include "platform/core/component.h"
#include "platform/render/draw_list.h"

namespace lb {

class Renderable : public Component {
public:
    // Appends this component's quads for the frame.
    virtual void draw(DrawList& list, const DrawState& state) = 0;
    const char* typeName() const override { return "Renderable"; }
};

}  // namespace lb
