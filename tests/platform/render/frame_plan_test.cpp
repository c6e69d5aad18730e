// Planning a frame without a renderer: where drawing starts (the last layer that hides the
// screen, an overlay included), which stretched picture may be kept stretched, and how each
// draw is described for finding what changed.
#include "platform/render/frame_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lb;

namespace {

constexpr Rect kScreen{0, 0, 1280, 720};

TexturePtr picture(int w, int h, float alpha) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, {0.2f, 0.4f, 0.6f, alpha});
    t->apply();
    return t;
}

DrawQuad quad(Rect r, TexturePtr texture = nullptr, Color color = {1, 1, 1, 1}) {
    DrawQuad q;
    q.texture = std::move(texture);
    q.color = color;
    q.corners[0] = {r.x, r.y};
    q.corners[1] = {r.x + r.w, r.y};
    q.corners[2] = {r.x + r.w, r.y + r.h};
    q.corners[3] = {r.x, r.y + r.h};
    return q;
}

Overlay::Command overlay(TexturePtr texture, float alpha) {
    return {0, 0, kScreen, std::move(texture), {0, 0, 0, alpha}};
}

struct PlanCase {
    std::string name;
    std::vector<DrawQuad> quads;
    std::vector<Overlay::Command> overlays;
    size_t firstDrawn;  // index into quads, then overlays, of the first quad drawn
    bool covered;
};

}  // namespace

TEST(FramePlan, DrawingStartsAtTheLastLayerThatHidesTheScreen) {
    const TexturePtr opaque = picture(4, 4, 1.0f), seeThrough = picture(4, 4, 0.5f);
    const TexturePtr black = picture(1, 1, 1.0f);
    const DrawQuad backdrop = quad(kScreen, opaque), small = quad({10, 10, 50, 50}, opaque);
    const DrawQuad veil = quad(kScreen, seeThrough), faded = quad(kScreen, opaque, {1, 1, 1, 0.5f});
    const DrawQuad turned = [&] {
        DrawQuad q = quad(kScreen, opaque);
        q.corners[1].y += 1.0f;  // not along the axes: may leave corners uncovered
        return q;
    }();
    const DrawQuad clipped = [&] {
        DrawQuad q = quad(kScreen, opaque);
        q.clipped = true;
        q.clip = {0, 0, 640, 720};
        return q;
    }();
    const PlanCase cases[] = {
        {"nothing covers: the clear and everything", {small, veil}, {}, 0, false},
        {"an opaque backdrop hides the clear", {backdrop, small}, {}, 0, true},
        {"the last of two", {small, backdrop, small, backdrop, small}, {}, 3, true},
        {"see-through pixels do not hide", {backdrop, veil}, {}, 0, true},
        {"a translucent tint does not hide", {small, faded}, {}, 0, false},
        {"a quad off the axes does not hide", {small, turned}, {}, 0, false},
        {"a clipped quad does not hide", {small, clipped}, {}, 0, false},
        {"the fader at full black hides every layer",
         {backdrop, small},
         {overlay(black, 1)},
         2,
         true},
        {"the fader fading hides nothing", {small}, {overlay(black, 0.4f)}, 0, false},
    };
    for (const PlanCase& c : cases) {
        DrawList list(kScreen);
        for (const DrawQuad& q : c.quads) list.add(q);
        FrameDraws frame;
        planDraws(list, c.overlays, {0, 0, 0, 1}, false, frame);
        EXPECT_EQ(frame.covered, c.covered) << c.name;
        const size_t total = c.quads.size() + c.overlays.size();
        ASSERT_EQ(frame.quads.size(), total - c.firstDrawn) << c.name;
        ASSERT_EQ(frame.drawn.size(), frame.quads.size() + (c.covered ? 0 : 1)) << c.name;
        // The first drawn is the one expected, the overlays come last as quads of their own.
        const DrawQuad* first = frame.quads.front();
        const DrawQuad* expected = c.firstDrawn < c.quads.size()
                                       ? &list.quads()[c.firstDrawn]
                                       : &frame.overlays[c.firstDrawn - c.quads.size()];
        EXPECT_EQ(first, expected) << c.name;
        if (!c.covered) {
            EXPECT_EQ(frame.drawn.front().area, (PixelRect{0, 0, 1280, 720})) << c.name;
        }
    }
}

TEST(FramePlan, StretchedPicturesAndWhatDecidesTheirPixels) {
    const TexturePtr pic = picture(64, 36, 1.0f);
    const DrawQuad big = quad(kScreen, pic);                // stretched over the screen
    const DrawQuad bigToo = quad({0, 0, 1000, 600}, pic);   // a second big stretch
    const DrawQuad panel = quad({100, 100, 128, 72}, pic);  // stretched, small
    const DrawQuad own = quad({300, 300, 64, 36}, pic);     // at its own size
    DrawList list(kScreen);
    for (const DrawQuad& q : {big, bigToo, panel, own}) list.add(q);
    for (const bool cutDiffers : {false, true}) {
        FrameDraws frame;
        planDraws(list, {}, {0, 0, 0, 1}, cutDiffers, frame);
        ASSERT_EQ(frame.drawn.size(), 4u);  // the backdrop hides the clear
        // Only the first big one may be kept stretched; the others are redrawn whole or not
        // at all where a cut stretch comes out otherwise.
        EXPECT_EQ(frame.bigStretch, &list.quads()[0]);
        EXPECT_FALSE(frame.drawn[0].wholeOnly);
        EXPECT_EQ(frame.drawn[1].wholeOnly, cutDiffers);
        EXPECT_EQ(frame.drawn[2].wholeOnly, cutDiffers);
        EXPECT_FALSE(frame.drawn[3].wholeOnly);
        // What decides the pixels: the texture and its version, where, and a margin around it.
        EXPECT_EQ(frame.drawn[3].texture, pic->serial());
        EXPECT_EQ(frame.drawn[3].version, pic->version());
        EXPECT_EQ(frame.drawn[3].area, (PixelRect{298, 298, 68, 40}));
    }
}
