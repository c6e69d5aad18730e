// The 2D contact step: which colliders touch this frame, and the calls when a contact begins.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider_2d.h"

namespace lb {

// Runs in the input phase, after the UI has laid its canvases out for the current screen and
// match factors, so a contact sees the layout that the frame will show. It is owned by the
// engine and made with the first collider, after the backend's own subsystems.
class Physics2D : public Subsystem {
public:
    explicit Physics2D(Engine& engine);

    void processInput() override;
    // One contact step: the overlaps of every active, enabled collider in the loaded scenes
    // (tests call it directly). New contacts are reported to the enabled TriggerListener2D
    // components of both objects; a contact that ends is forgotten, so it may begin again.
    void step();

    // Whether two convex shapes overlap; touching edges count.
    static bool overlaps(const Quad2D& a, const Quad2D& b);
    // Contacts alive after the last step.
    size_t contactCount() const { return m_contacts.size(); }

private:
    struct Key {
        uint32_t slotA, genA, slotB, genB;
        friend bool operator==(const Key&, const Key&) = default;
        friend bool operator<(const Key& x, const Key& y) {
            return std::tie(x.slotA, x.genA, x.slotB, x.genB) <
                   std::tie(y.slotA, y.genA, y.slotB, y.genB);
        }
    };
    static Key keyOf(const Collider2D& a, const Collider2D& b);

    Engine& m_engine;
    std::vector<Key> m_contacts;  // sorted
};

}  // namespace lb
