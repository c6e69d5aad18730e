// Rendering a planned level and measuring how much of each item stays visible.
#include "render.h"

#include "background.h"
#include "scenes/level_layout.h"
#include "util.h"

namespace levelgen {

RenderedLevel renderLevel(const Content& content, const LevelPlan& plan, bool paintTheme) {
    namespace ll = level_layout;
    RenderedLevel out;
    const uint64_t seed =
        hashText("background") ^ (uint64_t(plan.settings.number) * 0xd1b54a32d192ed03ull);
    if (paintTheme && plan.settings.theme >= 0 &&
        plan.settings.theme < int(content.themes.size())) {
        out.picture = paintBackground(content.themes[size_t(plan.settings.theme)],
                                      ll::kPictureWidth, ll::kPictureHeight, seed);
    } else {
        out.picture = Canvas(ll::kPictureWidth, ll::kPictureHeight);
        for (float& v : out.picture.rgb) v = 0.5f;
    }
    std::vector<int32_t> ids(size_t(ll::kPictureWidth) * ll::kPictureHeight, -1);
    const size_t items = plan.file.items.size();
    out.itemPixels.assign(items, 0);
    out.visiblePixels.assign(items, 0);
    std::vector<std::vector<uint32_t>> masks(items);
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        const Piece& p = plan.pieces[i];
        const Sprite& s = content.emoji[size_t(p.emoji)].sprite;
        if (p.shadow) drawShadow(out.picture, s, p.place, 0.3f * p.opacity);
        drawSprite(out.picture, s, p.place, p.opacity, &ids, int32_t(i), kCoverAlpha);
        if (p.item >= 1 && size_t(p.item) <= items) {
            std::vector<uint32_t>& mask = masks[size_t(p.item - 1)];
            rasterize<true>(s, p.place, ll::kPictureWidth, ll::kPictureHeight,
                            [&](int x, int y, const float* px) {
                                if (px[3] * p.opacity >= 0.5f)
                                    mask.push_back(uint32_t(y) * ll::kPictureWidth + uint32_t(x));
                            });
        }
    }
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        const Piece& p = plan.pieces[i];
        if (p.item < 1 || size_t(p.item) > items) continue;
        const std::vector<uint32_t>& mask = masks[size_t(p.item - 1)];
        out.itemPixels[size_t(p.item - 1)] = int(mask.size());
        int visible = 0;
        for (uint32_t px : mask) visible += ids[px] == int32_t(i);
        out.visiblePixels[size_t(p.item - 1)] = visible;
    }
    return out;
}

}  // namespace levelgen
