// Scenes: trees of scene objects built by registered builders, loaded by name at the end of the
// frame, plus the objects kept across loads. Also the free functions components use to make,
// find and destroy objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scheduler.h"

namespace lb {

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    Scheduler& scheduler() { return m_scheduler; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend GameObject* createObject(std::string name, GameObject* parent);
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    Scheduler m_scheduler;
};

// A template: a builder that makes a fresh copy of an object tree under the root it is given.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;
    // Asks for a load at the end of this frame; the last request of a frame wins.
    void loadScene(std::string_view name);
    // Loads at once (between frames: start-up, the driver's `scene` command).
    bool loadSceneNow(std::string_view name);

    Scene* activeScene() const { return m_active.get(); }
    Scene& persistentScene() { return *m_persistent; }
    // The scene new root objects go to: the one being built, else the active one.
    Scene& currentScene();
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(std::string_view name) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : loadedScenes())
            for (const auto& root : s->roots()) {
                auto part = root->getComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        return out;
    }
    std::vector<Scene*> loadedScenes() const;

    // Frame phases, called by the engine.
    void runStartsAndUpdates();
    void tickSchedulers();
    void requestDestroy(GameObject& object);
    void processDestroyQueue();
    void processPendingLoad();
    void unloadAll();

private:
    void buildInto(Scene& scene, const Builder& builder);
    void destroyTree(std::unique_ptr<GameObject> object);

    std::map<std::string, Builder, std::less<>> m_builders;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    Scene* m_building = nullptr;
    std::string m_pendingLoad;
    std::vector<Ref<GameObject>> m_destroyQueue;
};

// --- what components call -------------------------------------------------------------

// Makes an active object under `parent`, or as a root of the current scene.
GameObject* createObject(std::string name, GameObject* parent = nullptr);
// Copies a template at a world position and turn, as a root of the current scene.
GameObject* instantiate(const Prefab& prefab, Vec3 position = {}, float rotation = 0.0f);
// Copies a template and attaches it to `parent`, keeping its world placement or not.
GameObject* instantiate(const Prefab& prefab, GameObject* parent, bool worldPositionStays);
// Destroys at the end of this frame (inactive at once), or after `delay` seconds of game time.
void destroy(GameObject* object, float delay = 0.0f);
// The active object with exactly this name in the loaded scenes, or nullptr.
GameObject* find(std::string_view name);
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);
void loadScene(std::string_view name);
void dontDestroyOnLoad(GameObject* object);

}  // namespace lb
