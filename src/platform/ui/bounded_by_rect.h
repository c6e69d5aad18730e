// A promise that nothing below an object draws outside its rectangle, so that drawing can pass
// over the whole branch at once when the rectangle is off screen or outside the clip: a list
// of hundreds of entries then costs the few that show, not every object of every entry.
#pragma once

#include <functional>

#include "platform/core/component.h"

namespace lb {

class BoundedByRect : public Component {
public:
    const char* typeName() const override { return "BoundedByRect"; }

    // Called once when the branch lies more than a view's size beyond what shows, and again
    // only after it has come nearer in between: a long list lets an entry's own pictures go
    // there, to be read again as it scrolls back.
    std::function<void()> onFarOffScreen;

    // The drawing walk says where the branch stands each frame it passes it.
    void seenNear() { m_far = false; }
    void seenFar() {
        if (m_far) return;
        m_far = true;
        if (onFarOffScreen) onFarOffScreen();
    }

private:
    bool m_far = false;
};

}  // namespace lb
