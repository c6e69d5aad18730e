// Cutting a stretched copy to what shows: the pieces cover exactly the visible part, without
// gaps or overlaps, and keep each texture pixel where the whole stretch would put it.
#include "platform/render/copy_crop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using lb::CopyPiece;
using lb::Rect;

namespace {

struct Case {
    const char* name;
    Rect src, dst, visible;
};

// Every screen pixel of `visible` that the copy covers, covered once.
void expectTiled(const Case& c, const std::vector<CopyPiece>& pieces) {
    const int vx = static_cast<int>(std::lround(std::max(c.dst.x, c.visible.x)));
    const int vy = static_cast<int>(std::lround(std::max(c.dst.y, c.visible.y)));
    const int vx1 =
        static_cast<int>(std::lround(std::min(c.dst.x + c.dst.w, c.visible.x + c.visible.w)));
    const int vy1 =
        static_cast<int>(std::lround(std::min(c.dst.y + c.dst.h, c.visible.y + c.visible.h)));
    std::vector<int> hits(static_cast<size_t>((vx1 - vx) * (vy1 - vy)), 0);
    for (const CopyPiece& p : pieces) {
        ASSERT_GE(p.dstX, vx) << c.name;
        ASSERT_GE(p.dstY, vy) << c.name;
        ASSERT_LE(p.dstX + p.dstW, vx1) << c.name;
        ASSERT_LE(p.dstY + p.dstH, vy1) << c.name;
        EXPECT_GE(p.srcX, static_cast<int>(std::floor(c.src.x))) << c.name;
        EXPECT_LE(p.srcX + p.srcW, static_cast<int>(std::ceil(c.src.x + c.src.w))) << c.name;
        for (int y = p.dstY; y < p.dstY + p.dstH; ++y)
            for (int x = p.dstX; x < p.dstX + p.dstW; ++x)
                ++hits[static_cast<size_t>((y - vy) * (vx1 - vx) + (x - vx))];
    }
    for (int h : hits) ASSERT_EQ(h, 1) << c.name;
}

}  // namespace

TEST(CopyCrop, PiecesTileWhatShowsOnceAndTheMiddleKeepsTheScale) {
    const Case cases[] = {
        // A 1920x1080 picture at 4x about its centre: a quarter of it each way shows.
        {"zoomed centre", {0, 0, 1920, 1080}, {-2880, -1620, 7680, 4320}, {0, 0, 1920, 1080}},
        // Panned a fraction of a texture pixel: thin pieces at the edges take the cut pixels.
        {"fractional pan",
         {0, 0, 1920, 1080},
         {-2881.3f, -1618.7f, 7680, 4320},
         {0, 0, 1920, 1080}},
        // An odd zoom, and a clip inside the screen (a scroll view's mask).
        {"odd zoom clipped",
         {0, 0, 1920, 1080},
         {-1000.5f, -700.25f, 4596.9f, 2585.8f},
         {100, 50, 1500, 800}},
        // Part of a texture (an atlas picture), reaching past one edge only.
        {"atlas part", {64, 32, 100, 50}, {1800, 200, 300, 150}, {0, 0, 1920, 1080}},
        // So close that less than one texture pixel shows along x.
        {"inside one texel", {0, 0, 10, 10}, {-5000, 0, 10000, 1000}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        const std::vector<CopyPiece> pieces = lb::cropCopy(c.src, c.dst, c.visible);
        ASSERT_FALSE(pieces.empty()) << c.name;
        expectTiled(c, pieces);
    }
    // At exactly 4x the middle piece is the shown quarter, in whole texels at 4 pixels each.
    const auto centre =
        lb::cropCopy({0, 0, 1920, 1080}, {-2880, -1620, 7680, 4320}, {0, 0, 1920, 1080});
    ASSERT_EQ(centre.size(), 1u);
    const CopyPiece& p = centre.front();
    EXPECT_EQ((std::vector<int>{p.srcX, p.srcY, p.srcW, p.srcH}),
              (std::vector<int>{720, 405, 480, 270}));
    EXPECT_EQ((std::vector<int>{p.dstX, p.dstY, p.dstW, p.dstH}),
              (std::vector<int>{0, 0, 1920, 1080}));
    // A texel keeps its place: texel 1000 of the fractional pan lands where the whole
    // stretch puts it, to the pixel.
    const auto moved =
        lb::cropCopy({0, 0, 1920, 1080}, {-2881.3f, -1618.7f, 7680, 4320}, {0, 0, 1920, 1080});
    bool found = false;
    for (const CopyPiece& q : moved)
        if (q.srcX <= 1000 && 1000 < q.srcX + q.srcW && q.srcW > 1) {
            const float perTexel = static_cast<float>(q.dstW) / static_cast<float>(q.srcW);
            EXPECT_NEAR(q.dstX + (1000 - q.srcX) * perTexel, -2881.3f + 1000 * 4.0f, 1.0f);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(CopyCrop, NothingWhenTheCopyMissesWhatShows) {
    EXPECT_TRUE(lb::cropCopy({0, 0, 10, 10}, {2000, 0, 100, 100}, {0, 0, 1920, 1080}).empty());
    EXPECT_TRUE(lb::cropCopy({0, 0, 10, 10}, {0, 0, 0, 100}, {0, 0, 1920, 1080}).empty());
}
