// 2D colliders: the shapes that 2D contacts are computed between, in world space.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

// A convex quadrilateral in world space (x, y), corners in order around it.
using Quad2D = std::array<Vec2, 4>;

class Collider2D : public Component {
public:
    // Only contacts with at least one trigger collider are reported.
    bool isTrigger = false;
    // Shift of the shape in the object's local units.
    Vec2 offset{};

    // The shape where the object is now: through its whole world placement, so it follows
    // layout, parents and canvas scale as they move it.
    virtual Quad2D worldShape() const = 0;
    const char* typeName() const override { return "Collider2D"; }

protected:
    // The first collider of an engine brings the contact step into its frame.
    void awake() override;
};

class BoxCollider2D : public Collider2D {
public:
    // On an object with a rectangle the box is that rectangle (it follows its size as layout
    // changes it); otherwise, or with useRect off, a box of `size` centred on the origin.
    bool useRect = true;
    Vec2 size{1.0f, 1.0f};

    // The box in the object's local units, before the offset.
    Rect localBox() const;
    Quad2D worldShape() const override;
    const char* typeName() const override { return "BoxCollider2D"; }
};

// Implemented by components that want to hear of contacts of their object's colliders.
class TriggerListener2D {
public:
    // A contact between a collider of this object and `other` began (at least one of the two
    // is a trigger). Heard once per beginning; again only after the contact has ended.
    virtual void onTriggerEnter2D(Collider2D& other) = 0;

protected:
    ~TriggerListener2D() = default;
};

}  // namespace lb
