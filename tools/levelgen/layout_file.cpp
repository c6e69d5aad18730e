// Writing and reading the layout file of a level.
#include "layout_file.h"

#include <cstdio>
#include <cstdlib>

#include "util.h"

namespace levelgen {

namespace {
// Turns the pieces of a planned level into lines of text and reads such text back into pieces.
// writeLayout puts the theme on the first line and one piece on each line after it; parseLayout
// expects the same columns in the same order, so a change to one needs the matching change in the
// other. Both use this table, whose order must follow the values of ShadowKind: the writer indexes
// it by the enum and the reader casts the index back. A bad line is reported and skipped, and
// reading goes on.
constexpr const char* kShadowNames[] = {"none", "drop", "contact"};

// The item number decides before the role does: a piece with item 3 is written as "item" whatever
// its role holds.
const char* roleName(const Piece& p) {
    if (p.item > 0) return "item";
    return p.role == Role::Prop ? "prop" : p.role == Role::Scenery ? "scenery" : "decoy";
}

bool parseFloat(const std::string& t, float& out) {
    if (t.empty() || t.size() > 32) return false;
    char* end = nullptr;
    const float v = std::strtof(t.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" leaves end too early and is
    // refused. The range test is negated so that NaN, which fails both comparisons, is refused
    // too.
    if (end != t.c_str() + t.size() || !(v > -1e6f && v < 1e6f)) return false;
    out = v;
    return true;
}
}  // namespace

std::string writeLayout(const Content& content, const LevelPlan& plan) {
    const int t = plan.settings.theme;
    // An index outside the theme list leaves the id empty, and parseLayout refuses that line
    // because it has one word instead of two.
    std::string out =
        "theme " + (t >= 0 && t < int(content.themes.size()) ? content.themes[size_t(t)].id : "") +
        "\n";
    char buf[160];
    for (const Piece& p : plan.pieces) {
        // The planner keeps positions at exactly this precision (see quantized()).
        std::snprintf(buf, sizeof buf, " %d %.2f %.2f %.5f %.2f %s %.3f %.3f\n", p.region,
                      double(p.place.cx), double(p.place.cy), double(p.place.scale),
                      double(p.place.angle), kShadowNames[int(p.shadow)], double(p.shade),
                      double(p.opacity));
        out += std::string(roleName(p)) + " " + std::to_string(p.item) + " " +
               content.emoji[size_t(p.emoji)].text + buf;
    }
    return out;
}

bool parseLayout(std::string_view text, const std::string& fileName,
                 const std::function<int(const std::string&)>& emojiIndex, std::string& themeId,
                 std::vector<Piece>& pieces, Problems& problems) {
    pieces.clear();
    themeId.clear();
    bool ok = true;
    const std::vector<std::string> lines = split(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = int(i + 1);
        auto problem = [&](const std::string& msg) {
            problems.push_back({fileName, line, msg});
            ok = false;
        };
        std::vector<std::string> f;
        for (const std::string& w : split(trim(lines[i]), ' '))
            if (!w.empty()) f.push_back(w);
        if (f.empty()) {
            // A final line feed leaves one empty line at the end, which is accepted.
            if (i + 1 < lines.size()) problem("empty line");
            continue;
        }
        if (i == 0) {
            if (f.size() != 2 || f[0] != "theme")
                problem("line 1 must be \"theme <id>\"");
            else
                themeId = f[1];
            continue;
        }
        if (f.size() != 11) {
            problem("expected 11 fields, found " + std::to_string(f.size()));
            continue;
        }
        Piece p;
        const std::string& role = f[0];
        if (role == "prop")
            p.role = Role::Prop;
        else if (role == "scenery")
            p.role = Role::Scenery;
        else if (role != "item" && role != "decoy") {
            problem("unknown role \"" + role + "\"");
            continue;
        }
        // "item 0" and "decoy 2" both fail the comparison of role and number; "prop -1" passes it,
        // so negative numbers need the last test.
        if (!parseInt(f[1], p.item) || (role == "item") != (p.item > 0) || p.item < 0) {
            problem(role == "item" ? "an item needs its number from 1" : "only items have a number");
            continue;
        }
        p.emoji = emojiIndex(f[2]);
        if (p.emoji < 0) {
            problem("picture " + f[2] + " is not an emoji the font draws");
            continue;
        }
        float shade = 1, opacity = 1;
        if (!parseInt(f[3], p.region) || !parseFloat(f[4], p.place.cx) ||
            !parseFloat(f[5], p.place.cy) || !parseFloat(f[6], p.place.scale) ||
            !parseFloat(f[7], p.place.angle) || !parseFloat(f[9], shade) ||
            !parseFloat(f[10], opacity)) {
            problem("region, position, scale, angle, shade and opacity must be numbers");
            continue;
        }
        int shadow = -1;
        for (int k = 0; k < 3; ++k)
            if (f[8] == kShadowNames[k]) shadow = k;
        if (shadow < 0) {
            problem("shadow must be none, drop or contact");
            continue;
        }
        p.shadow = ShadowKind(shadow);
        p.shade = shade;
        p.opacity = opacity;
        pieces.push_back(p);
    }
    // Reached with ok still true when the text is empty: its single empty line is also the last
    // one, so the loop reports nothing.
    if (themeId.empty() && ok) {
        problems.push_back({fileName, 1, "line 1 must be \"theme <id>\""});
        ok = false;
    }
    return ok;
}

}  // namespace levelgen
