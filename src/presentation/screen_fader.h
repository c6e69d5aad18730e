// The full-screen black fade every scene opens with and every fading scene change ends with.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

// In fades to black, Out reveals; the fader itself enters InEnd and OutEnd at the bounds.
enum class FadeState { In = 0, Out = 1, Stop = 2, InEnd = 3, OutEnd = 4 };

class ScreenFader : public lb::Component {
public:
    lb::TexturePtr colorTexture;
    lb::Color fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Written only by the fader; 1 and above is fully black, 0 and below invisible.
    float fadeBalance = 0.0f;
    FadeState fadeState = FadeState::In;
    float fadeSpeed = 1.0f;
    float fromInDelay = 0.0f;
    float fromOutDelay = 0.0f;

    void onOverlay() override;
    const char* typeName() const override { return "ScreenFader"; }

protected:
    void awake() override;
    void update() override;
};
