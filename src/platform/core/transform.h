// Placement of a scene object: local position, turn about the screen axis and scale, with an
// optional rectangle (anchors, pivot, size) for objects laid out on a canvas.
#pragma once

#include <memory>

#include "platform/core/math.h"

namespace lb {

class GameObject;

struct RectData {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{0.0f, 0.0f};
};

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    // Local placement. On a rectangle, the local position is derived from the anchored position
    // and the parent's rectangle, so setting one keeps the other consistent.
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    float localRotation() const { return m_rotation; }  // degrees about z
    void setLocalRotation(float degrees) { m_rotation = degrees; }
    Vec3 localScale() const { return m_scale; }
    void setLocalScale(Vec3 s) { m_scale = s; }

    Affine localMatrix() const { return Affine::trs(localPosition(), m_rotation, m_scale); }
    Affine worldMatrix() const;

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    float rotation() const;  // world, degrees
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const { return worldMatrix().scale(); }

    Vec3 transformPoint(Vec3 local) const { return worldMatrix().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldMatrix().inverse().apply(world); }

    // Turns about the object's own z axis.
    void rotate(float degrees) { m_rotation += degrees; }
    // Turns position and orientation about the z axis through a world point.
    void rotateAround(Vec3 worldPoint, float degrees);

    // Rectangle part. A plain transform becomes a rectangle on first use of makeRect.
    bool isRect() const { return m_rect != nullptr; }
    RectData& makeRect();
    const RectData* rectData() const { return m_rect.get(); }
    Vec2 anchoredPosition() const {
        return m_rect ? m_rect->anchoredPosition : localPosition().xy();
    }
    void setAnchoredPosition(Vec2 p);
    Vec2 sizeDelta() const { return m_rect ? m_rect->sizeDelta : Vec2{}; }
    void setSizeDelta(Vec2 s) { makeRect().sizeDelta = s; }
    void setAnchors(Vec2 min, Vec2 max) {
        makeRect().anchorMin = min;
        m_rect->anchorMax = max;
    }
    void setPivot(Vec2 p) { makeRect().pivot = p; }
    // The rectangle's size, following the parent's rectangle through the anchors.
    Vec2 rectSize() const;
    // The rectangle in local space: its min corner is -pivot * size.
    Rect localRect() const;

    // Fills the parent rectangle (anchors 0..1, no size delta): the usual full-screen child.
    void stretchToParent();

private:
    friend class GameObject;
    // Where the pivot sits in the parent's local space when the anchored position is zero.
    Vec2 anchorReference() const;

    GameObject& m_owner;
    Vec3 m_position{};
    float m_rotation = 0.0f;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    std::unique_ptr<RectData> m_rect;
};

}  // namespace lb
