// The driver's way into the game running in the browser: the window backend, stepped in fixed
// frames between the page's own animation frames.
#pragma once

#include "platform/backend/play_host.h"

namespace lb {

class SdlApp;

class WebPlayHost : public PlayHost {
public:
    explicit WebPlayHost(SdlApp& app) : m_app(app) {}

    Engine& engine() override;
    bool loadScene(std::string_view name) override;
    void stepFrames(int n = 1) override;
    void setDeltaTime(float seconds) override { m_deltaTime = seconds; }
    GameObject* find(std::string_view name) const override;
    Vec2 screenCenter(const GameObject& object) const override;
    InputSystem& input() override;
    bool screenshot(const std::string& path) override;

private:
    SdlApp& m_app;
    float m_deltaTime = 1.0f / 60.0f;
};

}  // namespace lb
