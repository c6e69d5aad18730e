// Command line entry point: parses options, picks a backend and runs the loop.
#include <cstring>
#include <string>

#include "platform/backend/sdl/sdl_app.h"
#include "platform/core/engine.h"
#include "scenes/ui_demo_scene.h"

int main(int argc, char** argv) {
    std::string scene = "ui_demo";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scene") == 0) scene = argv[i + 1];
    lb::SdlApp app(lb::SdlApp::Options::parse(argc, argv));
    if (!app.ok()) return 1;
    registerUiDemoScene(app.engine().scenes());
    return app.run(scene);
}
