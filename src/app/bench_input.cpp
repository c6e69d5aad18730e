// Measured runs: waiting out a level's intro, holding the zoom, and the fingers of each frame.
#include "app/bench_input.h"

#include <cmath>
#include <cstdint>

#include "level/level.h"
#include "level/picture_camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace lookabout {

namespace {

// One gesture lasts two seconds at 60 frames a second: down, 118 moves, up.
constexpr int kCycle = 120;
// The intro takes about 220 frames; a run far past that is stuck.
constexpr int kMostSettleFrames = 2000;
constexpr float kPi = 3.14159265358979323846f;

using Phase = lb::FingerTouch::Phase;

lb::FingerTouch finger(Phase phase, std::int64_t id, float x, float y) {
    return {phase, id, x, y};
}

template <class T>
T* componentNamed(lb::Engine& engine, const char* name) {
    lb::GameObject* o = engine.scenes().find(name);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

std::optional<BenchGesture> benchGestureNamed(std::string_view name) {
    if (name == "pinch") return BenchGesture::Pinch;
    if (name == "pan") return BenchGesture::Pan;
    if (name == "scroll") return BenchGesture::Scroll;
    return std::nullopt;
}

bool settleLevelView(lb::Engine& engine, float zoom, const std::function<bool()>& frame) {
    for (int i = 0; i < kMostSettleFrames; ++i) {
        auto* level = componentNamed<Level>(engine, "GameManager");
        auto* camera = componentNamed<PictureCamera>(engine, "level_camera");
        if (level && camera && !level->isPaused()) {
            if (camera->targetZoom() != zoom) {
                const lb::Vec3 middle = camera->gameObject().transform().position();
                camera->zoomAbout(
                    lb::Canvas::uiToScreen(middle, engine.screenWidth(), engine.screenHeight()),
                    zoom);
            }
            if (camera->zoom() == zoom) return true;
        }
        if (!frame()) return false;
    }
    return false;
}

std::vector<lb::FingerTouch> benchFingers(BenchGesture gesture, int index, int frames) {
    if (gesture == BenchGesture::Scroll) {
        // The list builds an entry a frame: 315 of them, then it shows.
        constexpr int kBuilt = 400, kFlick = 30;
        if (index < kBuilt) return {};
        const int k = (index - kBuilt) % kFlick;
        const bool back = index - kBuilt >= (frames - kBuilt) / 2;
        const Phase type = k == 0 ? Phase::Down : k == kFlick - 1 ? Phase::Up : Phase::Move;
        const float t = static_cast<float>(k) / static_cast<float>(kFlick - 1);
        const float y = back ? 0.3f + 0.4f * t : 0.7f - 0.4f * t;
        return {finger(type, 1, 0.5f, y)};
    }
    const int k = index % kCycle;
    const Phase type = k == 0 ? Phase::Down : k == kCycle - 1 ? Phase::Up : Phase::Move;
    const float phase = static_cast<float>(k) / static_cast<float>(kCycle - 1);
    // Right of the side panel and below the buttons: on the picture on every screen shape.
    const float cx = 0.56f, cy = 0.62f;
    switch (gesture) {
        case BenchGesture::Pinch: {
            const float half = 0.05f + 0.15f * std::sin(kPi * phase);
            return {finger(type, 1, cx - half, cy), finger(type, 2, cx + half, cy)};
        }
        case BenchGesture::Pan: {
            const float a = 2.0f * kPi * phase;
            return {
                finger(type, 1, cx + 0.15f * std::sin(a), cy + 0.2f * (1.0f - std::cos(a)) - 0.2f)};
        }
        case BenchGesture::Scroll:
        case BenchGesture::None:
            break;
    }
    return {};
}

}  // namespace lookabout
