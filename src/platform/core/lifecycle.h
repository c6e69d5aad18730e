// Internal: the order in which components hear that they were created, enabled, disabled and
// destroyed, and the deferral of creation steps while a scene or template is being built.
#pragma once

namespace lb {

class Component;
class GameObject;

class Lifecycle {
public:
    // While a scene or template is being built, creation steps wait until the tree is whole,
    // so builders can set every field before awake runs.
    class ConstructionScope {
    public:
        ConstructionScope() { ++s_depth; }
        ~ConstructionScope() { --s_depth; }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    };
    static bool constructing() { return s_depth > 0; }

    // Runs awake/onEnable for every component that is now active but has not heard so yet.
    static void activateTree(GameObject& root);
    // Runs onDisable for every component that had been enabled, and ends its routines.
    static void deactivateTree(GameObject& root);
    static void enable(Component& c);
    static void disable(Component& c, bool stopRoutines);
    // onDestroy for every component that has awoken, and the end of its scheduler entries.
    static void destroyTree(GameObject& root);

private:
    static inline int s_depth = 0;
};

}  // namespace lb
