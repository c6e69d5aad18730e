// Base of everything a handle can point at, and the handle itself (slot + generation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lb {

// Engine objects (scene objects and components) register in one slot table so that a Ref can
// tell whether what it points at still exists, without owning it.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t handleSlot() const { return m_slot; }
    uint32_t handleGeneration() const { return m_generation; }

    // Resolves a slot and generation to the live object, or nullptr once it is gone.
    static Object* resolve(uint32_t slot, uint32_t generation);
    // Number of live objects; tests use it to see that scenes free what they built.
    static size_t liveCount();

private:
    uint32_t m_slot;
    uint32_t m_generation;
};

// A handle: reads as empty once the object it names has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: handles are made from pointers all the time
        if (object) {
            m_slot = object->handleSlot();
            m_generation = object->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(Object::resolve(m_slot, m_generation));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const {
        return m_slot == other.m_slot && m_generation == other.m_generation;
    }
    bool operator!=(const Ref& other) const { return !(*this == other); }

    // Another view of the same object, empty when it is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;  // 0 never names a live object
};

}  // namespace lb
