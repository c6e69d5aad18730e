// The monkey's choice of actions; the shares keep scene changes frequent and fades finishing.
#include "support/monkey.h"

#include <vector>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace lb::test {

// Plays at random, with every choice drawn from one seeded generator. Each act picks a kind of
// action by its share, notes it for lastAction and then carries it out, so the note is there even
// if the action fails. Adding or reordering a draw changes the later play of a seed.
Monkey::Monkey(lb::HeadlessApp& app, uint32_t seed) : m_app(app), m_random(seed) {}

float Monkey::coord(float size) {
    // A little beyond the screen on either side: taps at the edge must be harmless too.
    return std::uniform_real_distribution<float>(-8.0f, size + 8.0f)(m_random);
}

bool Monkey::tapButton() {
    std::vector<lb::GameObject*> live;
    for (lb::Button* b : m_app.engine().scenes().findComponents<lb::Button>())
        if (b->interactable()) live.push_back(&b->gameObject());
    // Must come before the draw below: with an empty list, size() - 1 would wrap to a huge index.
    if (live.empty()) return false;
    lb::GameObject* pick =
        live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(m_random)];
    // Position and name are read before the tap, which may remove the button.
    const lb::Vec2 at = m_app.screenCenter(*pick);
    m_last = "tap " + pick->name();
    m_app.tapAt(at.x, at.y);
    return true;
}

void Monkey::act() {
    const float w = static_cast<float>(m_app.engine().screenWidth());
    const float h = static_cast<float>(m_app.engine().screenHeight());
    // Out of 100: 35 button taps, 30 taps anywhere, 17 drags, 6 back presses, 12 waits.
    const int roll = std::uniform_int_distribution<int>(0, 99)(m_random);
    if (roll < 35) {
        // With no live button the roll falls through to a tap anywhere.
        if (tapButton()) return;
    }
    if (roll < 65) {
        const float x = coord(w), y = coord(h);
        m_last = "tap at " + std::to_string(x) + "," + std::to_string(y);
        m_app.tapAt(x, y);
    } else if (roll < 82) {
        // Separate variables fix the order of the draws; as call arguments it would be
        // unspecified.
        const float x1 = coord(w), y1 = coord(h), x2 = coord(w), y2 = coord(h);
        const int frames = std::uniform_int_distribution<int>(2, 12)(m_random);
        m_last = "drag " + std::to_string(x1) + "," + std::to_string(y1) + " to " +
                 std::to_string(x2) + "," + std::to_string(y2);
        m_app.drag(x1, y1, x2, y2, frames);
    } else if (roll < 88) {
        m_last = "back";
        m_app.pressBack();
    } else {
        const int frames = std::uniform_int_distribution<int>(1, 90)(m_random);
        m_last = "wait " + std::to_string(frames);
        m_app.stepFrames(frames);
    }
}

}  // namespace lb::test
