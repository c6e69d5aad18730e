// Listener lists for UI events (clicks, value changes): add, remove by id, raise.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace lb {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    // Returns an id that remove() takes.
    Id add(Listener listener) { return addEntry(0, 0, std::move(listener)); }
    // A listener tied to an owner: skipped once the owner is destroyed, and removable with
    // removeAll(owner).
    Id add(const Object& owner, Listener listener) {
        return addEntry(owner.handleSlot(), owner.handleGeneration(), std::move(listener));
    }
    void remove(Id id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    void removeAll(const Object& owner) {
        std::erase_if(m_entries, [&](const Entry& e) {
            return e.generation != 0 && e.slot == owner.handleSlot() &&
                   e.generation == owner.handleGeneration();
        });
    }
    void removeAll() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

    // Runs the listeners present when raised, in the order added; a listener may add or remove
    // listeners (including itself).
    void invoke(Args... args) {
        auto snapshot = m_entries;
        for (auto& e : snapshot) {
            if (e.generation != 0 && !Object::resolve(e.slot, e.generation)) continue;
            e.call(args...);
        }
    }

private:
    struct Entry {
        Id id;
        uint32_t slot;
        uint32_t generation;
        Listener call;
    };
    Id addEntry(uint32_t slot, uint32_t generation, Listener listener) {
        m_entries.push_back({m_nextId, slot, generation, std::move(listener)});
        return m_nextId++;
    }
    std::vector<Entry> m_entries;
    Id m_nextId = 1;
};

}  // namespace lb
