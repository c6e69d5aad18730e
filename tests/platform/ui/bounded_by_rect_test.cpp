// A branch that promises to stay inside its rectangle is passed over when the rectangle cannot
// show, and drawn whole when any of it can.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/ui/bounded_by_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

TEST(BoundedByRect, BranchesOutsideTheClipAreLeftOutAndOthersDrawnWhole) {
    struct Case {
        std::string name;
        Vec2 position;  // of a 200x100 entry, in a 400x400 mask at the screen's centre
        bool bounded;
        size_t drawn;   // the entry's frame and its child, as large as the entry
        int culled;     // quads made and then found off screen or outside the clip
    };
    const Case cases[] = {
        {"inside", {0, 0}, true, 2, 0},
        {"across the mask's edge", {0, 230}, true, 2, 0},
        {"well outside", {0, 400}, true, 0, 0},
        {"off screen beside the mask", {1200, 0}, true, 0, 0},
        {"well outside, without the promise", {0, 400}, false, 0, 2},
    };
    for (const Case& c : cases) {
        HeadlessApp app;
        app.registerScene("s", [&](Scene&) {
            Canvas* canvas = ui::makeCanvas("c");
            GameObject* mask = createObject("mask", &canvas->gameObject());
            ui::place(*mask, {0.5f, 0.5f}, {400, 400});
            mask->addComponent<RectMask>();
            Image* entry = ui::makeImage(mask, "entry", {200, 100}, c.position, {1, 0, 0, 1});
            if (c.bounded) entry->gameObject().addComponent<BoundedByRect>();
            ui::makeImage(&entry->gameObject(), "child", {200, 100}, {}, {0, 0, 1, 1});
        });
        ASSERT_TRUE(app.loadScene("s"));
        app.renderSystem().buildFrame();
        EXPECT_EQ(app.renderSystem().drawList().quads().size(), c.drawn) << c.name;
        EXPECT_EQ(app.renderSystem().drawList().culledCount(), c.culled) << c.name;
    }
}
