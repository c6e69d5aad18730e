// Base class of behaviour attached to a scene object, with its lifecycle steps, routines and
// operations callable by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class Component;
class GameObject;
class Transform;

// A per-class table of operations that delayed calls and animation events name.
class MethodTable {
public:
    using Call = std::function<void(Component&)>;
    MethodTable() = default;

    template <class T>
    static MethodTable of(std::initializer_list<std::pair<const char*, void (T::*)()>> entries) {
        MethodTable table;
        for (const auto& [name, fn] : entries) {
            auto member = fn;
            table.m_entries.emplace_back(
                name, [member](Component& c) { (static_cast<T&>(c).*member)(); });
        }
        return table;
    }
    const Call* find(std::string_view name) const;

private:
    std::vector<std::pair<std::string, Call>> m_entries;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    // Runs the routine at once up to its first wait; later steps run in the frame's routine
    // phase. The routine ends when this component is destroyed or its object deactivated.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Calls the operation of this component's method table named `method` once, `delay`
    // seconds of game time from now. An unknown name is logged when the call comes due.
    void invoke(std::string_view method, float delay);
    void cancelInvoke();
    // Calls an operation by name now; returns false (and logs) when the table has no such name.
    bool callMethod(std::string_view name);
    // The operations of this class that may be called by name.
    virtual const MethodTable& methodTable() const;
    // Readable class name, for logs and the driver.
    virtual const char* typeName() const { return "Component"; }

protected:
    // Lifecycle, in the order the engine calls them: awake once when first active, onEnable
    // each time it becomes active and enabled, start once before its first update, update every
    // frame, onOverlay while overlays are drawn, onDisable, onDestroy.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

public:
    virtual void onOverlay() {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Lifecycle;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // onEnable ran and onDisable has not
    bool m_started = false;
};

// dynamic_cast for components, cheap when it fails. A failing cast compares type names as
// strings up the whole class tree, and a walk over hundreds of objects (the level list) pays it
// for every component of every object, several times a frame. Whether a dynamic type is a T
// never changes, so it is asked once per type; only a cast that succeeds is done again.
template <class T>
T* componentCast(Component* c) {
    if (!c) return nullptr;
    struct Known {
        const std::type_info* type;
        bool isT;
    };
    thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.isT ? dynamic_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    known.push_back({type, t != nullptr});
    return t;
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace lb
