// The draws a frame will make, gathered ahead: drawing each gathered text once leaves the frame
// nothing to lay out or rasterize, whatever alpha, scale or effect the text is shown with.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/font_stack.h"
#include "platform/render/scene_walk.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

TEST(SceneDraws, TextsDrawnAheadLeaveTheFrameNothingToLayOut) {
    HeadlessApp app;
    app.registerScene("menu", [](Scene&) {
        Canvas* canvas = ui::makeCanvas("canvas", 0);
        GameObject* root = &canvas->gameObject();
        ui::makeText(root, "plain", "Play", {400, 80}, {0, 200});
        Text* ringed = ui::makeText(root, "ringed", "Lookabout", {900, 160}, {0, 350});
        ringed->effect = TextEffect::Outline;
        ringed->effectDistance = {3.0f, -3.0f};
        ringed->effectColor = {0.2f, 0.1f, 0.1f, 1.0f};
        // A panel that fades in: drawn at no alpha now, at full alpha a moment later.
        GameObject* fading = createObject("fading", root);
        fading->addComponent<CanvasGroup>()->alpha = 0.0f;
        ui::makeText(fading, "settings", "Settings", {300, 60}, {-200, -300});
        // Twice the size on screen: its lines are rasterized at twice the pixels.
        GameObject* large = createObject("large", root);
        large->transform().setLocalScale({2.0f, 2.0f, 1.0f});
        ui::makeText(large, "about", "About", {300, 60}, {200, -150});
        // Not shown at all: not the frame's to draw.
        GameObject* hidden = createObject("hidden", root);
        ui::makeText(hidden, "closed", "Close", {300, 60}, {0, 0});
        hidden->setActive(false);
    });
    ASSERT_TRUE(app.loadScene("menu"));
    FontStack& fonts = FontStack::shared();
    fonts.clearCache();

    DrawList scratch;
    int texts = 0;
    for (auto& [renderable, state] : sceneDraws(app.engine(), scratch)) {
        auto* text = dynamic_cast<Text*>(renderable);
        if (!text) continue;
        ++texts;
        state.alpha = 1.0f;
        text->draw(scratch, state);
    }
    EXPECT_EQ(texts, 4) << "the shown texts, the faded one too, not the hidden one";
    const size_t ahead = fonts.cacheEntries();
    EXPECT_GE(ahead, 5u) << "four lines and the title's outline ring";

    app.stepFrames(1);
    app.renderNow();
    EXPECT_EQ(fonts.cacheEntries(), ahead) << "the frame laid out a line the gathering missed";
    lb::find("fading")->getComponent<CanvasGroup>()->alpha = 1.0f;
    app.stepFrames(1);
    app.renderNow();
    EXPECT_EQ(fonts.cacheEntries(), ahead) << "the faded text, shown, was laid out again";
}
