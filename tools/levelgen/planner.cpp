// Choosing and placing the items and decoys of a level.
#include "planner.h"

#include <algorithm>
#include <cmath>

#include "scenes/level_layout.h"
#include "util.h"

namespace levelgen {

namespace ll = level_layout;

std::vector<LevelSettings> planSequence(const Content& content, int count) {
    std::vector<LevelSettings> out;
    const int themes = int(content.themes.size());
    std::vector<int> uses(size_t(themes), 0);
    int last = -1;
    for (int cycle = 0; int(out.size()) < count; ++cycle) {
        std::vector<int> order(static_cast<size_t>(themes));
        for (int i = 0; i < themes; ++i) order[size_t(i)] = i;
        Rng rng(hashText("theme order") + uint64_t(cycle));
        rng.shuffle(order);
        if (order[0] == last && themes > 1) std::swap(order[0], order[1]);
        for (int t : order) {
            if (int(out.size()) == count) break;
            LevelSettings s;
            s.number = int(out.size()) + 1;
            s.theme = t;
            const std::vector<int>& places = content.themePlaces[size_t(t)];
            s.place = places.empty() ? -1 : places[size_t(uses[size_t(t)]++) % places.size()];
            s.textMode = s.number % 3 == 0;
            out.push_back(s);
            last = t;
        }
    }
    return out;
}

Difficulty difficultyOf(int level) {
    if (level <= 10) return {128.0f - level, 10.0f, 36 + 3 * level, 0.0f, 0.0f};
    const float d = std::clamp((level - 10) / 305.0f, 0.0f, 1.0f);
    return {112.0f - 34.0f * d, 14.0f + 20.0f * d, int(std::lround(70 + 170 * d)),
            0.10f + 0.25f * d, 0.06f + 0.09f * d};
}

ItemArea touchArea(const Sprite& sprite, const Placement& p) {
    const Box b = placedBox(sprite, p);
    const int pad = 6;
    int x0 = int(std::floor(b.x0)) - pad, x1 = int(std::ceil(b.x1)) + pad;
    int y0 = int(std::floor(b.y0)) - pad, y1 = int(std::ceil(b.y1)) + pad;
    // Even sizes keep the centre on a whole unit.
    if ((x1 - x0) % 2) ++x1;
    if ((y1 - y0) % 2) ++y1;
    while (x1 - x0 < ll::kMinTouchSize) --x0, ++x1;
    while (y1 - y0 < ll::kMinTouchSize) --y0, ++y1;
    ItemArea a;
    a.w = x1 - x0;
    a.h = y1 - y0;
    a.x = (x0 + x1) / 2 - ll::kPictureWidth / 2;
    a.y = ll::kPictureHeight / 2 - (y0 + y1) / 2;
    return a;
}

namespace {
ll::Rect rectOf(const ItemArea& a) {
    return {a.x, a.y, a.w, a.h};
}

bool areaAllowed(const ItemArea& a, const std::vector<ItemArea>& placed, int gap) {
    const ll::Rect r = rectOf(a);
    const ll::Rect inner{0, 0, ll::kPictureWidth - 2 * ll::kEdgeMargin,
                         ll::kPictureHeight - 2 * ll::kEdgeMargin};
    if (!inner.contains(r)) return false;
    for (const ll::Rect& ui : ll::kUiRects)
        if (ui.intersects(r)) return false;
    const ll::Rect grown{a.x, a.y, a.w + 2 * gap, a.h + 2 * gap};
    for (const ItemArea& o : placed)
        if (grown.intersects(rectOf(o))) return false;
    return true;
}

// Pixels of an item's picture and how many of them later pieces already cover.
struct Coverage {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> mask;  // 1: item pixel, 2: item pixel covered
    int pixels = 0, covered = 0;
};

Coverage coverageOf(const Sprite& s, const Placement& p) {
    Coverage c;
    const Box b = placedBox(s, p);
    c.x0 = std::max(0, int(b.x0) - 2);
    c.y0 = std::max(0, int(b.y0) - 2);
    c.w = std::min(ll::kPictureWidth, int(b.x1) + 3) - c.x0;
    c.h = std::min(ll::kPictureHeight, int(b.y1) + 3) - c.y0;
    c.mask.assign(size_t(std::max(0, c.w * c.h)), 0);
    rasterize<true>(s, p, ll::kPictureWidth, ll::kPictureHeight,
                    [&](int x, int y, const float* px) {
                        if (px[3] < 0.5f) return;
                        const int lx = x - c.x0, ly = y - c.y0;
                        if (lx < 0 || ly < 0 || lx >= c.w || ly >= c.h) return;
                        c.mask[size_t(ly) * c.w + lx] = 1;
                        ++c.pixels;
                    });
    return c;
}

// Pixels of the item that the decoy would newly cover (commit marks them).
int cover(Coverage& c, const Sprite& s, const Placement& p, float idAlpha, bool commit) {
    const Box b = placedBox(s, p);
    if (b.x1 < c.x0 || b.y1 < c.y0 || b.x0 > c.x0 + c.w || b.y0 > c.y0 + c.h) return 0;
    int fresh = 0;
    rasterize<true>(s, p, ll::kPictureWidth, ll::kPictureHeight,
                    [&](int x, int y, const float* px) {
                        if (px[3] < idAlpha) return;
                        const int lx = x - c.x0, ly = y - c.y0;
                        if (lx < 0 || ly < 0 || lx >= c.w || ly >= c.h) return;
                        uint8_t& m = c.mask[size_t(ly) * c.w + lx];
                        if (m == 1) {
                            ++fresh;
                            if (commit) m = 2;
                        }
                    });
    if (commit) c.covered += fresh;
    return fresh;
}

std::vector<int> candidatesFrom(const std::vector<int>& list, Rng& rng) {
    std::vector<int> v = list;
    rng.shuffle(v);
    return v;
}
}  // namespace

LevelPlan planLevel(const Content& content, const LevelSettings& settings) {
    LevelPlan plan;
    plan.settings = settings;
    Rng rng(hashText("level") ^ (uint64_t(settings.number) * 0x9e3779b97f4a7c15ull));
    const Difficulty diff = difficultyOf(settings.number);
    const int W = ll::kPictureWidth, H = ll::kPictureHeight;
    const int t = settings.theme;

    // Items: from the theme first, then from every theme, never two a player could confuse.
    auto choose = [&](const std::vector<int>& from) {
        for (int e : candidatesFrom(from, rng)) {
            if (int(plan.targets.size()) == kItemsPerLevel) return;
            if (settings.textMode && !content.emoji[size_t(e)].fitsPanel) continue;
            bool clash = false;
            for (int o : plan.targets) clash = clash || content.confusable(e, o);
            if (!clash) plan.targets.push_back(e);
        }
    };
    choose(content.items[size_t(t)]);
    if (int(plan.targets.size()) < kItemsPerLevel) {
        std::vector<int> all;
        for (const std::vector<int>& items : content.items)
            all.insert(all.end(), items.begin(), items.end());
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        choose(all);
    }

    // Decoys: the rest of the theme that nobody could take for an item.
    auto decoysFrom = [&](const std::vector<std::vector<int>>& lists) {
        std::vector<int> out;
        for (const std::vector<int>* l : {&lists[size_t(t)]})
            for (int e : *l) {
                bool clash = false;
                for (int o : plan.targets) clash = clash || content.confusable(e, o);
                if (!clash && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
            }
        return out;
    };
    std::vector<int> clutter = decoysFrom(content.items);
    for (int e : decoysFrom(content.clutter))
        if (std::find(clutter.begin(), clutter.end(), e) == clutter.end()) clutter.push_back(e);
    std::vector<int> scenery = decoysFrom(content.scenery);

    // Large scenery first, then clutter below the items.
    if (!scenery.empty()) {
        const int n = 2 + int(rng.below(3));
        for (int i = 0; i < n; ++i) {
            Piece p;
            p.emoji = scenery[rng.below(uint32_t(scenery.size()))];
            const Sprite& s = content.emoji[size_t(p.emoji)].sprite;
            p.place = {float(rng.range(0, W)), float(rng.range(H * 0.25, H * 0.95)),
                       s.scaleFor(float(rng.range(230, 330))), float(rng.range(-6, 6))};
            p.shadow = false;
            p.opacity = 0.92f;
            plan.pieces.push_back(p);
        }
    }
    auto decoyPlacement = [&](int e) {
        const Sprite& s = content.emoji[size_t(e)].sprite;
        const float size = std::max(48.0f, diff.targetSize * float(rng.range(0.7, 1.45)));
        const float spread = settings.number <= 10
                                 ? 35.0f
                                 : 50.0f + 130.0f * std::min(1.0f, settings.number / 200.0f);
        const float angle = rng.uniform() < 0.45
                                ? float(rng.range(-diff.targetAngle, diff.targetAngle))
                                : float(rng.range(-spread, spread));
        return Placement{float(rng.range(-30, W + 30)), float(rng.range(-30, H + 30)),
                         s.scaleFor(size), angle};
    };
    const int over = clutter.empty() ? 0 : int(std::lround(diff.decoys * diff.overShare));
    const int under = clutter.empty() ? 0 : diff.decoys - over;
    for (int i = 0; i < under; ++i) {
        Piece p;
        p.emoji = clutter[rng.below(uint32_t(clutter.size()))];
        p.place = decoyPlacement(p.emoji);
        plan.pieces.push_back(p);
    }

    // Items, spread over the free part of the picture (best of many candidates).
    std::vector<ItemArea> areas;
    std::vector<Coverage> coverage;
    std::vector<Placement> itemPlaces;
    for (int k = 0; k < int(plan.targets.size()); ++k) {
        const Sprite& s = content.emoji[size_t(plan.targets[size_t(k)])].sprite;
        float best = -1;
        Placement bestPlace;
        ItemArea bestArea;
        for (int attempt = 0; attempt < 2000 && !(best >= 0 && attempt >= 60); ++attempt) {
            const float size = diff.targetSize * float(rng.range(0.9, 1.1));
            Placement p{float(rng.range(0, W)), float(rng.range(0, H)), s.scaleFor(size),
                        float(rng.range(-diff.targetAngle, diff.targetAngle))};
            ItemArea a = touchArea(s, p);
            if (!areaAllowed(a, areas, 12)) continue;
            float nearest = 1e9f;
            for (const ItemArea& o : areas)
                nearest = std::min(nearest, std::hypot(float(o.x - a.x), float(o.y - a.y)));
            if (nearest > best) {
                best = nearest;
                bestPlace = p;
                bestArea = a;
            }
        }
        if (best < 0) break;  // no room: the fairness check reports the missing item
        bestArea.term = content.emoji[size_t(plan.targets[size_t(k)])].key;
        areas.push_back(bestArea);
        itemPlaces.push_back(bestPlace);
        coverage.push_back(coverageOf(s, bestPlace));
    }
    // Items are drawn in a shuffled order so the list order tells nothing.
    std::vector<int> drawOrder(areas.size());
    for (size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = int(i);
    rng.shuffle(drawOrder);
    for (int k : drawOrder) {
        Piece p;
        p.emoji = plan.targets[size_t(k)];
        p.place = itemPlaces[size_t(k)];
        p.item = k + 1;
        plan.pieces.push_back(p);
    }

    // Clutter above the items, each piece kept only while every item stays visible enough.
    for (int i = 0; i < over; ++i) {
        const int e = clutter[rng.below(uint32_t(clutter.size()))];
        const Sprite& s = content.emoji[size_t(e)].sprite;
        for (int attempt = 0; attempt < 6; ++attempt) {
            const Placement p = decoyPlacement(e);
            bool ok = true;
            for (Coverage& c : coverage) {
                const int fresh = cover(c, s, p, 0.125f, false);
                if (fresh && float(c.covered + fresh) > diff.maxCover * float(c.pixels)) ok = false;
                if (!ok) break;
            }
            if (!ok) continue;
            for (Coverage& c : coverage) cover(c, s, p, 0.125f, true);
            Piece piece;
            piece.emoji = e;
            piece.place = p;
            plan.pieces.push_back(piece);
            break;
        }
    }

    plan.file.nameTerm = settings.place >= 0 ? content.places[size_t(settings.place)].key : "";
    plan.file.textMode = settings.textMode;
    plan.file.items = areas;
    return plan;
}

}  // namespace levelgen
