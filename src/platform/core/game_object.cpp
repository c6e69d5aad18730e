// Scene objects: the tree, activation and the component lifecycle.
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"

namespace lb {

// --- lifecycle ------------------------------------------------------------------------

void Lifecycle::enable(Component& c) {
    // A component that is already live is left alone, so walking a tree again does not repeat
    // onEnable.
    if (c.m_live || !c.m_enabled || !c.gameObject().activeInHierarchy()) return;
    if (!c.m_awoken) {
        // Set before the call, so that an enable reached from inside awake cannot run awake a
        // second time.
        c.m_awoken = true;
        c.awake();
        // awake may have deactivated or destroyed the object
        if (!c.m_enabled || !c.gameObject().activeInHierarchy()) return;
    }
    // Set before onEnable, so that a component which switches itself off in there is seen as live
    // and gets its onDisable.
    c.m_live = true;
    c.onEnable();
}

void Lifecycle::disable(Component& c, bool stopRoutines) {
    // This comes before the live check because a disabled component on an active object can still
    // have routines running.
    if (stopRoutines)
        if (Scene* s = c.gameObject().scene()) s->scheduler().stopRoutines(c);
    if (!c.m_live) return;
    c.m_live = false;
    c.onDisable();
}

void Lifecycle::activateTree(GameObject& root) {
    // Under construction nothing wakes here. An inactive child also returns at this check, so its
    // whole subtree stays asleep while its siblings wake.
    if (constructing() || !root.activeInHierarchy()) return;
    Ref<GameObject> keep(&root);
    // Components may add components or children while they wake; index loops see those too.
    for (size_t i = 0; i < root.m_components.size() && keep; ++i) {
        enable(*root.m_components[i]);
        // A callback may have switched the object off; components and children not yet reached
        // then wait for the next activation.
        if (!root.activeInHierarchy()) return;
    }
    for (size_t i = 0; i < root.m_children.size() && keep; ++i) {
        activateTree(*root.m_children[i]);
        if (!root.activeInHierarchy()) return;
    }
}

void Lifecycle::deactivateTree(GameObject& root) {
    // No active check is needed on the way down, as disable calls onDisable only on live
    // components. Parents hear it before their children.
    for (size_t i = 0; i < root.m_components.size(); ++i) disable(*root.m_components[i], true);
    for (size_t i = 0; i < root.m_children.size(); ++i) deactivateTree(*root.m_children[i]);
}

void Lifecycle::destroyTree(GameObject& root) {
    // Children go first, the reverse of activation: for a parent with one child, the child gets
    // onDisable and onDestroy before the parent gets either.
    for (size_t i = 0; i < root.m_children.size(); ++i) destroyTree(*root.m_children[i]);
    for (size_t i = 0; i < root.m_components.size(); ++i) {
        Component& c = *root.m_components[i];
        disable(c, true);
        // A component that never awoke gets no onDestroy, and clearing the flag first keeps a
        // second pass from repeating it.
        if (c.m_awoken) {
            c.m_awoken = false;
            c.onDestroy();
        }
        if (Scene* s = root.scene()) s->scheduler().forget(c);
    }
}

// --- GameObject -----------------------------------------------------------------------

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives the object it sits on.
    m_children.clear();
    // Without these explicit clears the order would be reversed, since members are destroyed in
    // reverse order of declaration and m_components is declared last.
    m_components.clear();
}

bool GameObject::activeInHierarchy() const {
    // Walks up to the root, so one inactive or destroy-requested ancestor is enough to make the
    // object inactive.
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf || o->m_destroyRequested) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (m_destroyRequested || active == m_activeSelf) return;
    // Callbacks run only when the effective state changes. Under an inactive parent,
    // setActive(true) just stores the flag, and the object wakes later together with the parent.
    const bool before = activeInHierarchy();
    m_activeSelf = active;
    const bool after = activeInHierarchy();
    if (Lifecycle::constructing() || before == after) return;
    if (after)
        Lifecycle::activateTree(*this);
    else
        Lifecycle::deactivateTree(*this);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

int GameObject::siblingIndex() const {
    // Root objects have the scene's root list as their siblings, so an object without a parent
    // must have a scene here.
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    const int from = siblingIndex();
    // The target is the position in the finished list. Moving A to 2 in A, B, C, D gives B, C, A,
    // D; an index of 9 is clamped to 3.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // Ownership is taken out before the erase, which would otherwise destroy the object.
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // The walk starts at the new parent itself, so making an object its own child is refused too.
    // A cycle would make every walk to the root endless.
    for (GameObject* p = parent; p; p = p->m_parent)
        if (p == this) {
            log("setParent: '" + m_name + "' cannot become a child of its own descendant");
            return;
        }
    const bool wasActive = activeInHierarchy();
    // World placement depends on the parent chain, so it is read before the links change.
    const Vec3 worldPos = m_transform.position();
    const float worldRot = m_transform.rotation();
    const Vec3 worldScale = m_transform.lossyScale();

    auto& from = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& o) { return o.get() == this; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    Scene* targetScene = parent ? parent->m_scene : m_scene;
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(owned));
    else
        targetScene->m_roots.push_back(std::move(owned));
    // Each object stores its own scene pointer, so the whole subtree has to follow a move into
    // another scene.
    if (targetScene != m_scene) setSceneRecursive(targetScene);

    if (worldPositionStays) {
        m_transform.setPosition(worldPos);
        m_transform.setRotation(worldRot);
        const Vec3 ps = parent ? parent->m_transform.lossyScale() : Vec3{1, 1, 1};
        // The local scale is the world scale divided by the new parent's: world 2 under a parent
        // of 4 gives 0.5. A parent scale of 0 leaves the world value undivided.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        m_transform.setLocalScale(
            {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    const bool isActive = activeInHierarchy();
    // Callbacks come last, so they see the new parent, scene and placement, and only when the move
    // changed whether the object is active.
    if (Lifecycle::constructing() || wasActive == isActive) return;
    if (isActive)
        Lifecycle::activateTree(*this);
    else
        Lifecycle::deactivateTree(*this);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set and the component is in the list before enable runs, because enable asks
    // the owner for its state and awake may look for components on it.
    c.m_gameObject = this;
    m_components.push_back(std::move(component));
    // While a tree is being built, creation steps wait for the whole tree.
    if (!Lifecycle::constructing()) Lifecycle::enable(c);
}

bool GameObject::sendMessage(std::string_view method) {
    bool any = false;
    // Looking in the table first avoids a log line for each component without the operation.
    // Inactive and disabled components are called too, and the index loop allows an operation to
    // add components.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->methodTable().find(method)) {
            m_components[i]->callMethod(method);
            any = true;
        }
    if (!any) log("no operation '" + std::string(method) + "' on '" + m_name + "'");
    return any;
}

void GameObject::setSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (auto& c : m_children) c->setSceneRecursive(scene);
}

// --- Component ------------------------------------------------------------------------

const MethodTable::Call* MethodTable::find(std::string_view name) const {
    // Searched in order, so the first of two entries with the same name wins.
    for (const auto& [n, call] : m_entries)
        if (n == name) return &call;
    return nullptr;
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // During construction only the flag is kept; enable reads it once the tree is activated.
    if (Lifecycle::constructing()) return;
    if (enabled)
        Lifecycle::enable(*this);
    else
        Lifecycle::disable(*this, false);
}

bool Component::isActiveAndEnabled() const {
    // The null check covers a component that is not attached to an object yet.
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    if (!routine) return;
    Scene* s = m_gameObject ? m_gameObject->scene() : nullptr;
    // Only the object has to be active; a disabled component may still start a routine.
    if (!s || !m_gameObject->activeInHierarchy()) {
        log(std::string("routine not started: ") + typeName() + " on '" +
            (m_gameObject ? m_gameObject->name() : std::string("?")) + "' is inactive");
        return;
    }
    s->scheduler().start(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    if (Scene* s = m_gameObject->scene()) s->scheduler().stopRoutines(*this);
}

void Component::invoke(std::string_view method, float delay) {
    // Without a scene there is no scheduler, and the request is dropped without a log.
    if (Scene* s = m_gameObject->scene()) s->scheduler().invoke(*this, method, delay);
}

void Component::cancelInvoke() {
    if (Scene* s = m_gameObject->scene()) s->scheduler().cancelInvokes(*this);
}

bool Component::callMethod(std::string_view name) {
    const MethodTable::Call* call = methodTable().find(name);
    if (!call) {
        log(std::string("unknown operation '") + std::string(name) + "' on " + typeName());
        return false;
    }
    (*call)(*this);
    return true;
}

const MethodTable& Component::methodTable() const {
    // Static, so the returned reference stays valid; classes with callable operations override
    // this with their own table.
    static const MethodTable empty;
    return empty;
}

}  // namespace lb
