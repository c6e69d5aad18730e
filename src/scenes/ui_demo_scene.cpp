// The toolkit's demonstration scene.
#include "scenes/ui_demo_scene.h"

#include "platform/core/scene.h"

void registerUiDemoScene(lb::SceneManager& scenes) {
    scenes.registerScene("ui_demo", [](lb::Scene&) {});
}
