// Rendering a planned level and measuring how much of each item stays visible.
#include "render.h"

#include "background.h"
#include "content/level_layout.h"
#include "util.h"

namespace levelgen {

// Paints the pieces in drawing order while a second buffer, ids, records the index of the last
// piece to cover each pixel. Each item's solid pixels are gathered in the same pass and compared
// with ids once all pieces are down, since a later piece can still hide them. The counts do not
// depend on paintTheme or picture.
RenderedLevel renderLevel(const Content& content, const LevelPlan& plan, bool paintTheme,
                          bool picture) {
    namespace ll = level_layout;
    const int W = ll::kPictureWidth, H = ll::kPictureHeight;
    RenderedLevel out;
    const uint64_t seed =
        hashText("background") ^ (plan.settings.seed * 0xd1b54a32d192ed03ull);
    if (!picture) {
        // Nothing painted: only who is on top matters.
    } else if (paintTheme && plan.settings.theme >= 0 &&
               plan.settings.theme < int(content.themes.size())) {
        out.picture =
            paintBackground(content.themes[size_t(plan.settings.theme)], W, H, seed);
    } else {
        out.picture = Canvas(W, H);
        for (float& v : out.picture.rgb) v = 0.5f;
    }
    std::vector<int32_t> ids(size_t(W) * H, -1);
    const size_t items = plan.file.items.size();
    out.itemPixels.assign(items, 0);
    out.visiblePixels.assign(items, 0);
    std::vector<std::vector<uint32_t>> masks(items);
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        const Piece& p = plan.pieces[i];
        const Sprite& s = content.emoji[size_t(p.emoji)].sprite;
        if (picture) {
            // The shadow goes down before its own picture, or it would darken the piece that casts
            // it.
            forEachShadowPixel(s, p, W, H, [&](int x, int y, float a) {
                float* d = out.picture.at(x, y);
                for (int k = 0; k < 3; ++k) d[k] *= 1.0f - a;
            });
            rasterize(s, p.place, W, H, [&](int x, int y, const float* px) {
                float* d = out.picture.at(x, y);
                // Colours in px are already multiplied by alpha, so they take only opacity and
                // shade; shade darkens the piece without letting more background through.
                const float a = px[3] * p.opacity, k = p.opacity * p.shade;
                for (int c = 0; c < 3; ++c) d[c] = d[c] * (1 - a) + px[c] * k;
            });
        }
        // Later pieces overwrite earlier ids, so the order of plan.pieces decides who is on top.
        forEachCoverPixel(s, p, W, H, [&](int x, int y) { ids[size_t(y) * W + x] = int32_t(i); });
        if (p.item >= 1 && size_t(p.item) <= items) {
            std::vector<uint32_t>& mask = masks[size_t(p.item - 1)];
            rasterize<true>(s, p.place, W, H, [&](int x, int y, const float* px) {
                // Stricter than kCoverAlpha: an edge pixel of alpha 0.2 hides what lies below but
                // does not count towards its own item.
                if (px[3] * p.opacity >= 0.5f) mask.push_back(uint32_t(y) * W + uint32_t(x));
            });
        }
    }
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        const Piece& p = plan.pieces[i];
        if (p.item < 1 || size_t(p.item) > items) continue;
        const std::vector<uint32_t>& mask = masks[size_t(p.item - 1)];
        out.itemPixels[size_t(p.item - 1)] = int(mask.size());
        int visible = 0;
        // ids holds piece indices, not item numbers, hence the comparison with i.
        for (uint32_t px : mask) visible += ids[px] == int32_t(i);
        out.visiblePixels[size_t(p.item - 1)] = visible;
    }
    return out;
}

}  // namespace levelgen
