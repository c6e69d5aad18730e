// Scene loading, the kept-across-loads scene, per-frame stepping and queued destruction.
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"

namespace lb {

// Keeps one active scene, replaced on each load, beside a persistent one that outlives loads.
// loadScene only records a name; processPendingLoad passes it to loadSceneNow, which tears down
// the old trees, runs the registered builder and then wakes the new roots. Destruction also has
// two steps: requestDestroy deactivates and queues an object, and processDestroyQueue later takes
// it from its owner and frees it. Scenes own roots and parents own children, so lists walked
// across callbacks hold Ref handles that are resolved again before use.
Scene::~Scene() {
    // Roots go before the scheduler so nothing a routine refers to is left half-gone.
    m_roots.clear();
}

SceneManager::SceneManager() : m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    unloadAll();
}

void SceneManager::registerScene(std::string name, Builder builder) {
    m_builders[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return m_builders.find(name) != m_builders.end();
}

// An unknown name is logged and leaves an earlier request of the frame standing.
void SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log("unknown scene '" + std::string(name) + "'");
        return;
    }
    m_pendingLoad = std::string(name);
}

Scene& SceneManager::currentScene() {
    if (m_building) return *m_building;
    if (!m_active) m_active = std::make_unique<Scene>("");
    return *m_active;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    // The active scene comes first, so find prefers its objects to kept ones of the same name.
    if (m_active) out.push_back(m_active.get());
    out.push_back(m_persistent.get());
    return out;
}

void SceneManager::destroyTree(std::unique_ptr<GameObject> object) {
    Lifecycle::destroyTree(*object);
    object.reset();
}

void SceneManager::buildInto(Scene& scene, const Builder& builder) {
    // While set, currentScene answers this scene, so parentless objects the builder creates become
    // its roots.
    m_building = &scene;
    {
        Lifecycle::ConstructionScope scope;
        builder(scene);
    }
    m_building = nullptr;
    // Creation steps run once the whole scene exists, roots in order. A root may leave the list
    // while it wakes (kept across loads, or destroyed), so walk a copy of the list.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(scene.m_roots.size());
    for (const auto& root : scene.m_roots) roots.emplace_back(root.get());
    for (auto& root : roots)
        if (GameObject* o = root.get()) Lifecycle::activateTree(*o);
}

bool SceneManager::loadSceneNow(std::string_view name) {
    auto it = m_builders.find(name);
    if (it == m_builders.end()) {
        log("unknown scene '" + std::string(name) + "'");
        return false;
    }
    // Cleared before teardown and building, so a load requested by either stays pending for the
    // next processPendingLoad.
    m_pendingLoad.clear();
    if (m_active) {
        // Moving the scene out takes it off loadedScenes, so find cannot return objects of the
        // scene being torn down.
        auto old = std::move(m_active);
        // Destroy queued objects of the old scene cleanly first.
        processDestroyQueue();
        // The list is read afresh each round because destroy callbacks may change it; roots go
        // last to first.
        while (!old->m_roots.empty()) {
            auto root = std::move(old->m_roots.back());
            old->m_roots.pop_back();
            Lifecycle::destroyTree(*root);
            root.reset();
        }
        old.reset();
    }
    m_active = std::make_unique<Scene>(it->first);
    buildInto(*m_active, it->second);
    return true;
}

// Moves the whole tree from its topmost ancestor, since a scene's list holds only roots. Does
// nothing when that root is already persistent or has no scene.
void SceneManager::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    if (!from || from == m_persistent.get()) return;
    auto it = std::find_if(from->m_roots.begin(), from->m_roots.end(),
                           [&](const auto& o) { return o.get() == root; });
    if (it == from->m_roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->m_roots.erase(it);
    // Waiting routines and delayed calls live in the old scene's scheduler and would die with it,
    // so they move too. Passing true takes in inactive components.
    std::vector<const Component*> owners;
    for (Component* c : owned->getComponentsInChildren<Component>(true)) owners.push_back(c);
    from->scheduler().moveOwnedTo(m_persistent->scheduler(), owners);
    owned->setSceneRecursive(m_persistent.get());
    m_persistent->m_roots.push_back(std::move(owned));
}

namespace {
// Searches depth first, a parent before its children. An inactive object hides its whole subtree,
// so an active child of an inactive parent is not found.
struct FindVisitor {
    std::string_view name;
    GameObject* visit(GameObject& o) const {
        if (!o.activeSelf() || o.destroyRequested()) return nullptr;
        if (o.name() == name) return &o;
        for (const auto& c : o.children())
            if (GameObject* hit = visit(*c)) return hit;
        return nullptr;
    }
};

// Collects handles, a parent's components before its children's, because the callbacks later run
// from the list may destroy entries.
void collectLive(GameObject& o, std::vector<Ref<Component>>& out) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled()) out.emplace_back(c.get());
    for (const auto& ch : o.children()) collectLive(*ch, out);
}
}  // namespace

GameObject* SceneManager::find(std::string_view name) const {
    FindVisitor v{name};
    for (Scene* s : loadedScenes())
        for (const auto& root : s->roots())
            if (GameObject* hit = v.visit(*root)) return hit;
    return nullptr;
}

void SceneManager::runStartsAndUpdates() {
    std::vector<Ref<Component>> live;
    for (Scene* s : loadedScenes())
        for (size_t i = 0; i < s->m_roots.size(); ++i) collectLive(*s->m_roots[i], live);
    // All starts run before the first update. Each entry is checked again, as an earlier callback
    // may have destroyed or disabled it.
    for (auto& ref : live) {
        Component* c = ref.get();
        if (!c || c->m_started || !c->m_live || !c->isActiveAndEnabled()) continue;
        c->m_started = true;
        c->start();
    }
    for (auto& ref : live) {
        Component* c = ref.get();
        // A component that missed its start above gets no update this frame.
        if (!c || !c->m_started || !c->m_live || !c->isActiveAndEnabled()) continue;
        c->update();
    }
}

void SceneManager::tickSchedulers() {
    for (Scene* s : loadedScenes()) s->scheduler().tick();
}

void SceneManager::requestDestroy(GameObject& object) {
    if (object.m_destroyRequested) return;
    const bool wasActive = object.activeInHierarchy();
    object.m_destroyRequested = true;
    object.m_activeSelf = false;
    if (wasActive) Lifecycle::deactivateTree(object);
    m_destroyQueue.emplace_back(&object);
}

void SceneManager::processDestroyQueue() {
    // onDestroy may ask for more destruction; keep going until the queue is empty.
    while (!m_destroyQueue.empty()) {
        std::vector<Ref<GameObject>> batch;
        // Requests made during the batch go to the emptied queue, so the vector being walked does
        // not change.
        batch.swap(m_destroyQueue);
        for (auto& ref : batch) {
            GameObject* o = ref.get();
            if (!o) continue;  // went with an ancestor
            Lifecycle::destroyTree(*o);
            auto& list = o->parent() ? o->parent()->m_children : o->scene()->m_roots;
            auto it =
                std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
            if (it != list.end()) {
                std::unique_ptr<GameObject> owned = std::move(*it);
                list.erase(it);
            }
        }
    }
}

void SceneManager::processPendingLoad() {
    if (m_pendingLoad.empty()) return;
    std::string name = std::move(m_pendingLoad);
    m_pendingLoad.clear();
    loadSceneNow(name);
}

void SceneManager::unloadAll() {
    processDestroyQueue();
    // Active roots go before persistent ones, so kept objects are still there while the scene's
    // own are destroyed. The persistent scene is emptied but not freed.
    for (auto* scene : {&m_active, &m_persistent}) {
        if (!*scene) continue;
        auto& roots = (*scene)->m_roots;
        while (!roots.empty()) {
            auto root = std::move(roots.back());
            roots.pop_back();
            Lifecycle::destroyTree(*root);
            root.reset();
        }
    }
    m_active.reset();
}

// --- free functions -------------------------------------------------------------------

GameObject* createObject(std::string name, GameObject* parent) {
    SceneManager& sm = Engine::current().scenes();
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = owned.get();
    // A child joins its parent's scene, even while another scene is being built. A parent must
    // already have a scene.
    Scene& scene = parent ? *parent->scene() : sm.currentScene();
    raw->m_scene = &scene;
    raw->m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(owned));
    else
        scene.m_roots.push_back(std::move(owned));
    return raw;
}

GameObject* instantiate(const Prefab& prefab, Vec3 position, float rotation) {
    GameObject* root = createObject(prefab.name);
    {
        Lifecycle::ConstructionScope scope;
        // Placed before build runs, so the builder and the creation steps see the given position.
        root->transform().setLocalPosition(position);
        root->transform().setLocalRotation(rotation);
        if (prefab.build) prefab.build(*root);
    }
    Lifecycle::activateTree(*root);
    return root;
}

GameObject* instantiate(const Prefab& prefab, GameObject* parent, bool worldPositionStays) {
    // The copy is built and activated as a root at the origin, so its creation steps run before it
    // has this parent.
    GameObject* root = instantiate(prefab, Vec3{}, 0.0f);
    root->setParent(parent, worldPositionStays);
    return root;
}

// Null is ignored. A positive delay goes to the scheduler of the object's own scene, which calls
// requestDestroy when it is due.
void destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay <= 0.0f) {
        Engine::current().scenes().requestDestroy(*object);
        return;
    }
    if (Scene* s = object->scene()) s->scheduler().destroyLater(*object, delay);
}

GameObject* find(std::string_view name) {
    return Engine::current().scenes().find(name);
}

void loadScene(std::string_view name) {
    Engine::current().scenes().loadScene(name);
}

void dontDestroyOnLoad(GameObject* object) {
    if (object) Engine::current().scenes().dontDestroyOnLoad(*object);
}

}  // namespace lb
