// Routines, delayed calls and delayed destruction, stepped once per frame in start order.
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace lb {

namespace {
// Fixed steps of 1/60 s add up to a hair below a whole wait in floating point; a wait of
// 2 s must end on frame 120, not 121.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Entries own their coroutine frames since start released them from the Routine, so those still
// waiting must be destroyed here.
Scheduler::~Scheduler() {
    for (auto& e : m_entries)
        if (e->handle) e->handle.destroy();
}

void Scheduler::start(Component& owner, Routine routine) {
    auto entry = std::make_unique<Entry>();
    entry->seq = m_nextSeq++;
    entry->kind = Kind::Routine;
    entry->ownerSlot = owner.handleSlot();
    entry->owner = Ref<Object>(&owner);
    entry->handle = routine.release();
    // The entry is held on the heap, so this pointer survives m_entries growing when the routine's
    // first step starts another one.
    Entry* e = entry.get();
    m_entries.push_back(std::move(entry));
    resume(*e);
}

void Scheduler::invoke(Component& owner, std::string_view method, float delay) {
    auto entry = std::make_unique<Entry>();
    entry->seq = m_nextSeq++;
    entry->kind = Kind::Invoke;
    entry->ownerSlot = owner.handleSlot();
    entry->owner = Ref<Object>(&owner);
    entry->method = std::string(method);
    entry->due = Time::time() + delay;
    // Remembered so that even a zero delay waits for a later frame: a call made in frame 10 fires
    // in frame 11 at the earliest.
    entry->frame = Time::frameCount();
    m_entries.push_back(std::move(entry));
}

void Scheduler::destroyLater(GameObject& object, float delay) {
    auto entry = std::make_unique<Entry>();
    entry->seq = m_nextSeq++;
    entry->kind = Kind::Destroy;
    entry->ownerSlot = object.handleSlot();
    entry->owner = Ref<Object>(&object);
    entry->due = Time::time() + delay;
    entry->frame = Time::frameCount();
    m_entries.push_back(std::move(entry));
}

// A coroutine may only be destroyed while suspended. One that stops itself is therefore just
// marked here, and resume destroys it once it reaches its next wait or its end.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::stopRoutines(const Component& owner) {
    for (auto& e : m_entries)
        if (e->kind == Kind::Routine && !e->dead && e->owner.get() == &owner) kill(*e);
}

void Scheduler::cancelInvokes(const Component& owner) {
    for (auto& e : m_entries)
        if (e->kind == Kind::Invoke && !e->dead && e->owner.get() == &owner) kill(*e);
}

// Must run while the owner still resolves. Once it is gone, get returns nullptr and nothing
// matches; tick then drops the entries instead.
void Scheduler::forget(const Component& owner) {
    for (auto& e : m_entries)
        if (!e->dead && e->kind != Kind::Destroy && e->owner.get() == &owner) kill(*e);
}

// Expects other to be a different scheduler, since pushing to this one would disturb the loop.
// Moved entries queue behind those already there, in their old order.
void Scheduler::moveOwnedTo(Scheduler& other, const std::vector<const Component*>& owners) {
    for (auto& e : m_entries) {
        if (e->dead || e->running) continue;
        Object* o = e->owner.get();
        if (std::find(owners.begin(), owners.end(), o) == owners.end()) continue;
        auto moved = std::make_unique<Entry>(std::move(*e));
        moved->seq = other.m_nextSeq++;
        // Moving a coroutine handle only copies it, so it is cleared here to leave one owner of
        // the frame.
        e->handle = {};
        e->dead = true;
        other.m_entries.push_back(std::move(moved));
    }
}

bool Scheduler::due(const Entry& e) const {
    const uint64_t frame = Time::frameCount();
    if (e.kind == Kind::Routine) {
        const auto& p = e.handle.promise();
        // A wait begun in this frame is never over in it, however short.
        if (frame <= p.frame) return false;
        switch (p.wait) {
            case WaitKind::NextFrame:
            case WaitKind::None:
                return true;
            case WaitKind::GameTime:
                return Time::time() + kTimeSlack >= p.due;
            case WaitKind::RealTime:
                return Time::realtime() + kTimeSlack >= p.due;
        }
        return true;
    }
    return frame > e.frame && Time::time() + kTimeSlack >= e.due;
}

void Scheduler::resume(Entry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    // final_suspend keeps a finished coroutine's frame alive, so done can be asked and the frame
    // destroyed here. A set dead flag means it was killed during its own step.
    if (e.handle.done() || e.dead) {
        e.handle.destroy();
        e.handle = {};
        e.dead = true;
    }
}

void Scheduler::tick() {
    ++m_tickDepth;
    // Only entries that existed when the phase began; new ones wait for the next frame.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->dead) continue;
        if (!e->owner) {  // the owner is gone: never resume
            kill(*e);
            continue;
        }
        if (!due(*e)) continue;
        switch (e->kind) {
            case Kind::Routine:
                resume(*e);
                break;
            case Kind::Invoke: {
                // Marked before the call, so a tick from inside the method cannot fire it again.
                e->dead = true;
                auto* c = static_cast<Component*>(e->owner.get());
                c->callMethod(e->method);
                break;
            }
            case Kind::Destroy: {
                e->dead = true;
                Engine::current().scenes().requestDestroy(
                    *static_cast<GameObject*>(e->owner.get()));
                break;
            }
        }
    }
    --m_tickDepth;
    // Entries are erased only after the outermost tick, as a nested one would shift the indexes
    // the outer loop uses.
    if (m_tickDepth == 0) compact();
}

void Scheduler::compact() {
    std::erase_if(m_entries,
                  [](const std::unique_ptr<Entry>& e) { return e->dead && !e->running; });
}

}  // namespace lb
