// The ratio markers, clouds and restarted effects placed by the scene builders.
#include "scenes/presentation_parts.h"

#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider_2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/ui_factory.h"
#include "presentation/cloud_move.h"
#include "presentation/resimulate_particle_system.h"
#include "presentation/screen_ratio_corrector.h"
#include "presentation/screen_ratio_trigger.h"

namespace presentation_parts {

namespace {
// The corner box only needs to be a box; the region only needs to be larger than any screen.
constexpr float kCornerSize = 8.0f;
constexpr float kRegionSize = 100000.0f;

// An object of the scene being built, active or not.
lb::GameObject* findAnywhere(lb::GameObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (const auto& child : o.children())
        if (lb::GameObject* hit = findAnywhere(*child, name)) return hit;
    return nullptr;
}

lb::GameObject* findInScene(const std::string& name) {
    for (const auto& root : lb::Engine::current().scenes().currentScene().roots())
        if (lb::GameObject* hit = findAnywhere(*root, name)) return hit;
    lb::log("presentation: the scene has no '" + name + "'");
    return nullptr;
}
}  // namespace

ScreenRatioCorrector* addScreenRatioCorrection(lb::Canvas& canvas) {
    auto* scaler = canvas.getComponent<lb::CanvasScaler>();
    auto* corrector =
        lb::createObject("ScreenRatioCorrector")->addComponent<ScreenRatioCorrector>();
    corrector->parentCanvas = scaler;
    const lb::Vec2 reference = scaler ? scaler->referenceResolution : lb::Vec2{1920.0f, 1080.0f};
    lb::GameObject* root = &canvas.gameObject();

    // Pinned to the canvas' top-right corner: it moves out as the rising factor grows the
    // canvas (in canvas units) towards the screen's shape.
    lb::GameObject* corner = lb::createObject("screen_corner", root);
    lb::ui::place(*corner, {1.0f, 1.0f}, {kCornerSize, kCornerSize}, {}, {1.0f, 1.0f});
    corner->addComponent<lb::BoxCollider2D>();

    // Fixed to the canvas' centre: everything right of the reference width (plus the margin)
    // and above the reference height (less the tolerance).
    lb::GameObject* region = lb::createObject("ratio_trigger", root);
    lb::ui::place(*region, {0.5f, 0.5f}, {kRegionSize, kRegionSize},
                  {reference.x * 0.5f + kWideMargin, reference.y * 0.5f - kFitTolerance},
                  {0.0f, 0.0f});
    region->addComponent<lb::BoxCollider2D>()->isTrigger = true;
    region->addComponent<ScreenRatioTrigger>();
    return corrector;
}

lb::GameObject* addCloud(lb::GameObject* parent, const std::string& name, lb::Vec2 anchorPosition,
                         float radius, float startDegrees, lb::Vec2 size, lb::Sprite sprite,
                         lb::Color color) {
    lb::GameObject* anchor = lb::createObject(name + "_anchor", parent);
    lb::ui::place(*anchor, {0.5f, 0.5f}, {0.0f, 0.0f}, anchorPosition);
    const float turn = startDegrees * 3.14159265f / 180.0f;
    lb::Image* cloud =
        lb::ui::makeImage(anchor, name, size, {radius * std::cos(turn), radius * std::sin(turn)},
                          color, std::move(sprite));
    cloud->raycastTarget = false;
    cloud->preserveAspect = true;
    // Turned as if it had come round from straight above, where it stands upright.
    cloud->transform().setLocalRotation(startDegrees - 90.0f);
    cloud->gameObject().addComponent<CloudMove>();
    return &cloud->gameObject();
}

ResimulateParticleSystem* restartEvery(lb::ParticleSystem& effect, float seconds) {
    auto* restart = effect.gameObject().addComponent<ResimulateParticleSystem>();
    restart->restartTime = seconds;
    return restart;
}

lb::ParticleSystem* addSparkleBurst(lb::GameObject* parent, const std::string& name,
                                    lb::Vec2 position, const SparkleBurst& look, float every) {
    lb::GameObject* o = lb::createObject(name, parent);
    lb::ui::place(*o, {0.5f, 0.5f}, {0, 0}, position);
    auto* sparkles = o->addComponent<lb::ParticleSystem>();
    sparkles->setStartColor(look.color);
    sparkles->shapeSize = look.area;
    sparkles->burstCount = look.count;
    sparkles->emissionRate = 0.0f;
    sparkles->looping = false;
    sparkles->duration = look.duration;
    sparkles->startLifetime = look.lifetime;
    sparkles->startSize = look.size;
    sparkles->startSpeed = look.speed;
    sparkles->gravity = look.gravity;
    restartEvery(*sparkles, every);
    return sparkles;
}

void addToLevelScene() {
    if (lb::GameObject* canvas = findInScene("Canvas"))
        if (auto* c = canvas->getComponent<lb::Canvas>()) addScreenRatioCorrection(*c);

    lb::GameObject* win = findInScene("background_win");
    if (!win) return;
    addSparkleBurst(win, "win_sparkles", {},
                    {.color = {1.0f, 0.92f, 0.55f, 1.0f},
                     .area = {900, 420},
                     .count = 26,
                     .duration = 2.0f,
                     .lifetime = 1.4f,
                     .size = 52.0f,
                     .speed = 60.0f,
                     .gravity = 40.0f},
                    2.5f);
}

}  // namespace presentation_parts
