// A process-wide event without arguments whose listeners run at once, in the order added.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace lb {

class Event {
public:
    // A listener is known by its owner and operation name, so that owner can remove it again.
    void add(const Object& owner, std::string_view operation, std::function<void()> call) {
        m_listeners.push_back({owner.handleSlot(), owner.handleGeneration(), std::string(operation),
                               std::move(call)});
    }
    void remove(const Object& owner, std::string_view operation) {
        std::erase_if(m_listeners, [&](const Listener& l) {
            return l.slot == owner.handleSlot() && l.generation == owner.handleGeneration() &&
                   l.operation == operation;
        });
    }
    void raise() {
        // A listener may add or remove listeners; run the ones present when raised.
        auto snapshot = m_listeners;
        for (auto& l : snapshot) l.call();
    }
    size_t size() const { return m_listeners.size(); }

private:
    struct Listener {
        uint32_t slot;
        uint32_t generation;
        std::string operation;
        std::function<void()> call;
    };
    std::vector<Listener> m_listeners;
};

}  // namespace lb
