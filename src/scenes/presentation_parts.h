// Pieces every scene builder can add: the wide-screen fitting of the canvases, clouds circling
// an anchor, and particle effects restarted at an interval.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace lb {
class Canvas;
class GameObject;
class ParticleSystem;
}  // namespace lb

class ResimulateParticleSystem;
class ScreenRatioCorrector;

namespace presentation_parts {

// How far, in canvas units, the screen's edge may stay inside the layout's reference area and
// still count as showing it: float rounding of the scale can leave the top edge a hair short.
inline constexpr float kFitTolerance = 0.5f;
// How far the screen's corner must reach past the reference area's side: a 16:9 screen lands
// exactly on it, the narrowest screen counted as wide (ratio 1.7785) about 0.39 units past.
inline constexpr float kWideMargin = 0.25f;

// Adds the object "ScreenRatioCorrector" searching the scaler of `canvas`, and, as the last
// children of `canvas`, the two colliders whose contact ends the search: "screen_corner", a
// small box in the canvas' top-right corner, and "ratio_trigger", the region beyond the
// reference area's top-right corner. They touch once the canvas shows the whole reference
// height with width to spare, i.e. once the layout fits a screen wider than 16:9. On 16:9 and
// narrower screens they never touch, so nothing is stored there. Call it after the scene's
// own children of `canvas` exist, so their indices stay as the scene's components expect.
ScreenRatioCorrector* addScreenRatioCorrection(lb::Canvas& canvas);

// An empty rectangle "<name>_anchor" under `parent` at `anchorPosition`, and under it the
// picture `name`, `radius` units from the anchor at `startDegrees` round it (0: right, 90:
// above), circling it with CloudMove. The picture is upright when straight above its anchor
// and turns with its path. Returns the cloud.
lb::GameObject* addCloud(lb::GameObject* parent, const std::string& name, lb::Vec2 anchorPosition,
                         float radius, float startDegrees, lb::Vec2 size, lb::Sprite sprite,
                         lb::Color color = {1.0f, 1.0f, 1.0f, 1.0f});

// Restarts `effect` and its child effects every `seconds`.
ResimulateParticleSystem* restartEvery(lb::ParticleSystem& effect, float seconds);

// A burst of sparkles: `count` at once over `area`, none more until the next restart.
struct SparkleBurst {
    lb::Color color;
    lb::Vec2 area;
    int count = 0;
    float duration = 0.0f;  // seconds of one run
    float lifetime = 0.0f;  // seconds each sparkle lives
    float size = 0.0f;
    float speed = 0.0f;
    float gravity = 0.0f;
};

// The burst as the object `name` under `parent`, centred at `position`, coming again every
// `every` seconds.
lb::ParticleSystem* addSparkleBurst(lb::GameObject* parent, const std::string& name,
                                    lb::Vec2 position, const SparkleBurst& look, float every);

// What the level scene gets from here; its builder calls this last, once "Canvas" (the
// picture's canvas, best with a match factor of 0 so 4:3 screens keep the whole width) and
// the inactive win panel "background_win" exist:
// - the wide-screen fitting on "Canvas" (addScreenRatioCorrection);
// - "win_sparkles", a burst of sparkles over the win panel, as its last child (the panel's
//   own children keep their indices), that comes again every 2.5 seconds while the panel
//   shows; its restarts count from the moment the panel first shows.
// A missing object is skipped with a log line, so a half-built scene still loads.
void addToLevelScene();

}  // namespace presentation_parts
