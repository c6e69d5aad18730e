// The slot table behind handles.
#include "platform/core/object.h"

#include <vector>

namespace lb {

namespace {
// Gives each Object a slot index and that slot's current generation, the pair a handle stores.
// Destruction clears the slot, raises its generation and frees the index for reuse, so resolve
// answers nullptr to older handles.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};
SlotTable& table() {
    static SlotTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (t.freeSlots.empty()) {
        m_slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        m_slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    // Looked up only after the push_back above, which may move the slots.
    Slot& s = t.slots[m_slot];
    s.object = this;
    m_generation = s.generation;
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[m_slot];
    s.object = nullptr;
    // Generation 0 is reserved for empty handles.
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(m_slot);
    --t.live;
}

Object* Object::resolve(uint32_t slot, uint32_t generation) {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    // With slot 3 reused at generation 2, a handle (3, 1) reads as nullptr.
    return s.generation == generation ? s.object : nullptr;
}

size_t Object::liveCount() {
    return table().live;
}

}  // namespace lb
