// The overlay calls of one frame, gathered while components draw their overlays.
#include "platform/render/overlay.h"

namespace lb {

namespace {
// Each draw call appends a command to one function-local static shared by all callers, stamped
// with the depth and colour set at that moment and a running order number; begin has to open the
// frame before end hands the list over.
struct OverlayState {
    int depth = 0;
    Color color;
    int order = 0;
    std::vector<Overlay::Command> commands;
};
OverlayState& state() {
    static OverlayState s;
    return s;
}
}  // namespace

void Overlay::setDepth(int depth) {
    state().depth = depth;
}
int Overlay::depth() {
    return state().depth;
}
void Overlay::setColor(Color color) {
    state().color = color;
}
Color Overlay::color() {
    return state().color;
}

void Overlay::drawTexture(Rect screen, const TexturePtr& texture) {
    OverlayState& s = state();
    s.commands.push_back({s.depth, s.order++, screen, texture, s.color});
}

void Overlay::begin() {
    state().commands.clear();
    state().order = 0;
    beginComponent();
}

void Overlay::beginComponent() {
    state().depth = 0;
    state().color = Color{};
}

// Moves the list out uncopied; the next begin clears whatever the move left.
std::vector<Overlay::Command> Overlay::end() {
    return std::move(state().commands);
}

}  // namespace lb
