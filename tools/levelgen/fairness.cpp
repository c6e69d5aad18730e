// Fairness checks of a level: touch areas, names, look-alike decoys, visibility, sequence.
#include "fairness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/level_layout.h"
#include "util.h"

namespace levelgen {

namespace ll = level_layout;

namespace {
std::string itemText(size_t i) {
    return "item " + std::to_string(i + 1);
}
int lineOf(const ItemArea& a, size_t i) {
    return a.line > 0 ? a.line : int(i + 2);
}
}  // namespace

// Each area is compared with those of earlier items only, so an overlapping pair is reported once,
// on the later item.
void checkAreas(const LevelFile& level, const std::string& file, Problems& problems) {
    std::vector<ll::Rect> rects;
    for (size_t i = 0; i < level.items.size(); ++i) {
        const ItemArea& a = level.items[i];
        const int line = lineOf(a, i);
        auto problem = [&](std::string msg) {
            problems.push_back({file, line, itemText(i) + ": " + msg});
        };
        // Only this test looks at the size as written. An area that is too small is reported here
        // and still goes through the tests below at its raised size.
        if (a.w < ll::kMinTouchSize || a.h < ll::kMinTouchSize)
            problem("touch area " + std::to_string(a.w) + "x" + std::to_string(a.h) +
                    " is smaller than " + std::to_string(ll::kMinTouchSize) + " units a side");
        // The game raises small areas to the minimum; the checks below use what it will use.
        const ll::Rect r{a.x, a.y, std::max(a.w, ll::kMinTouchSize),
                         std::max(a.h, ll::kMinTouchSize)};
        const ll::Rect inner{0, 0, ll::kPictureWidth - 2 * ll::kEdgeMargin,
                             ll::kPictureHeight - 2 * ll::kEdgeMargin};
        if (!ll::kPicture.contains(r))
            problem("touch area at " + std::to_string(a.x) + "," + std::to_string(a.y) +
                    " reaches outside the picture");
        else if (!inner.contains(r))
            problem("touch area is within " + std::to_string(ll::kEdgeMargin) +
                    " units of the picture's edge");
        // Stops at the first UI rectangle hit, so an item gets one such message even if it touches
        // several.
        for (size_t u = 0; u < std::size(ll::kUiRects); ++u)
            if (ll::kUiRects[u].intersects(r)) {
                problem(std::string("touch area lies under the ") + ll::kUiRectNames[u]);
                break;
            }
        // There is no break here: an area that covers two earlier items gets two messages, each
        // naming its partner.
        for (size_t j = 0; j < rects.size(); ++j)
            if (rects[j].intersects(r))
                problem("touch area overlaps item " + std::to_string(j + 1));
        // Added after the loop so that an item never meets itself, and added even when it has
        // faults, because the index in rects must stay equal to the item index.
        rects.push_back(r);
    }
}

void checkItemNames(const LevelFile& level, const std::vector<const Names*>& names,
                    const std::string& file, Problems& problems) {
    for (size_t i = 0; i < names.size(); ++i) {
        // A null entry stands for an item whose names are not available; it keeps its slot so that
        // the later indices still match the items.
        if (!names[i]) continue;
        for (size_t j = 0; j < i; ++j) {
            if (!names[j]) continue;
            for (int l = 0; l < kLanguageCount; ++l) {
                if (foldCase((*names[i])[size_t(l)]) != foldCase((*names[j])[size_t(l)])) continue;
                // names may hold more entries than the level has items, in which case there is no
                // line to point at and 0 is used.
                const int line = i < level.items.size() ? lineOf(level.items[i], i) : 0;
                problems.push_back({file, line,
                                    itemText(i) + ": name \"" + (*names[i])[size_t(l)] + "\" (" +
                                        kLanguages[size_t(l)] + ") is also the name of item " +
                                        std::to_string(j + 1)});
                // Leaves the language loop only: a pair is reported once, for the first language
                // in which it clashes, and the other pairs are still compared.
                break;
            }
        }
    }
}

void checkDecoys(const Content& content, const LevelPlan& plan, const std::string& file,
                 Problems& problems) {
    // Replaces the file name after the last slash, so "a/b/level.txt" gives "a/b/background.jpg".
    // Without a slash rfind returns npos, npos + 1 wraps to 0, and the bare "background.jpg" is
    // left.
    const std::string picture = file.substr(0, file.rfind('/') + 1) + "background.jpg";
    for (size_t i = 0; i < plan.targets.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            // alike receives g by address, and groupName then turns it into the text that tells
            // which look-alike group the two share.
            int g = -1;
            const int a = plan.targets[i], b = plan.targets[j];
            if (a == b)
                problems.push_back(
                    {file, int(i + 2),
                     itemText(i) + " is the same picture as item " + std::to_string(j + 1)});
            else if (content.alike(a, b, &g))
                problems.push_back({file, int(i + 2),
                                    itemText(i) + " " + content.emoji[size_t(a)].text +
                                        " looks like item " + std::to_string(j + 1) + " " +
                                        content.emoji[size_t(b)].text + " (" +
                                        content.lookAlikes.groupName(g) + ")"});
        }
    std::vector<bool> reported(plan.pieces.size(), false);
    for (size_t d = 0; d < plan.pieces.size(); ++d) {
        const Piece& p = plan.pieces[d];
        // Pieces with item 0 belong to no item. The role is not looked at, so scenery and props
        // are held to the same rule as decoys.
        if (p.item != 0) continue;
        for (size_t i = 0; i < plan.targets.size(); ++i) {
            const int a = p.emoji, b = plan.targets[i];
            // The number is the piece's position in plan.pieces, where item pieces count too, so
            // it is not a running count of decoys.
            const std::string what =
                "decoy " + std::to_string(d + 1) + " " + content.emoji[size_t(a)].text;
            int g = -1, l = -1;
            std::string msg;
            // The tests run from the strongest reason to the weakest and the first that holds
            // supplies the message; an identical picture is never also reported as a look-alike or
            // a shared name.
            if (a == b)
                msg = what + " is the same picture as item " + std::to_string(i + 1);
            else if (content.alike(a, b, &g))
                msg = what + " looks like item " + std::to_string(i + 1) + " " +
                      content.emoji[size_t(b)].text + " (" + content.lookAlikes.groupName(g) + ")";
            else if (content.sameName(a, b, &l))
                msg = what + " shares the name \"" + content.emoji[size_t(a)].names[size_t(l)] +
                      "\" (" + kLanguages[size_t(l)] + ") with item " + std::to_string(i + 1);
            if (!msg.empty()) {
                // One clash is enough to reject a piece, so the remaining items are not compared
                // and each piece yields at most one problem.
                problems.push_back({picture, 0, msg});
                break;
            }
        }
    }
}

void checkVisibility(const LevelPlan& plan, const RenderedLevel& rendered, const std::string& file,
                     Problems& problems) {
    for (size_t i = 0; i < plan.file.items.size(); ++i) {
        // An item without a pixel count reads as 0, and so is reported as not drawn instead of
        // reading past the end of the vector.
        const int total = i < rendered.itemPixels.size() ? rendered.itemPixels[i] : 0;
        const int visible = i < rendered.visiblePixels.size() ? rendered.visiblePixels[i] : 0;
        const int line = lineOf(plan.file.items[i], i);
        // Besides reporting the item, this keeps the division below from dividing by zero.
        if (total == 0) {
            problems.push_back({file, line, itemText(i) + ": its picture is not drawn"});
            continue;
        }
        // Whole percent, rounded down, in integers so the verdict does not hinge on float rounding.
        const long long percent = 100LL * visible / total;
        // The verdict compares products and percent serves the message only. With 799 of 1000
        // pixels visible, 79900 < 80000 fails and prints 79%; 800 of 1000 passes, as the limit
        // itself is allowed. The long long factors keep large pixel counts from overflowing int.
        if (100LL * visible < kMinVisiblePercent * (long long)total)
            problems.push_back({file, line,
                                itemText(i) + ": only " + std::to_string(percent) +
                                    "% visible, what is drawn over it covers more than " +
                                    std::to_string(100 - kMinVisiblePercent) + "%"});
    }
}

void checkPlacements(const Content& content, const LevelPlan& plan, const std::string& file,
                     Problems& problems) {
    const int t = plan.settings.theme;
    // Without a valid theme there are no regions to measure against, so the check ends without a
    // problem; the indexing below relies on this.
    if (t < 0 || t >= int(content.themes.size())) return;
    const Theme& theme = content.themes[size_t(t)];
    const std::string picture = file.substr(0, file.rfind('/') + 1) + "background.jpg";
    for (size_t d = 0; d < plan.pieces.size(); ++d) {
        // Decoys and scenery keep to their size class too (props stand in front of the
        // picture, in no region and at no depth).
        const Piece& p = plan.pieces[d];
        // A decoy or scenery piece in no region is passed over here, whereas an item in no region
        // is reported in the second loop.
        if (p.item > 0 || p.role == Role::Prop || p.region < 0 ||
            p.region >= int(theme.regions.size()))
            continue;
        const Emoji& e = content.emoji[size_t(p.emoji)];
        // sizeFault answers with the text of the fault, and an empty string means that the size is
        // right.
        const std::string fault = sizeFault(e.sprite, p.place, e.pose, content.sizeIn(t, p.emoji),
                                            theme.regions[size_t(p.region)]);
        if (!fault.empty())
            problems.push_back({picture, 0,
                                std::string(p.role == Role::Scenery ? "scenery " : "decoy ") +
                                    std::to_string(d + 1) + " " + e.text + ": " + fault});
    }
    for (const Piece& p : plan.pieces) {
        // This pass takes the items alone. p.item counts from 1, so item 1 belongs to items[0],
        // hence the - 1 in the lookups below.
        if (p.item < 1) continue;
        const Emoji& e = content.emoji[size_t(p.emoji)];
        const int line = size_t(p.item) <= plan.file.items.size()
                             ? lineOf(plan.file.items[size_t(p.item - 1)], size_t(p.item - 1))
                             : p.item + 1;
        const std::string what = itemText(size_t(p.item - 1)) + " " + e.text + ": ";
        if (p.region < 0 || p.region >= int(theme.regions.size())) {
            problems.push_back({file, line, what + "lies in no region of theme " + theme.id});
            continue;
        }
        std::string fault =
            placementFault(e.sprite, p.place, e.pose, theme.regions[size_t(p.region)]);
        // The size is judged only once the placement holds, so an item gets one message at most
        // from these two tests.
        if (fault.empty())
            fault = sizeFault(e.sprite, p.place, e.pose, content.sizeIn(t, p.emoji),
                              theme.regions[size_t(p.region)]);
        // The message also names the line of the region in the theme table, since the fault can be
        // cured on either side: by moving the item or by changing the region.
        if (!fault.empty())
            problems.push_back({file, line,
                                what + fault + " (data/themes.txt:" +
                                    std::to_string(theme.regions[size_t(p.region)].line) + ")"});
    }
}

void checkCopies(const Content& content, const LevelPlan& plan, const std::string& file,
                 Problems& problems) {
    const std::string picture = file.substr(0, file.rfind('/') + 1) + "background.jpg";
    // Props are counted apart: a large shaded plant in front is no copy of a small one behind.
    std::map<int, int> copies, props;
    // Scenery is counted together with decoys, and pieces of items are left out. A picture used
    // both as a prop and as a decoy has two separate counts, each with its own limit.
    for (const Piece& p : plan.pieces)
        if (p.item == 0) ++(p.role == Role::Prop ? props : copies)[p.emoji];
    // The address of the map tells which word the message uses. Exactly kMaxCopies copies still
    // pass, and a picture above that is reported once per map with its full count.
    for (const auto* counts : {&copies, &props})
        for (const auto& [emoji, n] : *counts)
            if (n > kMaxCopies)
                problems.push_back(
                    {picture, 0,
                     std::string(counts == &props ? "prop" : "decoy") + " picture " +
                         content.emoji[size_t(emoji)].text + " is drawn " + std::to_string(n) +
                         " times, at most " + std::to_string(kMaxCopies) + " copies are allowed"});
}

void checkVariety(const LevelPlan& plan, const std::string& file, Problems& problems) {
    std::set<int> pictures;
    // The set keeps each picture once however often it is drawn. Scenery pictures add to the
    // variety, props do not.
    for (const Piece& p : plan.pieces)
        if (p.item == 0 && p.role != Role::Prop) pictures.insert(p.emoji);
    // Division rounded up: the fewest pictures that can supply all the decoys without breaking the
    // copy limit. If kMaxCopies is 3, 20 decoys need (20 + 2) / 3 = 7 pictures.
    const int wanted = (difficultyOf(plan.settings.number).decoys + kMaxCopies - 1) / kMaxCopies;
    if (int(pictures.size()) < wanted)
        problems.push_back({file.substr(0, file.rfind('/') + 1) + "background.jpg", 0,
                            std::to_string(pictures.size()) + " decoy pictures, level " +
                                std::to_string(plan.settings.number) + " asks for at least " +
                                std::to_string(wanted)});
}

void checkSequence(const std::vector<SequenceEntry>& levels, Problems& problems) {
    // The list must be in playing order, since only direct neighbours are compared. Starting at 1
    // gives every level a predecessor and lets an empty or one-level list pass.
    for (size_t i = 1; i < levels.size(); ++i) {
        const SequenceEntry& a = levels[i - 1];
        const SequenceEntry& b = levels[i];
        // A name missing in a language is not a clash, so empty names are skipped. The first
        // language that matches is reported and the rest are not looked at.
        for (int l = 0; l < kLanguageCount; ++l)
            if (!b.name[size_t(l)].empty() &&
                foldCase(a.name[size_t(l)]) == foldCase(b.name[size_t(l)])) {
                problems.push_back({b.file, 1,
                                    "level name \"" + b.name[size_t(l)] + "\" (" +
                                        kLanguages[size_t(l)] +
                                        ") is the same as the level before"});
                break;
            }
        // Three text-mode levels in a row give two problems, one on the second and one on the
        // third.
        if (a.textMode && b.textMode) problems.push_back({b.file, 2, "text mode twice in a row"});
    }
}

void checkPlan(const Content& content, const LevelPlan& plan, const RenderedLevel& rendered,
               const std::string& file, Problems& problems) {
    // A wrong count does not end the run; the checks below go by the actual sizes of their lists.
    if (int(plan.file.items.size()) != kItemsPerLevel)
        problems.push_back({file, 0,
                            "has " + std::to_string(plan.file.items.size()) +
                                " items, a level has " + std::to_string(kItemsPerLevel)});
    if (plan.file.nameTerm.empty()) problems.push_back({file, 1, "the level has no name"});
    checkAreas(plan.file, file, problems);
    std::vector<const Names*> names;
    // Points into content instead of copying the names, so content must stay unchanged until
    // checkItemNames returns. Every target must be a valid index into content.emoji.
    for (int e : plan.targets) names.push_back(&content.emoji[size_t(e)].names);
    checkItemNames(plan.file, names, file, problems);
    checkDecoys(content, plan, file, problems);
    checkVisibility(plan, rendered, file, problems);
    checkPlacements(content, plan, file, problems);
    checkCopies(content, plan, file, problems);
    checkVariety(plan, file, problems);
    // The width of the names matters only to levels in text mode, so other levels may use emoji
    // with fitsPanel unset.
    if (plan.settings.textMode)
        for (size_t i = 0; i < plan.targets.size(); ++i)
            if (!content.emoji[size_t(plan.targets[i])].fitsPanel)
                problems.push_back(
                    {file, int(i + 2), itemText(i) + ": a name is too wide for the side panel"});
}

}  // namespace levelgen
