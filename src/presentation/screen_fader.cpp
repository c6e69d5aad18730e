// The fader's balance, its five states and the black overlay.
#include "presentation/screen_fader.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/overlay.h"

void ScreenFader::awake() {
    colorTexture = std::make_shared<lb::Texture>(1, 1);
    colorTexture->setPixel(0, 0, {0.0f, 0.0f, 0.0f, 1.0f});
    colorTexture->apply();
    // Every scene opens fully black.
    fadeBalance = fromInDelay + 1.0f;
}

void ScreenFader::update() {
    // The overlay of this frame shows where the balance stood when the frame began.
    fadeColor.a = fadeBalance;

    // The delays stretch the range past the visible 0 to 1. With fromInDelay 0.5 the balance rises
    // to 1.5, so a later Out at speed 1 stays fully black for its first half second.
    const float upper = fromInDelay + 1.0f;
    // The test is strict, so a balance exactly on the bound keeps its state. After awake() the
    // first In step goes past the bound, and the next update brings it back and enters InEnd.
    if (upper < fadeBalance) {
        fadeState = FadeState::InEnd;
        fadeBalance = upper;
    }
    const float lower = -fromOutDelay;
    if (fadeBalance < lower) {
        fadeState = FadeState::OutEnd;
        fadeBalance = lower;
        // Without this return the switch would only set the same bound again, as OutEnd does on
        // later frames.
        return;
    }
    switch (fadeState) {
        case FadeState::In:
            fadeBalance = fadeBalance + lb::Time::deltaTime() * fadeSpeed;
            break;
        case FadeState::Out:
            fadeBalance = fadeBalance - lb::Time::deltaTime() * fadeSpeed;
            break;
        case FadeState::Stop:
            break;
        case FadeState::InEnd:
            fadeBalance = upper;
            break;
        case FadeState::OutEnd:
            fadeBalance = lower;
            break;
        default:
            break;
    }
}

void ScreenFader::onOverlay() {
    if (!colorTexture) return;
    lb::Overlay::setDepth(-2);
    lb::Overlay::setColor(fadeColor);
    const lb::Engine& e = lb::engine();
    lb::Overlay::drawTexture(
        {0.0f, 0.0f, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())},
        colorTexture);
}
