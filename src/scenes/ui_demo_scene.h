// A scene that shows every kind of UI object once: pictures, texts in the ten languages and the
// controls; used to look at the toolkit and to measure it.
#pragma once

namespace lb {
class SceneManager;
}

// Registers the scene as "ui_demo".
void registerUiDemoScene(lb::SceneManager& scenes);
