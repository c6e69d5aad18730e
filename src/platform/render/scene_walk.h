// The frame's draw list from the scene trees: world sprites through the cameras (lowest depth
// first, then by sorting order), canvases by sort order (children over parents, later siblings
// over earlier), then the overlays that components draw. Knows nothing of how it is drawn.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/overlay.h"

namespace lb {

// Fills `list` for the engine's screen, `overlays` in drawing order (a lower depth later, on
// top) and `clear` with the first camera's background (black without one).
void walkScenes(Engine& engine, DrawList& list, std::vector<Overlay::Command>& overlays,
                Color& clear);

class Renderable;
// Every renderable the walk reaches (at any alpha: a scene that fades in draws the same later),
// with the state it would be drawn in, drawn by no one: what a frame's drawing will ask of the
// fonts can then be done ahead, a few at a time. `list` is reset to the engine's screen.
std::vector<std::pair<Renderable*, DrawState>> sceneDraws(Engine& engine, DrawList& list);

}  // namespace lb
