// Parser of the theme file.
#include "themes.h"

#include <algorithm>
#include <cstdlib>

#include "catalog.h"
#include "util.h"

namespace levelgen {

namespace {
struct Kind {
    const char* name;
    const char* signature;
};
// Layer kinds and their arguments; background.cpp paints them.
constexpr Kind kLayerKinds[] = {
    {"gradient", "nncc"},    // y0 y1 top bottom
    {"tiles", "nnnccc"},     // y0 y1 size a b grout
    {"checker", "nnncc"},    // y0 y1 size a b
    {"planks", "nnncc"},     // y0 y1 plankHeight a b
    {"boards", "nnncc"},     // y0 y1 boardWidth a b (vertical)
    {"bricks", "nnnncc"},    // y0 y1 w h brick mortar
    {"stripes", "nnncc"},    // y0 y1 width a b (vertical)
    {"noise", "nnnnc"},      // y0 y1 scale amount color
    {"speckle", "nnnnc"},    // y0 y1 density size color
    {"stars", "nnn"},        // y0 y1 density
    {"glow", "nnnnc"},       // cx cy radius strength color (cx, cy fractions)
    {"waves", "nnnncc"},     // y0 y1 wavelength amplitude a b
    {"hills", "nnnc"},       // y0 y1 amplitude color: rolling silhouette from y0 down to y1
    {"grass", "nnncc"},      // y0 y1 density a b
    {"rays", "nnnc"},        // y0 y1 count color: soft light shafts from the top
    {"circles", "nnnnnnc"},  // y0 y1 count rmin rmax alpha color
    {"rect", "nnnnc"},       // x0 y0 x1 y1 color (fractions)
    {"frame", "nnnnnc"},     // x0 y0 x1 y1 thickness color: an outlined box (window, shelf)
    {"vignette", "n"},       // strength
    // Regions: where the items of a level may go (see planner.cpp).
    {"sky", "nnnn"},     // x0 y0 x1 y1: things fly here
    {"wall", "nnnn"},    // x0 y0 x1 y1: things hang or fly here
    {"water", "nnnn"},   // x0 y0 x1 y1: things swim here
    {"ground", "nnnn"},  // x0 y0 x1 y1: floor or ground seen in depth, y0 its far edge
    {"shelf", "nnnnc"},  // x0 x1 y thickness color: a board painted here that things stand on
    {"line", "nnnnnc"},  // x0 x1 y sag thickness color: a cord between two posts, things hang
    {"branch", "nnnnc"}, // x0 x1 y thickness color: a bough from the picture's edge, things hang
};

constexpr const char* kRegionNames[] = {"sky", "wall", "water", "shelf", "ground", "line"};
constexpr const char* kPoseNames[] = {"stand", "lie", "fly", "hang", "swim"};
constexpr const char* kSizeNames[] = {"tiny", "small", "medium", "large", "huge"};
// Nominal longer sides, and the band around them. The steps are gentler than life (a tractor is
// not two hundred teeth long here): every item must stay findable and tappable, and a tooth
// still reads as smaller than a laptop, a laptop than a bed, a bed than a tractor.
constexpr float kClassSizes[] = {58, 80, 104, 136, 178};
constexpr float kClassMin[] = {26, 36, 48, 64, 84};
constexpr float kClassMax[] = {96, 132, 176, 240, 460};

bool parseColor(std::string_view t, Color& c) {
    if (t.size() != 7 || t[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char ch = t[i];
        int d = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    c = {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f};
    return true;
}

bool parseNumber(std::string_view t, float& out) {
    if (t.empty() || t.size() > 32) return false;
    std::string s(t);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    if (!(v > -1e6 && v < 1e6)) return false;
    out = float(v);
    return true;
}

std::vector<std::string> words(std::string_view rest) {
    std::vector<std::string> out;
    for (std::string& w : split(rest, ' '))
        if (!trim(w).empty()) out.emplace_back(trim(w));
    return out;
}
}  // namespace

bool poseFits(Pose pose, RegionKind kind) {
    switch (pose) {
        case Pose::Stand: return kind == RegionKind::Surface || kind == RegionKind::Ground;
        case Pose::Lie: return kind == RegionKind::Surface || kind == RegionKind::Ground;
        case Pose::Fly: return kind == RegionKind::Sky || kind == RegionKind::Wall;
        // Outdoors things hang from a line or a branch, never from the empty sky.
        case Pose::Hang: return kind == RegionKind::Wall || kind == RegionKind::Line;
        case Pose::Swim: return kind == RegionKind::Water;
    }
    return false;
}

const char* sizeClassName(SizeClass size) {
    return kSizeNames[int(size)];
}
bool sizeClassOf(std::string_view name, SizeClass& size) {
    for (int k = 0; k < kSizeClassCount; ++k)
        if (name == kSizeNames[k]) {
            size = SizeClass(k);
            return true;
        }
    return false;
}
float classSize(SizeClass size) {
    return kClassSizes[int(size)];
}
float classSizeMin(SizeClass size) {
    return kClassMin[int(size)];
}
float classSizeMax(SizeClass size) {
    return kClassMax[int(size)];
}
bool sizeFits(SizeClass size, RegionKind kind) {
    return kind != RegionKind::Surface || size <= SizeClass::Medium;
}

float lineHeightAt(const Region& line, float x) {
    const float w = line.x1 - line.x0;
    const float u = w > 0 ? std::clamp((x - line.x0) / w * 2.0f - 1.0f, -1.0f, 1.0f) : 0.0f;
    return line.y0 + (line.y1 - line.y0) * (1.0f - u * u);
}

SizeClass sizeOf(const SizeTable& sizes, std::string_view emoji) {
    auto it = sizes.find(stripVariation(emoji));
    return it == sizes.end() ? SizeClass::Small : it->second;
}

const char* regionName(RegionKind kind) {
    return kRegionNames[int(kind)];
}
const char* poseName(Pose pose) {
    return kPoseNames[int(pose)];
}
bool regionKindOf(std::string_view name, RegionKind& kind) {
    for (int k = 0; k < int(std::size(kRegionNames)); ++k)
        if (name == kRegionNames[k]) {
            kind = RegionKind(k);
            return true;
        }
    return false;
}

Pose poseOf(const PoseTable& poses, std::string_view emoji) {
    auto it = poses.find(stripVariation(emoji));
    return it == poses.end() ? Pose::Stand : it->second;
}

const char* layerSignature(std::string_view kind) {
    for (const Kind& k : kLayerKinds)
        if (kind == k.name) return k.signature;
    return nullptr;
}

std::vector<Theme> parseThemes(std::string_view text, const std::string& fileName,
                               Problems& problems, PoseTable* poses, SizeTable* sizes) {
    std::vector<Theme> themes;
    bool open = false;
    std::vector<std::string> lines = split(text, '\n');
    // Inside a theme a problem names it, so a newcomer's theme is found by name as well as line.
    auto problem = [&](size_t i, std::string msg) {
        if (open) {
            themes.back().broken = true;
            if (msg.rfind("theme ", 0) != 0) msg = "theme " + themes.back().id + ": " + msg;
        }
        problems.push_back({fileName, int(i + 1), std::move(msg)});
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        for (char& ch : lines[i])
            if (ch == '\t') ch = ' ';
        std::string_view line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        if (!isValidUtf8(line)) {
            problem(i, "line is not valid UTF-8");
            continue;
        }
        const size_t sp = line.find(' ');
        const std::string_view head = line.substr(0, sp);
        const std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp + 1);
        if (head == "theme") {
            if (open) problem(i, "theme \"" + themes.back().id + "\" has no end");
            open = false;
            std::vector<std::string> id = words(rest);
            if (id.size() != 1) {
                problem(i, "expected \"theme <id>\"");
                continue;
            }
            for (const Theme& t : themes)
                if (t.id == id[0]) problem(i, "theme \"" + id[0] + "\" is defined twice");
            themes.push_back({});
            themes.back().id = id[0];
            themes.back().line = int(i + 1);
            open = true;
            continue;
        }
        if (head == "pose" && !open) {
            std::vector<std::string> w = words(rest);
            int pose = -1;
            for (int k = 0; k < int(std::size(kPoseNames)) && !w.empty(); ++k)
                if (w[0] == kPoseNames[k]) pose = k;
            if (pose < 0) {
                problem(i, "expected \"pose <stand|lie|fly|hang|swim> <emoji>...\"");
                continue;
            }
            for (size_t k = 1; k < w.size(); ++k) {
                const std::string e = stripVariation(w[k]);
                if (poses && !poses->emplace(e, Pose(pose)).second)
                    problem(i, e + " has a pose already");
            }
            continue;
        }
        if (head == "size") {
            std::vector<std::string> w = words(rest);
            SizeClass size;
            if (w.empty() || !sizeClassOf(w[0], size)) {
                problem(i, "expected \"size <tiny|small|medium|large|huge> <emoji>...\"");
                continue;
            }
            for (size_t k = 1; k < w.size(); ++k) {
                const std::string e = stripVariation(w[k]);
                std::map<std::string, SizeClass>* table = open ? &themes.back().sizes : sizes;
                if (table && !table->emplace(e, size).second)
                    problem(i, e + " has a size class already");
            }
            continue;
        }
        if (!open) {
            problem(i, "\"" + std::string(head) + "\" outside a theme");
            continue;
        }
        Theme& t = themes.back();
        if (head == "end") {
            if (t.places.empty()) problem(i, "theme \"" + t.id + "\" has no place");
            if (t.items.size() < 12) problem(i, "theme \"" + t.id + "\" has fewer than 12 items");
            if (t.layers.empty()) problem(i, "theme \"" + t.id + "\" has no background layer");
            if (t.regions.empty())
                problem(i, "theme \"" + t.id + "\" names no region for its items");
            open = false;
        } else if (head == "place" || head == "items" || head == "clutter" || head == "scenery" ||
                   head == "props") {
            std::vector<std::string>& list = head == "place"     ? t.places
                                             : head == "items"   ? t.items
                                             : head == "clutter" ? t.clutter
                                             : head == "props"   ? t.props
                                                                 : t.scenery;
            for (std::string& w : words(rest)) list.push_back(std::move(w));
        } else if (const char* sig = layerSignature(head)) {
            Layer layer;
            layer.kind = head;
            layer.line = int(i + 1);
            std::vector<std::string> args = words(rest);
            const std::string_view signature(sig);
            if (args.size() != signature.size()) {
                problem(i, std::string(head) + " takes " + std::to_string(signature.size()) +
                               " arguments, found " + std::to_string(args.size()));
                continue;
            }
            bool ok = true;
            for (size_t a = 0; a < args.size() && ok; ++a) {
                if (signature[a] == 'c') {
                    Color c;
                    ok = parseColor(args[a], c);
                    if (ok)
                        layer.colors.push_back(c);
                    else
                        problem(i, "argument " + std::to_string(a + 1) + " of " +
                                       std::string(head) + " is not a colour #rrggbb");
                } else {
                    float v;
                    ok = parseNumber(args[a], v);
                    if (ok)
                        layer.numbers.push_back(v);
                    else
                        problem(i, "argument " + std::to_string(a + 1) + " of " +
                                       std::string(head) + " is not a number");
                }
            }
            RegionKind kind;
            if (ok && head == "shelf") {
                // x0 x1 y thickness: things stand a quarter into the board's top face.
                const float* n = layer.numbers.data();
                Region r{RegionKind::Surface, n[0], n[2] + n[3] * 0.25f, n[1],
                         n[2] + n[3] * 0.25f, layer.line};
                if (!(r.x0 >= 0 && r.x0 < r.x1 && r.x1 <= 1 && r.y0 > 0 && r.y0 < 1 && n[3] > 0)) {
                    problem(i, "shelf needs 0 <= x0 < x1 <= 1, y inside the picture and a thickness");
                    ok = false;
                } else {
                    layer.region = int(t.regions.size());
                    t.regions.push_back(r);
                }
            } else if (ok && (head == "line" || head == "branch")) {
                // x0 x1 y sag (a branch droops a little of itself): things hang from the cord.
                const float* n = layer.numbers.data();
                const float sag = head == "line" ? n[3] : 0.015f;
                Region r{RegionKind::Line, n[0], n[2], n[1], n[2] + sag, layer.line};
                if (!(r.x0 >= 0 && r.x0 < r.x1 && r.x1 <= 1 && r.y0 > 0 && r.y1 < 1 && sag >= 0)) {
                    problem(i, std::string(head) +
                                   " needs 0 <= x0 < x1 <= 1, y inside the picture and a sag >= 0");
                    ok = false;
                } else {
                    layer.region = int(t.regions.size());
                    t.regions.push_back(r);
                }
            } else if (ok && head != "line" && head != "branch" && regionKindOf(head, kind)) {
                const float* n = layer.numbers.data();
                Region r{kind, n[0], n[1], n[2], n[3], layer.line};
                if (!(r.x0 >= 0 && r.x0 < r.x1 && r.x1 <= 1 && r.y0 >= 0 && r.y0 < r.y1 &&
                      r.y1 <= 1)) {
                    problem(i, std::string(head) + " needs 0 <= x0 < x1 <= 1 and 0 <= y0 < y1 <= 1");
                    ok = false;
                } else {
                    layer.region = int(t.regions.size());
                    t.regions.push_back(r);
                }
            }
            if (ok) t.layers.push_back(std::move(layer));
        } else {
            problem(i, "unknown keyword \"" + std::string(head) + "\"");
        }
    }
    if (open)
        problems.push_back(
            {fileName, int(lines.size()), "theme \"" + themes.back().id + "\" has no end"});
    return themes;
}

}  // namespace levelgen
