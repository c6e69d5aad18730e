// A named scene object: a node of its scene's tree that owns its children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace lb {

class Scene;

class GameObject : public Object {
public:
    // Objects are made through lb::createObject or a scene builder, which give them a place.
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // Activation runs awake/onEnable (or onDisable) on the components below in tree order.
    void setActive(bool active);
    // Set once destruction was asked for: the object is inactive from then on.
    bool destroyRequested() const { return m_destroyRequested; }

    GameObject* parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    GameObject* child(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Moves this object under `parent` (nullptr: to its scene's roots) as the last child.
    // With worldPositionStays the world placement is kept, otherwise the local one.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // Direct child by exact name, or nullptr.
    GameObject* findChild(std::string_view name) const;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Calls the named operation on every component that has it; logs when none does.
    bool sendMessage(std::string_view method);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend GameObject* createObject(std::string name, GameObject* parent);
    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        collectBelow<T>(out, includeInactive);
    }
    // This object is active, or inactive ones are wanted too: a child then is active when it
    // is active itself, without walking up to the root again for each one.
    template <class T>
    void collectBelow(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : m_components)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        for (const auto& ch : m_children)
            if (includeInactive || (ch->m_activeSelf && !ch->m_destroyRequested))
                ch->collectBelow<T>(out, includeInactive);
    }
    void setSceneRecursive(Scene* scene);

    std::string m_name;
    bool m_activeSelf = true;
    bool m_destroyRequested = false;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::getComponent() const {
    return m_gameObject->getComponent<T>();
}

}  // namespace lb
