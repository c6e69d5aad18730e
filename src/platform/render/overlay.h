// Immediate-mode overlay drawing from Component::onOverlay: full-screen tints and the like,
// drawn after the scene and every canvas. A lower depth is drawn over a higher one.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace lb {

class Overlay {
public:
    // Depth for the following draws; lower is on top. Starts at 0 for each component.
    static void setDepth(int depth);
    static int depth();
    // Tint for the following draws; alpha above 1 is opaque, below 0 invisible.
    static void setColor(Color color);
    static Color color();
    // Draws a texture stretched over a screen rectangle (pixels, origin top-left), alpha
    // blended and tinted by the current colour.
    static void drawTexture(Rect screen, const TexturePtr& texture);

    struct Command {
        int depth;
        int order;
        Rect screen;
        TexturePtr texture;
        Color color;
    };
    // Used by the renderer: collects the draws of one frame.
    static void begin();
    static void beginComponent();
    static std::vector<Command> end();
};

}  // namespace lb
