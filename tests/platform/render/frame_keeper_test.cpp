// The damage policy of kept frames, frame after frame: where each frame draws, and whether it
// binds the kept texture. No renderer is involved.
#include "platform/render/frame_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lb;

namespace {

constexpr PixelRect kScreen{0, 0, 1280, 720};

DrawnQuad quadAt(PixelRect r, uint32_t version = 1) {
    DrawnQuad q;
    q.texture = 5;
    q.version = version;
    q.corners[0] = {static_cast<float>(r.x), static_cast<float>(r.y)};
    q.corners[1] = {static_cast<float>(r.x + r.w), static_cast<float>(r.y)};
    q.corners[2] = {static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h)};
    q.corners[3] = {static_cast<float>(r.x), static_cast<float>(r.y + r.h)};
    q.color = {1, 1, 1, 1};
    q.area = r;
    return q;
}

const std::vector<DrawnQuad> kStill{quadAt(kScreen), quadAt({40, 30, 60, 20})};
const std::vector<DrawnQuad> kTicked{quadAt(kScreen), quadAt({40, 30, 60, 20}, 2)};
const std::vector<DrawnQuad> kAllNew{quadAt(kScreen, 3), quadAt({40, 30, 60, 20})};

struct Frame {
    std::vector<DrawnQuad> drawn;
    PixelRect screen = kScreen;
    bool refuseTexture = false;  // the renderer cannot draw into the kept texture
    // Expected:
    std::vector<PixelRect> regions;
    bool intoTexture;
};

struct KeeperCase {
    std::string name;
    FrameKeeper::Keep keep;
    bool keepFrame;
    std::vector<Frame> frames;
};

}  // namespace

TEST(FrameKeeper, PlansEachFrameFromTheOneBefore) {
    using Keep = FrameKeeper::Keep;
    const PixelRect digit{40, 30, 60, 20};
    const PixelRect small{0, 0, 640, 360};
    const KeeperCase cases[] = {
        {"kept in a texture",
         Keep::Texture,
         true,
         {
             {kStill, kScreen, false, {kScreen}, false},  // first: straight to the screen
             {kStill, kScreen, false, {kScreen}, true},   // the texture filled whole once
             {kStill, kScreen, false, {}, false},         // still: the texture is not bound
             {kStill, kScreen, false, {}, false},
             {kTicked, kScreen, false, {digit}, true},     // a part into the texture
             {kAllNew, kScreen, false, {kScreen}, false},  // all over: straight again
             {kAllNew, kScreen, false, {kScreen}, true},   // and the texture whole again
             {kAllNew, kScreen, false, {}, false},
         }},
        {"kept on the surface",
         Keep::Surface,
         true,
         {
             {kStill, kScreen, false, {kScreen}, false},
             {kStill, kScreen, false, {}, false},
             {kTicked, kScreen, false, {digit}, false},
             {kTicked, small, false, {small}, false},  // a new screen size: whole
             {kTicked, small, false, {}, false},
         }},
        {"nothing kept: a frame that changes is drawn whole, a still one not at all",
         Keep::Redraw,
         true,
         {
             {kStill, kScreen, false, {kScreen}, false},
             {kStill, kScreen, false, {}, false},
             {kTicked, kScreen, false, {kScreen}, false},
             {kTicked, kScreen, false, {}, false},
         }},
        {"a renderer without targets draws every frame whole",
         Keep::Texture,
         true,
         {
             {kStill, kScreen, false, {kScreen}, false},
             {kStill, kScreen, true, {kScreen}, false},
             {kTicked, kScreen, true, {kScreen}, false},
         }},
        {"nothing kept",
         Keep::Texture,
         false,
         {
             {kStill, kScreen, false, {kScreen}, false},
             {kStill, kScreen, false, {kScreen}, false},
         }},
    };
    for (const KeeperCase& c : cases) {
        FrameKeeper keeper;
        keeper.setKeepFrame(c.keepFrame);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            FrameKeeper::Plan plan = keeper.plan(f.drawn, f.screen, c.keep);
            if (plan.intoTexture && f.refuseTexture) keeper.textureRefused(plan);
            const std::string where = c.name + ", frame " + std::to_string(i + 1);
            EXPECT_EQ(plan.regions, f.regions) << where;
            EXPECT_EQ(plan.intoTexture, f.intoTexture) << where;
            EXPECT_EQ(plan.whole, f.regions.size() == 1 && f.regions[0] == f.screen) << where;
            EXPECT_EQ(plan.screenChanged(), !f.regions.empty()) << where;
        }
    }
}

TEST(FrameKeeper, LostPixelsAreDrawnWholeOnTheNextFrame) {
    for (const FrameKeeper::Keep keep :
         {FrameKeeper::Keep::Surface, FrameKeeper::Keep::Texture, FrameKeeper::Keep::Redraw}) {
        FrameKeeper keeper;
        for (int i = 0; i < 3; ++i) keeper.plan(kStill, kScreen, keep);
        keeper.invalidate();
        const FrameKeeper::Plan plan = keeper.plan(kStill, kScreen, keep);
        EXPECT_TRUE(plan.whole);
        EXPECT_TRUE(keeper.plan(kStill, kScreen, keep).regions.empty());
    }
}
