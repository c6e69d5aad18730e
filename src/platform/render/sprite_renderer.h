// A sprite placed in the world (not on a canvas), drawn through the camera.
#pragma once

#include "platform/render/renderable.h"
#include "platform/ui/sprite.h"

namespace lb {

class SpriteRenderer : public Renderable {
public:
    Sprite sprite;
    Color color;
    // Within the world layer, lower orders are drawn first; ties keep hierarchy order.
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    void draw(DrawList& list, const DrawState& state) override;
    // The sprite's rectangle in local world units, centred on the object.
    Rect localBounds() const;
    const char* typeName() const override { return "SpriteRenderer"; }
};

}  // namespace lb
