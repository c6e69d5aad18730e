// Choosing and placing the items and decoys of a level.
#include "planner.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/level_layout.h"
#include "render.h"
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
            s.seed = uint64_t(s.number);
            out.push_back(s);
            last = t;
        }
    }
    return out;
}

Difficulty difficultyOf(int level) {
    // From level 4 a tenth of an item may be tucked behind something nearer.
    const int companions = std::min(6, 2 + level / 50);
    if (level <= 10)
        return {128.0f - level, 10.0f, 20 + 2 * level, level >= 4 ? 0.1f : 0.0f, 1 + level / 5,
                0.1f, companions};
    const float d = std::clamp((level - 10) / 305.0f, 0.0f, 1.0f);
    return {112.0f - 34.0f * d, 14.0f + 20.0f * d, int(std::lround(40 + 14 * d)),
            0.1f + 0.08f * d, 2 + int(std::lround(3 * d)), 0.25f + 0.55f * d, companions};
}

RegionBox regionBox(const Region& r) {
    const float W = float(ll::kPictureWidth), H = float(ll::kPictureHeight);
    return {r.kind, r.x0 * W, r.y0 * H, r.x1 * W, r.y1 * H};
}

Pose poseIn(Pose pose, RegionKind kind) {
    return pose == Pose::Lie && kind == RegionKind::Surface ? Pose::Stand : pose;
}

float depthScale(const RegionBox& r, float anchorY) {
    if (r.kind != RegionKind::Ground || r.y1 <= r.y0) return 1.0f;
    const float depth = std::clamp((anchorY - r.y0) / (r.y1 - r.y0), 0.0f, 1.0f);
    // Nearer is larger: from 0.72 at the horizon to 1.22 at the front of the ground.
    return 0.72f + 0.5f * depth;
}

std::string sizeFault(const Sprite& sprite, const Placement& p, Pose pose, SizeClass size,
                      const Region& region) {
    if (!sizeFits(size, region.kind))
        return std::string("a ") + sizeClassName(size) + " thing is placed on a shelf, where "
               "only things up to medium fit";
    const RegionBox r = regionBox(region);
    const float scale = depthScale(r, anchorOf(sprite, p, poseIn(pose, region.kind)).y);
    const float drawn = float(std::max(sprite.boxW, sprite.boxH)) * p.scale;
    const float at = drawn / scale;
    // A little slack for the rounding of the layout file's numbers.
    if (at < classSizeMin(size) - 0.5f || at > classSizeMax(size) + 0.5f)
        return std::string("a ") + sizeClassName(size) + " thing is drawn " +
               std::to_string(int(std::lround(drawn))) + " pixels long where its depth makes " +
               std::to_string(int(std::lround(at))) + ", outside " +
               std::to_string(int(classSizeMin(size))) + "-" +
               std::to_string(int(classSizeMax(size))) + " for its size class";
    return {};
}

Anchor anchorOf(const Sprite& sprite, const Placement& p, Pose pose) {
    if (pose != Pose::Stand) return {p.cx, p.cy};
    const Box b = placedBox(sprite, p);
    return {p.cx, b.y1};
}

std::string placementFault(const Sprite& sprite, const Placement& p, Pose pose,
                           const Region& region) {
    const RegionBox r = regionBox(region);
    if (!poseFits(pose, region.kind))
        return std::string("a thing that is to ") + poseName(pose) + " is placed in a " +
               regionName(region.kind) + " region";
    pose = poseIn(pose, region.kind);
    const Anchor a = anchorOf(sprite, p, pose);
    auto num = [](float v) { return std::to_string(int(std::lround(v))); };
    const std::string at = num(a.x) + "," + num(a.y);
    if (pose == Pose::Stand && std::abs(p.angle) > kStandTilt + 0.01f)
        return "stands leaning " + num(p.angle) + " degrees, more than " + num(kStandTilt);
    // The slack forgives the rounding of positions to what the layout file keeps.
    if (a.x < r.x0 - kSurfaceSlack || a.x > r.x1 + kSurfaceSlack)
        return "rests at " + at + ", beside its " + regionName(r.kind);
    if (region.kind == RegionKind::Surface) {
        if (std::abs(a.y - r.y0) > kSurfaceSlack)
            return "rests at " + at + ", off the shelf line at y " + num(r.y0);
    } else if (region.kind == RegionKind::Line) {
        // Things hang from a line by their top.
        const float top = placedBox(sprite, p).y0;
        const float cordY = lineHeightAt(region, a.x / float(ll::kPictureWidth)) *
                            float(ll::kPictureHeight);
        if (std::abs(top + kLineGrip - cordY) > kSurfaceSlack)
            return "hangs with its top at " + num(a.x) + "," + num(top) + ", off its line at y " +
                   num(cordY);
    } else if (a.y < r.y0 - kSurfaceSlack || a.y > r.y1 + kSurfaceSlack) {
        return "rests at " + at + ", outside its " + std::string(regionName(r.kind));
    }
    return {};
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
std::vector<int> candidatesFrom(const std::vector<int>& list, Rng& rng) {
    std::vector<int> v = list;
    rng.shuffle(v);
    return v;
}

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

// Pixels of an item's picture and how many of them pieces drawn after it already cover.
struct Coverage {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> mask;  // 1: item pixel, 2: item pixel covered
    int pixels = 0, covered = 0;
    float key = 0;  // draw order of the item
};

Coverage coverageOf(const Sprite& s, const Placement& p, float key) {
    Coverage c;
    c.key = key;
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

// Pixels of the item that the piece would newly cover (commit marks them). The shadow counts.
int cover(Coverage& c, const Sprite& s, const Piece& piece, bool commit) {
    Box b = placedBox(s, piece.place);
    b.y1 += b.y1 - b.y0;  // room for a shadow below
    if (b.x1 < c.x0 || b.y1 < c.y0 || b.x0 > c.x0 + c.w || b.y0 > c.y0 + c.h) return 0;
    int fresh = 0;
    forEachCoverPixel(s, piece, ll::kPictureWidth, ll::kPictureHeight, [&](int x, int y) {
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

// Draw order: sky, water and wall first, then the shelves from the top down, then the ground
// from the horizon forward, and the foreground props last.
float orderKey(RegionKind kind, float y) {
    // Lines and branches with what hangs on them go with the walls, in front of the sky.
    constexpr float kRank[] = {0, 1, 2, 3, 4, 1};
    return kRank[int(kind)] * 10000.0f + y;
}
constexpr float kPropKey = 100000.0f;

// Positions are kept at the precision the layout file writes them in, so that what the
// validator reads back measures exactly as what the generator checked.
Placement quantized(Placement p) {
    p.cx = std::round(p.cx * 100.0f) / 100.0f;
    p.cy = std::round(p.cy * 100.0f) / 100.0f;
    p.scale = std::round(p.scale * 100000.0f) / 100000.0f;
    p.angle = std::round(p.angle * 100.0f) / 100.0f;
    return p;
}

struct Spot {
    Placement place;
    float key = 0;
    float depth = 0.5f;  // 0 far, 1 near; only ground has depth
};

// A placement of the sprite in the region as its pose wants it. size is the longer side at
// middle depth; far picks a depth towards the horizon (0: uniform).
Spot spotIn(const Sprite& s, Pose pose, const RegionBox& r, float size, float lean, float far,
            Rng& rng, float maxDepth = 1.0f, float fixedDepth = -1.0f) {
    pose = poseIn(pose, r.kind);
    Spot spot;
    Placement p;
    p.cx = r.kind == RegionKind::Line ? float(rng.range(r.x0 + 0.04 * (r.x1 - r.x0),
                                                        r.x1 - 0.04 * (r.x1 - r.x0)))
                                      : float(rng.range(r.x0, r.x1));
    float scaleFactor = 1.0f;
    if (r.kind == RegionKind::Ground) {
        const float u = float(rng.uniform());
        spot.depth = fixedDepth >= 0 ? std::min(fixedDepth, 1.0f)
                                     : std::pow(u, 1.0f + 2.5f * far) * maxDepth;
        scaleFactor = depthScale(r, r.y0 + (r.y1 - r.y0) * spot.depth);
    } else if (r.kind == RegionKind::Surface) {
        scaleFactor = float(rng.range(0.85, 1.05));
    } else {
        scaleFactor = float(rng.range(0.8, 1.05));
    }
    p.scale = s.scaleFor(size * scaleFactor);
    switch (pose) {
        case Pose::Stand: p.angle = float(rng.range(-1, 1)) * std::min(kStandTilt, lean); break;
        case Pose::Lie: p.angle = float(rng.range(-180, 180)); break;
        case Pose::Hang: p.angle = float(rng.range(-4, 4)); break;
        default: p.angle = float(rng.range(-lean, lean)); break;
    }
    if (r.kind == RegionKind::Line) {
        // Pinned to the cord: its top a few pixels above the line, so the line crosses it.
        Region line{RegionKind::Line, r.x0 / ll::kPictureWidth, r.y0 / ll::kPictureHeight,
                    r.x1 / ll::kPictureWidth, r.y1 / ll::kPictureHeight};
        const float cordY = lineHeightAt(line, p.cx / ll::kPictureWidth) * ll::kPictureHeight;
        p.cy = 0;
        p.cy = cordY - kLineGrip - placedBox(s, p).y0;
        p = quantized(p);
        spot.key = orderKey(r.kind, p.cy);
    } else if (pose == Pose::Stand) {
        const float baseY = r.kind == RegionKind::Surface
                                ? r.y0 + float(rng.range(0, 1.5))
                                : r.y0 + (r.y1 - r.y0) * spot.depth;
        p.cy = 0;
        const Box b = placedBox(s, p);
        p.cy = baseY - b.y1;
        p = quantized(p);
        spot.key = orderKey(r.kind, anchorOf(s, p, pose).y);
    } else {
        p.cy = r.kind == RegionKind::Surface ? r.y0 - s.boxH * p.scale * 0.3f
               : r.kind == RegionKind::Ground ? r.y0 + (r.y1 - r.y0) * spot.depth
                                              : float(rng.range(r.y0, r.y1));
        p = quantized(p);
        spot.key = orderKey(r.kind, p.cy);
    }
    spot.place = p;
    return spot;
}

ShadowKind shadowFor(Pose pose, RegionKind kind) {
    pose = poseIn(pose, kind);
    if (pose == Pose::Stand) return ShadowKind::Contact;
    if (pose == Pose::Lie || pose == Pose::Hang) return ShadowKind::Drop;
    return kind == RegionKind::Wall ? ShadowKind::Drop : ShadowKind::None;
}

// Regions the pose fits, with weights by how much room they give.
struct Homes {
    std::vector<int> regions;
    std::vector<float> weights;
    float total = 0;
    int pick(Rng& rng) const {
        float u = float(rng.uniform()) * total;
        for (size_t i = 0; i < regions.size(); ++i) {
            if (u < weights[i]) return regions[i];
            u -= weights[i];
        }
        return regions.empty() ? -1 : regions.back();
    }
};

Homes homesOf(const Theme& theme, Pose pose, SizeClass size) {
    Homes h;
    for (size_t i = 0; i < theme.regions.size(); ++i) {
        const Region& r = theme.regions[i];
        if (!poseFits(pose, r.kind) || !sizeFits(size, r.kind)) continue;
        // A shelf counts as a band a third of the picture high: things are put on shelves and
        // counters about as often as on the floor, as people keep them.
        const float w = (r.x1 - r.x0) * (r.kind == RegionKind::Surface ? 0.35f
                                         : r.kind == RegionKind::Line  ? 0.25f
                                                                       : std::max(0.1f, r.y1 - r.y0));
        h.regions.push_back(int(i));
        h.weights.push_back(w);
        h.total += w;
    }
    return h;
}

// An item is never drawn smaller than kMinItemSize, however tiny and far back: the scale
// grows to it, and the placement is made again with the base where it was.
void keepFindable(const Sprite& s, Spot& spot, Pose pose, const RegionBox& r, SizeClass size) {
    const float drawn = float(std::max(s.boxW, s.boxH)) * spot.place.scale;
    if (drawn >= kMinItemSize) return;
    pose = poseIn(pose, r.kind);
    const Anchor before = anchorOf(s, spot.place, pose);
    Placement p = spot.place;
    p.scale = s.scaleFor(std::min(kMinItemSize, classSizeMax(size) * depthScale(r, before.y)));
    if (pose == Pose::Stand) {
        p.cy = 0;
        p.cy = before.y - placedBox(s, p).y1;
    }
    spot.place = quantized(p);
}

std::vector<int> listOf(const std::vector<int>& list, int length) {
    if (length < 0 || length >= int(list.size())) return list;
    return std::vector<int>(list.begin(), list.begin() + length);
}

float overlapShare(const Box& a, const Box& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (w <= 0 || h <= 0) return 0;
    const float area = std::min((a.x1 - a.x0) * (a.y1 - a.y0), (b.x1 - b.x0) * (b.y1 - b.y0));
    return area > 0 ? w * h / area : 1;
}
// Whether a player could take picture e for one of the level's items.
bool confusesAnItem(const Content& content, int e, const std::vector<int>& targets) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](int o) { return content.confusable(e, o); });
}

// The level's items: from the theme's items first, then from its clutter, never two a player
// could confuse, and only what this picture has a place for. Only the theme's own lists, as
// long as they were when the level was recorded: a level must not change when another theme
// is added or its own lists grow.
std::vector<int> chooseItems(const Content& content, const LevelSettings& settings, Rng& rng) {
    const int t = settings.theme;
    std::vector<int> targets;
    auto choose = [&](const std::vector<int>& from) {
        for (int e : candidatesFrom(from, rng)) {
            if (int(targets.size()) == kItemsPerLevel) return;
            if (settings.textMode && !content.emoji[size_t(e)].fitsPanel) continue;
            if (!content.hasHome(t, e)) continue;
            if (!confusesAnItem(content, e, targets)) targets.push_back(e);
        }
    };
    choose(listOf(content.items[size_t(t)], settings.lists[0]));
    if (int(targets.size()) < kItemsPerLevel)
        choose(listOf(content.clutter[size_t(t)], settings.lists[1]));
    return targets;
}

// What may stand beside the items: the rest of the theme that nobody could take for one.
struct Surroundings {
    std::vector<int> decoys, scenery, props;
};

Surroundings surroundingsOf(const Content& content, const LevelSettings& settings,
                            const std::vector<int>& targets) {
    const int t = settings.theme;
    Surroundings out;
    auto unlikeTargets = [&](const std::vector<int>& list, std::vector<int>& into) {
        for (int e : list) {
            if (!content.hasHome(t, e) || confusesAnItem(content, e, targets)) continue;
            if (std::find(into.begin(), into.end(), e) == into.end()) into.push_back(e);
        }
    };
    unlikeTargets(listOf(content.items[size_t(t)], settings.lists[0]), out.decoys);
    unlikeTargets(listOf(content.clutter[size_t(t)], settings.lists[1]), out.decoys);
    unlikeTargets(listOf(content.scenery[size_t(t)], settings.lists[2]), out.scenery);
    // Props stand in front of the picture wherever they are: no home needed.
    for (int e : listOf(content.props[size_t(t)], settings.lists[3]))
        if (!confusesAnItem(content, e, targets)) out.props.push_back(e);
    return out;
}

}  // namespace

LevelPlan planLevel(const Content& content, const LevelSettings& settings) {
    LevelPlan plan;
    plan.settings = settings;
    Rng rng(hashText("level") ^ (settings.seed * 0x9e3779b97f4a7c15ull));
    const Difficulty diff = difficultyOf(settings.number);
    // Things shrink as levels rise; the size classes keep their order at every level.
    const float levelFactor = diff.targetSize / kMediumTargetSize;
    const int W = ll::kPictureWidth, H = ll::kPictureHeight;
    const int t = settings.theme;
    const Theme& theme = content.themes[size_t(t)];
    const Sprite& (*spriteOf)(const Content&, int) = [](const Content& c, int e) -> const Sprite& {
        return c.emoji[size_t(e)].sprite;
    };
    auto poseOfEmoji = [&](int e) { return content.emoji[size_t(e)].pose; };

    plan.targets = chooseItems(content, settings, rng);
    Surroundings around = surroundingsOf(content, settings, plan.targets);
    std::vector<int>& pool = around.decoys;
    std::vector<int>& scenery = around.scenery;
    std::vector<int>& props = around.props;
    std::map<int, int> copies;  // pieces per picture, items and props aside
    std::map<int, int> propCopies;

    struct Planned {
        Piece piece;
        float key;
    };
    std::vector<Planned> planned;

    // Items, spread over their regions (best of many candidates), farther back as levels rise.
    std::vector<ItemArea> areas;
    std::vector<Coverage> coverage;
    std::vector<float> itemDepths;
    for (int k = 0; k < int(plan.targets.size()); ++k) {
        const int e = plan.targets[size_t(k)];
        const Sprite& s = spriteOf(content, e);
        const Pose pose = poseOfEmoji(e);
        const SizeClass sizeClass = content.sizeIn(t, e);
        const Homes homes = homesOf(theme, pose, sizeClass);
        float best = -1;
        Spot bestSpot;
        int bestRegion = -1;
        ItemArea bestArea;
        for (int attempt = 0; attempt < 2500 && !(best >= 0 && attempt >= 80); ++attempt) {
            const int region = homes.pick(rng);
            if (region < 0) break;
            const RegionBox r = regionBox(theme.regions[size_t(region)]);
            const float size = classSize(sizeClass) * levelFactor * float(rng.range(0.92, 1.08));
            Spot spot = spotIn(s, pose, r, size, diff.targetAngle, diff.depth, rng);
            keepFindable(s, spot, pose, r, sizeClass);
            ItemArea a = touchArea(s, spot.place);
            if (!areaAllowed(a, areas, 12)) continue;
            float nearest = 600;
            for (const ItemArea& o : areas)
                nearest = std::min(nearest, std::hypot(float(o.x - a.x), float(o.y - a.y)));
            // Spread first; among spread-out places, farther back as the levels rise.
            const float score = nearest * (1.0f - 0.5f * diff.depth * spot.depth);
            if (score > best) {
                best = score;
                bestSpot = spot;
                bestRegion = region;
                bestArea = a;
            }
        }
        if (best < 0) break;  // no room: the fairness check reports the missing item
        bestArea.term = content.emoji[size_t(e)].key;
        areas.push_back(bestArea);
        Piece p;
        p.emoji = e;
        p.place = bestSpot.place;
        p.item = k + 1;
        p.region = bestRegion;
        p.shadow = shadowFor(pose, theme.regions[size_t(bestRegion)].kind);
        planned.push_back({p, bestSpot.key});
        coverage.push_back(coverageOf(s, p.place, bestSpot.key));
        itemDepths.push_back(bestSpot.depth);
    }

    // Would this piece, drawn at key, keep every item visible enough? commit records it.
    auto fits = [&](const Piece& piece, float key, float maxCover, bool commit, int* covered) {
        const Sprite& s = spriteOf(content, piece.emoji);
        int total = 0;
        for (Coverage& c : coverage) {
            if (key < c.key) continue;  // drawn before the item: behind it
            const int fresh = cover(c, s, piece, commit);
            if (!commit && fresh && float(c.covered + fresh) > maxCover * float(c.pixels))
                return false;
            total += fresh;
        }
        if (covered) *covered = total;
        return true;
    };

    // Large scenery standing far back on the ground.
    std::vector<int> grounds;
    for (size_t i = 0; i < theme.regions.size(); ++i)
        if (theme.regions[i].kind == RegionKind::Ground) grounds.push_back(int(i));
    if (!scenery.empty() && !grounds.empty()) {
        const int n = 2 + int(rng.below(2));
        for (int i = 0; i < n; ++i) {
            Piece p;
            p.emoji = scenery[rng.below(uint32_t(scenery.size()))];
            if (copies[p.emoji] >= kMaxCopies) continue;
            p.region = grounds[rng.below(uint32_t(grounds.size()))];
            const RegionBox r = regionBox(theme.regions[size_t(p.region)]);
            const Sprite& s = spriteOf(content, p.emoji);
            // Imposing, but within its class, just below the horizon.
            const SizeClass sizeClass = content.sizeIn(t, p.emoji);
            const float size = std::min(classSize(sizeClass) * float(rng.range(1.6, 2.4)),
                                        classSizeMax(sizeClass) * 0.95f);
            Spot spot = spotIn(s, Pose::Stand, r, size, 3, 0, rng, 0.12f);
            p.place = spot.place;
            p.role = Role::Scenery;
            p.shadow = ShadowKind::Contact;
            p.shade = 0.92f;
            if (!fits(p, spot.key, diff.maxCover, false, nullptr)) continue;
            fits(p, spot.key, diff.maxCover, true, nullptr);
            ++copies[p.emoji];
            planned.push_back({p, spot.key});
        }
    }

    // Companions: a few items get a decoy of their own colour or shape right beside them, so
    // they sit among their like rather than stand out; once the level allows cover it may stand
    // a little in front and tuck the item partly behind it (within maxCover, as everything).
    std::vector<Box> decoyBoxes;
    int placedDecoys = 0;
    for (int k = 0; k < diff.companions && k < int(itemDepths.size()); ++k) {
        const Piece item = planned[size_t(k)].piece;
        const Region& region = theme.regions[size_t(item.region)];
        const Sprite& is = spriteOf(content, item.emoji);
        // The likest pictures of the pool that can stand where the item is.
        std::vector<std::pair<float, int>> like;
        for (int e : pool) {
            if (copies[e] >= kMaxCopies || poseOfEmoji(e) != poseOfEmoji(item.emoji) ||
                !sizeFits(content.sizeIn(t, e), region.kind))
                continue;
            const float d = content.likeness(item.emoji, e);
            if (d < 1.0f) like.push_back({d, e});
        }
        std::sort(like.begin(), like.end());
        const RegionBox r = regionBox(region);
        const Box ib = placedBox(is, item.place);
        bool placed = false;
        for (size_t c = 0; c < like.size() && c < 3 && !placed; ++c) {
            const int e = like[c].second;
            const Sprite& s = spriteOf(content, e);
            const Pose pose = poseOfEmoji(e);
            for (int attempt = 0; attempt < 24 && !placed; ++attempt) {
                const float side = rng.below(2) ? 1.0f : -1.0f;
                const float size = classSize(content.sizeIn(t, e)) * levelFactor *
                                   float(rng.range(0.9, 1.1));
                // Beside it: edge to edge, or overlapping a little where cover is allowed.
                const float w = s.scaleFor(size) * float(s.boxW) * depthScale(r, ib.y1);
                const float gap = diff.maxCover > 0 ? float(rng.range(-0.25, 0.1)) : 0.08f;
                const float cx = (ib.x0 + ib.x1) * 0.5f +
                                 side * ((ib.x1 - ib.x0) * 0.5f + w * (0.5f + gap));
                if (cx < r.x0 || cx > r.x1) continue;
                RegionBox at = r;
                at.x0 = at.x1 = cx;
                // In the air or on a wall, at the item's own height.
                if (r.kind == RegionKind::Sky || r.kind == RegionKind::Wall ||
                    r.kind == RegionKind::Water)
                    at.y0 = at.y1 = std::clamp(item.place.cy + float(rng.range(-12, 12)), r.y0, r.y1);
                // On the ground a shade nearer, so it is the one in front.
                const float depth = itemDepths[size_t(k)] + float(rng.range(0.01, 0.05));
                const Spot spot =
                    spotIn(s, pose, at, size, diff.targetAngle, 0, rng, 1.0f,
                           r.kind == RegionKind::Ground ? depth : -1.0f);
                Piece p;
                p.emoji = e;
                p.place = spot.place;
                p.region = item.region;
                p.shadow = shadowFor(pose, r.kind);
                if (!sizeFault(s, p.place, pose, content.sizeIn(t, e), region).empty()) continue;
                if (!fits(p, spot.key, diff.maxCover, false, nullptr)) continue;
                fits(p, spot.key, diff.maxCover, true, nullptr);
                decoyBoxes.push_back(placedBox(s, p.place));
                ++copies[e];
                ++placedDecoys;
                planned.push_back({p, spot.key});
                placed = true;
            }
        }
    }

    // Decoys: every picture of the pool once before any twice, at most kMaxCopies of one; a
    // picture that finds no room on its first round gets more tries, for variety's sake.
    std::vector<std::pair<int, int>> slots;  // picture, round
    {
        std::vector<int> order = pool;
        rng.shuffle(order);
        for (int round = 0; round < kMaxCopies; ++round)
            for (int e : order)
                if (copies[e] + round < kMaxCopies) slots.push_back({e, round});
    }
    for (size_t i = 0; i < slots.size() && placedDecoys < diff.decoys; ++i) {
        const int e = slots[i].first;
        const Sprite& s = spriteOf(content, e);
        const Pose pose = poseOfEmoji(e);
        const SizeClass sizeClass = content.sizeIn(t, e);
        const Homes homes = homesOf(theme, pose, sizeClass);
        const int tries = slots[i].second == 0 ? 64 : 16;
        for (int attempt = 0; attempt < tries; ++attempt) {
            const int region = homes.pick(rng);
            if (region < 0) break;
            const RegionBox r = regionBox(theme.regions[size_t(region)]);
            const float size = classSize(sizeClass) * levelFactor * float(rng.range(0.85, 1.2));
            const Spot spot = spotIn(s, pose, r, size, diff.targetAngle, 0, rng);
            Piece p;
            p.emoji = e;
            p.place = spot.place;
            p.region = region;
            p.shadow = shadowFor(pose, r.kind);
            // Decoys keep mostly apart, so the picture reads as things, not a heap.
            const Box b = placedBox(s, p.place);
            bool crowded = false;
            for (const Box& o : decoyBoxes) crowded = crowded || overlapShare(b, o) > 0.3f;
            if (crowded && attempt < tries * 3 / 4) continue;
            if (!fits(p, spot.key, diff.maxCover, false, nullptr)) continue;
            fits(p, spot.key, diff.maxCover, true, nullptr);
            decoyBoxes.push_back(b);
            ++copies[e];
            ++placedDecoys;
            planned.push_back({p, spot.key});
            break;
        }
    }

    // Foreground props rising from the bottom edge (or hanging from the top), in the shade;
    // once the level allows cover they look for items to tuck partly behind them.
    for (int i = 0; i < diff.props && !props.empty(); ++i) {
        const int e = props[rng.below(uint32_t(props.size()))];
        if (propCopies[e] >= kMaxCopies) continue;
        const Sprite& s = spriteOf(content, e);
        const Pose pose = poseOfEmoji(e);
        Piece bestPiece;
        int bestCover = -1;
        for (int attempt = 0; attempt < 24; ++attempt) {
            Piece p;
            p.emoji = e;
            p.role = Role::Prop;
            p.shade = 0.72f;
            const float size = float(rng.range(260, 420));
            p.place.scale = s.scaleFor(size);
            p.place.angle = float(rng.range(-6, 6));
            p.place.cx = float(rng.range(0, W));
            const float half = s.boxH * p.place.scale * 0.5f;
            const bool top = pose == Pose::Hang || pose == Pose::Fly;
            // Cut by the picture's edge, as if the player looked past it.
            p.place.cy = top ? half * float(rng.range(-0.2, 0.4))
                             : H - half * float(rng.range(-0.2, 0.4));
            p.place = quantized(p.place);
            int covered = 0;
            if (!fits(p, kPropKey, diff.maxCover, false, &covered)) continue;
            if (diff.maxCover <= 0) covered = 0;
            if (covered > bestCover) {
                bestCover = covered;
                bestPiece = p;
            }
        }
        if (bestCover < 0) continue;
        fits(bestPiece, kPropKey, diff.maxCover, true, nullptr);
        ++propCopies[e];
        planned.push_back({bestPiece, kPropKey});
    }

    std::stable_sort(planned.begin(), planned.end(),
                     [](const Planned& a, const Planned& b) { return a.key < b.key; });
    for (const Planned& p : planned) plan.pieces.push_back(p.piece);

    plan.file.nameTerm = settings.place >= 0 ? content.places[size_t(settings.place)].key : "";
    plan.file.textMode = settings.textMode;
    plan.file.items = areas;
    return plan;
}

}  // namespace levelgen
