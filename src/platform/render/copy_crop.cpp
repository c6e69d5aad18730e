// The pieces of a cropped copy, one axis at a time.
#include "platform/render/copy_crop.h"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {

struct Span {
    int src0, src1;  // texture pixels
    int dst0, dst1;  // screen pixels
};

// Up to three spans along one axis: the texture pixel cut by the low edge, the whole pixels
// between, the one cut by the high edge.
std::vector<Span> spansOf(float s0, float s1, float d0, float d1, float v0, float v1) {
    std::vector<Span> out;
    const float lo = std::max(d0, v0), hi = std::min(d1, v1);
    if (!(hi > lo) || !(s1 > s0) || !(d1 > d0)) return out;
    const float perSrc = (d1 - d0) / (s1 - s0);
    const auto screenOf = [&](float s) { return d0 + (s - s0) * perSrc; };
    const float sLo = s0 + (lo - d0) / perSrc, sHi = s0 + (hi - d0) / perSrc;
    const int a = static_cast<int>(std::lround(lo)), b = static_cast<int>(std::lround(hi));
    const auto add = [&](int src0, int src1, int dst0, int dst1) {
        if (dst1 > dst0 && src1 > src0) out.push_back({src0, src1, dst0, dst1});
    };
    // Half a texture pixel of slack: float rounding must not make a sliver piece.
    const int i0 = static_cast<int>(std::ceil(sLo - 1e-3f));
    const int i1 = static_cast<int>(std::floor(sHi + 1e-3f));
    if (i0 >= i1) {
        // Less than one whole texture pixel shows: that pixel fills it.
        const int p = static_cast<int>(std::floor(sLo));
        add(p, p + 1, a, b);
        return out;
    }
    const int m0 =
        std::clamp(static_cast<int>(std::lround(screenOf(static_cast<float>(i0)))), a, b);
    const int m1 =
        std::clamp(static_cast<int>(std::lround(screenOf(static_cast<float>(i1)))), a, b);
    add(i0 - 1, i0, a, m0);
    add(i0, i1, m0, m1);
    add(i1, i1 + 1, m1, b);
    return out;
}

}  // namespace

std::vector<CopyPiece> cropCopy(Rect src, Rect dst, Rect visible) {
    std::vector<CopyPiece> out;
    const auto xs =
        spansOf(src.x, src.x + src.w, dst.x, dst.x + dst.w, visible.x, visible.x + visible.w);
    const auto ys =
        spansOf(src.y, src.y + src.h, dst.y, dst.y + dst.h, visible.y, visible.y + visible.h);
    for (const Span& y : ys)
        for (const Span& x : xs)
            out.push_back({x.src0, y.src0, x.src1 - x.src0, y.src1 - y.src0, x.dst0, y.dst0,
                           x.dst1 - x.dst0, y.dst1 - y.dst0});
    return out;
}

}  // namespace lb
