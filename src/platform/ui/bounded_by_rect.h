// A promise that nothing below an object draws outside its rectangle, so that drawing can pass
// over the whole branch at once when the rectangle is off screen or outside the clip: a list
// of hundreds of entries then costs the few that show, not every object of every entry.
#pragma once

#include "platform/core/component.h"

namespace lb {

class BoundedByRect : public Component {
public:
    const char* typeName() const override { return "BoundedByRect"; }
};

}  // namespace lb
