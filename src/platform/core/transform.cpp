// Placement maths: local and world transforms and the rectangle layout rules.
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace lb {

// Placement is worked out on demand by climbing the owners' parents: a rectangle's size and anchor
// point come from the parent rectangle, a world matrix from the chain of local ones. Nothing is
// cached, so a query sees the parents as they are now. The world setters go the other way and
// store local values.
Transform* Transform::parent() const {
    GameObject* p = m_owner.parent();
    return p ? &p->transform() : nullptr;
}

// The anchors take a share of the parent's size and sizeDelta is added: 800 wide, anchors 0 to 1
// and a delta of -40 give 760. Without a parent rectangle the size is sizeDelta alone.
Vec2 Transform::rectSize() const {
    if (!m_rect) return {};
    Vec2 parentSize{};
    if (Transform* p = parent(); p && p->isRect()) parentSize = p->rectSize();
    return {parentSize.x * (m_rect->anchorMax.x - m_rect->anchorMin.x) + m_rect->sizeDelta.x,
            parentSize.y * (m_rect->anchorMax.y - m_rect->anchorMin.y) + m_rect->sizeDelta.y};
}

Rect Transform::localRect() const {
    const Vec2 size = rectSize();
    const Vec2 pivot = m_rect ? m_rect->pivot : Vec2{0.5f, 0.5f};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The pivot picks a point between the two anchors: with anchors 0 and 1 and pivot 0.5 it is the
// middle of the parent's rectangle.
Vec2 Transform::anchorReference() const {
    Transform* p = parent();
    if (!m_rect || !p || !p->isRect()) return {};
    const Rect pr = p->localRect();
    const Vec2 aMin = m_rect->anchorMin, aMax = m_rect->anchorMax, pv = m_rect->pivot;
    return {pr.x + pr.w * (aMin.x + (aMax.x - aMin.x) * pv.x),
            pr.y + pr.h * (aMin.y + (aMax.y - aMin.y) * pv.y)};
}

Vec3 Transform::localPosition() const {
    if (!m_rect) return m_position;
    const Vec2 ref = anchorReference();
    return {ref.x + m_rect->anchoredPosition.x, ref.y + m_rect->anchoredPosition.y, m_position.z};
}

void Transform::setLocalPosition(Vec3 p) {
    m_position = p;
    if (m_rect) {
        const Vec2 ref = anchorReference();
        m_rect->anchoredPosition = {p.x - ref.x, p.y - ref.y};
    }
}

void Transform::setAnchoredPosition(Vec2 p) {
    if (!m_rect) {
        m_position.x = p.x;
        m_position.y = p.y;
        return;
    }
    m_rect->anchoredPosition = p;
}

RectData& Transform::makeRect() {
    if (!m_rect) {
        const Vec3 keep = m_position;
        m_rect = std::make_unique<RectData>();
        // Runs after m_rect exists, so the kept position becomes an anchored one and the object
        // doesn't jump.
        setLocalPosition(keep);
    }
    return *m_rect;
}

void Transform::stretchToParent() {
    RectData& r = makeRect();
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.sizeDelta = {0.0f, 0.0f};
    r.anchoredPosition = {0.0f, 0.0f};
}

Affine Transform::worldMatrix() const {
    Affine m = localMatrix();
    // Each parent multiplies from the left, so the innermost placement applies first.
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    const Vec3 local = localPosition();
    return p ? p->worldMatrix().apply(local) : local;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    setLocalPosition(p ? p->worldMatrix().inverse().apply(world) : world);
}

float Transform::rotation() const {
    return worldMatrix().rotationDegrees();
}

void Transform::setRotation(float worldDegrees) {
    Transform* p = parent();
    m_rotation = p ? worldDegrees - p->rotation() : worldDegrees;
}

void Transform::rotateAround(Vec3 worldPoint, float degrees) {
    // Read from the right: the point moves to the origin, then the turn and the shift back apply.
    // Turning (12, 0) by 180 degrees about (10, 0) gives (8, 0).
    const Affine turn = Affine::trs(worldPoint, degrees, {1, 1, 1}) *
                        Affine::trs({-worldPoint.x, -worldPoint.y, -worldPoint.z}, 0, {1, 1, 1});
    const Vec3 pos = position();
    const Vec3 moved = turn.apply(pos);
    setPosition({moved.x, moved.y, pos.z});
    m_rotation += degrees;
}

}  // namespace lb
