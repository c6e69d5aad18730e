// Overlap tests by separating axes and the begin-contact bookkeeping.
#include "platform/physics/physics_2d.h"

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"

namespace lb {

namespace {

// Projection of a shape on an axis.
std::pair<float, float> project(const Quad2D& q, Vec2 axis) {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (const Vec2& p : q) {
        const float d = p.x * axis.x + p.y * axis.y;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

bool separatedOn(const Quad2D& a, const Quad2D& b, Vec2 axis) {
    if (axis.x == 0.0f && axis.y == 0.0f) return false;
    const auto [aLo, aHi] = project(a, axis);
    const auto [bLo, bHi] = project(b, axis);
    return aHi < bLo || bHi < aLo;
}

bool separatedByEdges(const Quad2D& q, const Quad2D& a, const Quad2D& b) {
    for (size_t i = 0; i < q.size(); ++i) {
        const Vec2 e = q[(i + 1) % q.size()] - q[i];
        // The edge normals decide for proper shapes; the edge directions cover boxes squashed
        // flat to a line, which have only one normal of their own.
        if (separatedOn(a, b, {-e.y, e.x}) || separatedOn(a, b, e)) return true;
    }
    return false;
}

void notify(GameObject& object, Collider2D& other) {
    // A listener may disable, destroy or move things: hold handles and look again each time.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : object.components())
        if (dynamic_cast<TriggerListener2D*>(c.get())) listeners.emplace_back(c.get());
    const Ref<Collider2D> otherRef(&other);
    for (const Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        if (!c || !otherRef || !c->isActiveAndEnabled()) continue;
        dynamic_cast<TriggerListener2D*>(c)->onTriggerEnter2D(other);
    }
}

}  // namespace

Physics2D::Physics2D(Engine& engine) : m_engine(engine) {}

void Physics2D::processInput() {
    step();
}

bool Physics2D::overlaps(const Quad2D& a, const Quad2D& b) {
    if (separatedOn(a, b, {1.0f, 0.0f}) || separatedOn(a, b, {0.0f, 1.0f})) return false;
    return !separatedByEdges(a, a, b) && !separatedByEdges(b, a, b);
}

Physics2D::Key Physics2D::keyOf(const Collider2D& a, const Collider2D& b) {
    Key k{a.handleSlot(), a.handleGeneration(), b.handleSlot(), b.handleGeneration()};
    if (std::tie(k.slotB, k.genB) < std::tie(k.slotA, k.genA)) {
        std::swap(k.slotA, k.slotB);
        std::swap(k.genA, k.genB);
    }
    return k;
}

void Physics2D::step() {
    std::vector<Collider2D*> colliders;
    for (Collider2D* c : m_engine.scenes().findComponents<Collider2D>(false))
        if (c->enabled() && !c->gameObject().destroyRequested()) colliders.push_back(c);
    std::vector<Quad2D> shapes;
    shapes.reserve(colliders.size());
    for (const Collider2D* c : colliders) shapes.push_back(c->worldShape());

    std::vector<Key> now;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun;
    for (size_t i = 0; i < colliders.size(); ++i) {
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider2D& a = *colliders[i];
            Collider2D& b = *colliders[j];
            if (!a.isTrigger && !b.isTrigger) continue;
            if (&a.gameObject() == &b.gameObject()) continue;
            if (!overlaps(shapes[i], shapes[j])) continue;
            const Key k = keyOf(a, b);
            now.push_back(k);
            if (!std::binary_search(m_contacts.begin(), m_contacts.end(), k))
                begun.emplace_back(&a, &b);
        }
    }
    std::sort(now.begin(), now.end());
    // The new state is what touched when the step looked: a contact a listener breaks at once
    // ends in the next step, and one it makes begins there.
    m_contacts = std::move(now);

    for (const auto& [ra, rb] : begun) {
        if (Collider2D* a = ra.get(); a && rb) notify(a->gameObject(), *rb);
        if (Collider2D* b = rb.get(); b && ra) notify(b->gameObject(), *ra);
    }
}

}  // namespace lb
