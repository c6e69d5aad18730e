// A picture on a canvas: a sprite (or a plain colour without one), an override sprite that
// takes precedence, and a swap sprite kept by buttons for their pressed state.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace lb {

class Image : public Graphic {
public:
    const Sprite& sprite() const { return m_sprite; }
    void setSprite(Sprite s) { m_sprite = std::move(s); }
    const Sprite& overrideSprite() const { return m_override; }
    void setOverrideSprite(Sprite s) { m_override = std::move(s); }
    // What is drawn: the state sprite of a button, else the override, else the sprite.
    const Sprite& activeSprite() const;
    void setStateSprite(Sprite s) { m_stateSprite = std::move(s); }
    const Sprite& stateSprite() const { return m_stateSprite; }

    // Fit the picture inside the rectangle keeping its proportions.
    bool preserveAspect = false;
    // Sets the rectangle to the active sprite's pixel size.
    void setNativeSize();

    void draw(DrawList& list, const DrawState& state) override;
    const char* typeName() const override { return "Image"; }

private:
    Sprite m_sprite;
    Sprite m_override;
    Sprite m_stateSprite;
};

}  // namespace lb
