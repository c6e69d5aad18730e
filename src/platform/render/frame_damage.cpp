// Comparing two frames' draws to find the pixels that need drawing again.
#include "platform/render/frame_damage.h"

#include <algorithm>

namespace lb {

PixelRect unite(PixelRect a, PixelRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect overlap(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(PixelRect outer, PixelRect inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

namespace {

bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool DrawnQuad::sameDraw(const DrawnQuad& o) const {
    if (texture != o.texture || version != o.version || clipped != o.clipped || snap != o.snap)
        return false;
    for (int i = 0; i < 4; ++i)
        if (corners[i].x != o.corners[i].x || corners[i].y != o.corners[i].y) return false;
    return sameRect(uv, o.uv) && sameColor(color, o.color) && (!clipped || sameRect(clip, o.clip));
}

std::vector<PixelRect> mergeRegions(std::vector<PixelRect> rects, PixelRect screen) {
    // Rectangles this close are drawn as one: the few pixels between them cost less than
    // walking the draws once more.
    constexpr int kSlack = 8;
    constexpr size_t kMostRegions = 8;
    constexpr size_t kMostToMerge = 64;
    for (PixelRect& r : rects) r = overlap(r, screen);
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    if (rects.size() > kMostToMerge) {
        PixelRect all;
        for (const PixelRect& r : rects) all = unite(all, r);
        rects = {all};
    }
    const auto near = [&](const PixelRect& a, const PixelRect& b) {
        const PixelRect grown{a.x - kSlack, a.y - kSlack, a.w + 2 * kSlack, a.h + 2 * kSlack};
        return !overlap(grown, b).empty();
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!near(rects[i], rects[j])) continue;
                rects[i] = unite(rects[i], rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;  // the grown one may meet one passed over already
                break;
            }
        }
    }
    if (rects.size() > kMostRegions) {
        PixelRect all;
        for (const PixelRect& r : rects) all = unite(all, r);
        rects = {all};
    }
    long long total = 0;
    for (const PixelRect& r : rects) total += r.area();
    // Most of the screen: one full redraw is cheaper than several cut-up ones.
    if (total * 10 >= screen.area() * 6) return {screen};
    return rects;
}

std::vector<PixelRect> damageBetween(const std::vector<DrawnQuad>& before,
                                     const std::vector<DrawnQuad>& after, PixelRect screen) {
    std::vector<PixelRect> changed;
    const auto add = [&](const DrawnQuad& q) {
        if (!q.area.empty()) changed.push_back(q.area);
    };
    if (before.size() == after.size()) {
        // The usual case: the same things drawn, some of them moved, faded or changed.
        for (size_t i = 0; i < after.size(); ++i) {
            if (before[i].sameDraw(after[i])) continue;
            add(before[i]);
            add(after[i]);
        }
    } else {
        // Something appeared or went: what matches at both ends stays, the middle is redrawn.
        const size_t shorter = std::min(before.size(), after.size());
        size_t head = 0;
        while (head < shorter && before[head].sameDraw(after[head])) ++head;
        size_t tail = 0;
        while (tail < shorter - head &&
               before[before.size() - 1 - tail].sameDraw(after[after.size() - 1 - tail]))
            ++tail;
        for (size_t i = head; i < before.size() - tail; ++i) add(before[i]);
        for (size_t i = head; i < after.size() - tail; ++i) add(after[i]);
    }
    std::vector<PixelRect> regions = mergeRegions(std::move(changed), screen);
    // A region that cuts a whole-only draw takes all of it; grown regions can meet others, so
    // they are merged again until nothing more grows.
    for (int round = 0; round < 16; ++round) {
        bool grown = false;
        for (PixelRect& r : regions) {
            for (const DrawnQuad& q : after) {
                if (!q.wholeOnly) continue;
                const PixelRect a = overlap(q.area, screen);
                if (a.empty() || overlap(a, r).empty() || contains(r, a)) continue;
                r = unite(r, a);
                grown = true;
            }
        }
        if (!grown) return regions;
        regions = mergeRegions(std::move(regions), screen);
    }
    return {screen};
}

}  // namespace lb
