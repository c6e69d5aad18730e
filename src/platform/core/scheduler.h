// One scene's routines, delayed calls by name and delayed destruction, keyed by their owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class Component;
class GameObject;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Registers the routine and runs its first step at once.
    void start(Component& owner, Routine routine);
    void invoke(Component& owner, std::string_view method, float delay);
    void destroyLater(GameObject& object, float delay);
    // Ends everything the component owns (routines only, or routines and delayed calls).
    void stopRoutines(const Component& owner);
    void cancelInvokes(const Component& owner);
    void forget(const Component& owner);
    // Moves the entries of these owners to another scheduler (an object kept across loads).
    void moveOwnedTo(Scheduler& other, const std::vector<const Component*>& owners);

    // The frame's routine phase: resumes due routines and fires due calls in start order.
    void tick();
    size_t size() const { return m_entries.size(); }

private:
    enum class Kind { Routine, Invoke, Destroy };
    struct Entry {
        uint64_t seq = 0;
        Kind kind = Kind::Routine;
        uint32_t ownerSlot = 0;  // identity for cancellation, valid while the owner lives
        Ref<Object> owner;
        Routine::Handle handle{};
        std::string method;
        double due = 0.0;
        uint64_t frame = 0;
        bool running = false;
        bool dead = false;
    };
    bool due(const Entry& e) const;
    void resume(Entry& e);
    void kill(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_entries;
    uint64_t m_nextSeq = 1;
    int m_tickDepth = 0;
};

}  // namespace lb
