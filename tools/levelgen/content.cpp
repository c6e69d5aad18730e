// Loading the level content from the hand-written data, CLDR and the emoji font.
#include "content.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <thread>
#include <fstream>
#include <sstream>

#include "content/level_layout.h"
#include "glyphs.h"
#include "planner.h"
#include "util.h"
#include "vector_emoji.h"

namespace levelgen {

// Builds the whole stock of level material and answers questions about pairs of emoji and about
// emoji in themes. loadContent parses the themes and groups first, because addEmoji copies pose,
// size and groups from those tables, then opens the names and fonts, draws the vector pictures in
// parallel, and finally walks the themes in order on its own thread. Emoji and places are stored
// once and referred to by index, and the per-theme lists run parallel to the themes. Faults are
// gathered as problems, so most checks carry on after one fails.
std::string readFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    // This tells only whether the file opened. A file that did not open gives an empty string,
    // which callers can still parse.
    if (ok) *ok = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Content::find(const std::string& text) const {
    auto it = byText.find(stripVariation(text));
    return it == byText.end() ? -1 : it->second;
}

// Compares the folded names column by column, so a match in one language is enough and the lowest
// such column is reported. Without a match, language is left untouched.
bool Content::sameName(int a, int b, int* language) const {
    for (int l = 0; l < kLanguageCount; ++l)
        if (emoji[size_t(a)].folded[size_t(l)] == emoji[size_t(b)].folded[size_t(l)]) {
            if (language) *language = l;
            return true;
        }
    return false;
}

// Uses the groups stored when each emoji was added, so groups parsed afterwards have no effect on
// it.
bool Content::alike(int a, int b, int* group) const {
    for (int g : emoji[size_t(a)].groups)
        if (std::find(emoji[size_t(b)].groups.begin(), emoji[size_t(b)].groups.end(), g) !=
            emoji[size_t(b)].groups.end()) {
            if (group) *group = g;
            return true;
        }
    return false;
}

float Content::likeness(int a, int b) const {
    const Emoji& x = emoji[size_t(a)];
    const Emoji& y = emoji[size_t(b)];
    // Distance between the mean colours, whose channels run from 0 to 1.
    const float dc = std::hypot(x.color[0] - y.color[0], x.color[1] - y.color[1],
                                x.color[2] - y.color[2]);
    // The logarithm treats wide and tall evenly: twice as wide and half as wide both give about
    // 0.69.
    const float ds = std::abs(std::log(x.aspect / y.aspect)) + std::abs(x.fill - y.fill);
    // The smaller measure decides, so being close in either colour or outline is enough. With dc
    // 0.08 and ds 0.3 the terms are 0.5 and 3, and the result is 0.5.
    return std::min(dc / 0.16f, ds / 0.1f);
}

bool Content::confusable(int a, int b) const {
    return a == b || alike(a, b) || sameName(a, b);
}

// Only converts the picture to a sprite; the other overload does the rest.
int Content::addEmoji(const std::string& text, const Names& names, const Image& picture) {
    return addEmoji(text, names, Sprite::fromImage(picture));
}

// Themes and look-alikes must be parsed before this call, as the entry keeps what it finds in them
// now. It does not look for an existing entry: adding the same text again appends a second one and
// points byText at it, so loadContent calls find first.
int Content::addEmoji(const std::string& text, const Names& names, Sprite sprite) {
    Emoji e;
    e.text = stripVariation(text);
    e.names = names;
    for (int l = 0; l < kLanguageCount; ++l) e.folded[size_t(l)] = foldCase(names[size_t(l)]);
    e.key = itemKey(names);
    e.groups = lookAlikes.groupsOf(e.text);
    e.pose = poseOf(poses, e.text);
    e.size = sizeOf(sizes, e.text);
    e.sprite = std::move(sprite);
    // A sprite without levels keeps the default colour, fill and aspect.
    if (!e.sprite.levels.empty()) {
        const Sprite::Level& L = e.sprite.levels[0];
        double sum[3] = {0, 0, 0};
        int opaque = 0;
        for (int y = e.sprite.boxY; y < e.sprite.boxY + e.sprite.boxH; ++y)
            for (int x = e.sprite.boxX; x < e.sprite.boxX + e.sprite.boxW; ++x) {
                const uint8_t* px = &L.rgba[(size_t(y) * L.width + x) * 4];
                // Pixels less than about half opaque count neither for the colour nor for the
                // fill, which also keeps the division by alpha below away from zero.
                if (px[3] < 128) continue;
                ++opaque;
                // Channels are divided by alpha to undo premultiplication: 100 at alpha 200 counts
                // as 127.5.
                for (int k = 0; k < 3; ++k) sum[k] += px[k] * 255.0 / px[3];
            }
        for (int k = 0; k < 3; ++k) e.color[k] = opaque ? float(sum[k] / opaque / 255.0) : 0;
        // The share of the box that is opaque: 60 such pixels in a 10 x 10 box give 0.6. The lower
        // bound of 1 avoids dividing by zero for an empty box.
        e.fill = float(opaque) / float(std::max(1, e.sprite.boxW * e.sprite.boxH));
        e.aspect = float(e.sprite.boxW) / float(std::max(1, e.sprite.boxH));
    }
    emoji.push_back(std::move(e));
    // The text is read from the stored entry because e has been moved from.
    byText[emoji.back().text] = int(emoji.size() - 1);
    return int(emoji.size() - 1);
}

// The theme's own entry for the emoji's text overrides the general size class. An index outside
// the themes falls back to the general one.
SizeClass Content::sizeIn(int theme, int e) const {
    const Emoji& em = emoji[size_t(e)];
    if (theme < 0 || theme >= int(themes.size())) return em.size;
    const auto& own = themes[size_t(theme)].sizes;
    auto it = own.find(em.text);
    return it == own.end() ? em.size : it->second;
}

// One region must suit both pose and size; a region for the pose and another for the size do not
// add up to a home. The size is the theme's, so the same emoji may have a home in one theme and
// none in another.
bool Content::hasHome(int theme, int e) const {
    if (theme < 0 || theme >= int(themes.size())) return false;
    const SizeClass size = sizeIn(theme, e);
    for (const Region& r : themes[size_t(theme)].regions)
        if (poseFits(emoji[size_t(e)].pose, r.kind) && sizeFits(size, r.kind)) return true;
    return false;
}

// Reads the theme's item and clutter lists, so both must be in content before the call.
void checkDecoyCapacity(const Content& content, int theme, Problems& problems) {
    // The busiest level asks this many distinct decoy pictures (at most kMaxCopies of each);
    // its twelve items come out of the same lists. (What looks like an item is left out as well,
    // which each level's variety check measures; here the lists alone must suffice.)
    int decoys = 0;
    for (int n = 1; n <= kLevelCount; ++n) decoys = std::max(decoys, difficultyOf(n).decoys);
    // Division rounded up: 40 decoys at 3 copies each would need (40 + 2) / 3 = 14 pictures.
    const int wanted = (decoys + kMaxCopies - 1) / kMaxCopies;
    // Holds distinct pictures: one listed as both item and clutter counts once, and one without a
    // home does not count.
    std::vector<int> pool;
    for (const std::vector<int>* list :
         {&content.items[size_t(theme)], &content.clutter[size_t(theme)]})
        for (int e : *list)
            if (content.hasHome(theme, e) && std::find(pool.begin(), pool.end(), e) == pool.end())
                pool.push_back(e);
    // Signed on purpose of the comparison: a pool smaller than one level's items gives a negative
    // number, which the message shows as 0.
    const int left = int(pool.size()) - kItemsPerLevel;
    const Theme& t = content.themes[size_t(theme)];
    if (left < wanted)
        problems.push_back(
            {"data/themes.txt", t.line,
             "theme " + t.id + " has " + std::to_string(pool.size()) +
                 " pictures in its items and clutter (with a place in its picture); with twelve "
                 "of them asked for, " +
                 std::to_string(std::max(0, left)) + " remain as decoys, but a level of " +
                 std::to_string(decoys) + " decoys needs " + std::to_string(wanted) +
                 " distinct ones (at most " + std::to_string(kMaxCopies) +
                 " copies of a picture): add clutter to the theme"});
}

SourcePaths defaultSources(const std::string& dataDir) {
    // The values follow the field order of SourcePaths, so reordering its fields means reordering
    // these.
    return {dataDir, "/usr/share/unicode/cldr/common",
            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", defaultEmojiSet()};
}

namespace {
// The layers that could hold a thing of the pose and size, for a problem's text: "a wall, a
// line or a branch".
std::string regionsFor(Pose pose, SizeClass size) {
    std::vector<std::string> names;
    for (RegionKind kind : {RegionKind::Sky, RegionKind::Wall, RegionKind::Water,
                            RegionKind::Surface, RegionKind::Ground, RegionKind::Line}) {
        if (!poseFits(pose, kind) || !sizeFits(size, kind)) continue;
        // One region kind gives two names here, since themes may offer a line or a branch for it.
        if (kind == RegionKind::Line) {
            names.push_back("a line");
            names.push_back("a branch");
        } else {
            const bool counted = kind == RegionKind::Wall || kind == RegionKind::Surface;
            names.push_back((counted ? "a " : "") + std::string(regionName(kind)));
        }
    }
    std::string out;
    // The test for the first name comes before the test for the last, so a single name gets no "
    // or " in front. When nothing fits the text is empty.
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}
}  // namespace

bool loadContent(const SourcePaths& paths, Content& content, Problems& problems) {
    // Success is judged against this count, so problems already in the list when the call begins
    // do not make it fail.
    const size_t before = problems.size();
    const std::string themesPath = paths.dataDir + "/themes.txt";
    const std::string lookPath = paths.dataDir + "/lookalikes.txt";
    bool ok = false;
    std::string text = readFile(themesPath, &ok);
    if (!ok) problems.push_back({themesPath, 0, "cannot read"});
    // Also fills the pose and size tables, which addEmoji and the region checks below rely on.
    content.themes =
        parseThemes(text, "data/themes.txt", problems, &content.poses, &content.sizes);
    text = readFile(lookPath, &ok);
    if (!ok) problems.push_back({lookPath, 0, "cannot read"});
    content.lookAlikes.parse(text, "data/lookalikes.txt", problems);
    if (content.themes.size() < 2)
        problems.push_back({"data/themes.txt", 0, "needs at least two themes"});
    // A fault in the files above is reported with everything else the run finds, so a theme
    // is mended in one go; only the tools below missing stops the run here.
    const size_t read = problems.size();

    CldrNames cldr;
    cldr.load(paths.cldrDir, problems);
    // The fonts opened below need SDL_ttf running, so a failure here ends the load at once.
    if (!initSdlForTools()) {
        problems.push_back({"SDL", 0, "cannot initialise SDL and SDL_ttf"});
        return false;
    }
    EmojiFont font;
    if (!font.open(paths.emojiFont))
        problems.push_back({paths.emojiFont, 0, "cannot open the emoji font"});
    VectorEmoji vector;
    vector.open(paths.emojiSet, problems);
    TextMeasure measure;
    if (!measure.open(paths.textFont, level_layout::kPanelTextSize))
        problems.push_back({paths.textFont, 0, "cannot open the text font"});
    // Counts what went wrong since the data files were parsed: a missing CLDR file, font or emoji
    // set stops the load here, while theme and look-alike faults do not.
    if (problems.size() > read) return false;

    // The vector pictures are drawn on every core first (librsvg handles are made per thread);
    // the font, bound to this thread, draws what the set lacks as the lists are read.
    std::map<std::string, Sprite> drawn;
    {
        // Each picture is queued once: emplace succeeds only the first time a sequence is seen,
        // and its empty sprite reserves the place in drawn.
        std::vector<std::string> wanted;
        for (const Theme& t : content.themes)
            for (const std::vector<std::string>* list : {&t.items, &t.clutter, &t.scenery, &t.props})
                for (const std::string& e : *list)
                    if (vector.provides(e) && drawn.emplace(stripVariation(e), Sprite()).second)
                        wanted.push_back(stripVariation(e));
        // Sized before the threads start, so each worker writes to its own element and no lock is
        // needed.
        std::vector<Sprite> images(wanted.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            // fetch_add returns the old value, so no two workers get the same index.
            for (size_t i; (i = next.fetch_add(1)) < wanted.size();) {
                const Image picture = vector.render(wanted[i], kVectorPictureSize);
                // A failed drawing leaves the sprite empty, and emojiIndex then falls back to
                // emojiPicture.
                if (picture.width > 0) images[i] = Sprite::fromImage(picture);
            }
        };
        // hardware_concurrency may return 0 when the number is unknown, hence the lower bound.
        const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> threads;
        // Counting starts at 1 because this thread works too: 8 cores mean 7 extra threads.
        for (unsigned k = 1; k < cores; ++k) threads.emplace_back(work);
        work();
        // All workers must be done before their sprites are moved into the map.
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < wanted.size(); ++i) drawn[wanted[i]] = std::move(images[i]);
    }

    // Returns the index of the emoji, adding it the first time a theme lists it. A failure gives
    // -1 and is not remembered, so each theme listing that emoji gets its own problem.
    auto emojiIndex = [&](const std::string& text, const Theme& theme) -> int {
        const std::string e = stripVariation(text);
        if (int i = content.find(e); i >= 0) return i;
        const Names* names = cldr.find(e);
        if (!names) {
            problems.push_back({"data/themes.txt", theme.line,
                                "theme " + theme.id + ": " + e +
                                    " has no CLDR name in every language"});
            return -1;
        }
        if (!emojiPictureExists(vector, font, e)) {
            problems.push_back({"data/themes.txt", theme.line,
                                "theme " + theme.id + ": " + e +
                                    " is not a single picture of the emoji set or font"});
            return -1;
        }
        // The sprite can be moved out because later requests for this emoji are answered by
        // content.find above.
        auto picture = drawn.find(e);
        const int i =
            picture != drawn.end() && !picture->second.levels.empty()
                ? content.addEmoji(e, *names, std::move(picture->second))
                : content.addEmoji(e, *names, emojiPicture(vector, font, e));
        Emoji& em = content.emoji[size_t(i)];
        // One name that is too wide in its language is enough to clear the flag.
        for (int l = 0; l < kLanguageCount; ++l)
            if (measure.width(em.folded[size_t(l)], kLanguages[size_t(l)]) >
                level_layout::kPanelTextWidth)
                em.fitsPanel = false;
        return i;
    };

    std::map<std::string, std::string> placeThemes;  // the theme a place key belongs to
    for (const Theme& t : content.themes) {
        // Turns a list of texts into indices, keeping the order and dropping failures and repeats.
        auto collect = [&](const std::vector<std::string>& list) {
            std::vector<int> out;
            for (const std::string& e : list) {
                int i = emojiIndex(e, t);
                if (i >= 0 && std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
            }
            return out;
        };
        // Every theme adds one entry to each list, even an empty one, so the position equals the
        // theme's index.
        content.items.push_back(collect(t.items));
        content.clutter.push_back(collect(t.clutter));
        content.scenery.push_back(collect(t.scenery));
        content.props.push_back(collect(t.props));
        // Whatever the theme lists must have a place in its picture, or it would float. (Not
        // asked of a theme with a line that did not read: that may be the missing region.)
        const int theme = int(content.items.size()) - 1;
        // Props are collected above but not asked for a region here.
        for (const std::vector<int>* list :
             {&content.items.back(), &content.clutter.back(), &content.scenery.back()})
            for (int e : *list)
                if (!t.broken && !content.hasHome(theme, e))
                    problems.push_back({"data/themes.txt", t.line,
                                        content.emoji[size_t(e)].text + " (" +
                                            poseName(content.emoji[size_t(e)].pose) + ", " +
                                            sizeClassName(content.sizeIn(theme, e)) +
                                            ") has no region in theme " + t.id + ": it needs " +
                                            regionsFor(content.emoji[size_t(e)].pose,
                                                       content.sizeIn(theme, e))});
        if (!t.broken) checkDecoyCapacity(content, theme, problems);
        std::vector<int> places;
        for (const std::string& p : t.places) {
            const Names* names = cldr.find(p);
            if (!names) {
                problems.push_back({"data/themes.txt", t.line,
                                    "theme " + t.id + ": " + stripVariation(p) +
                                        " (place) has no CLDR name in every language"});
                continue;
            }
            const std::string key = placeKey(*names);
            // Place keys are unique across all themes: the first theme to use one keeps it, and
            // later uses are reported and dropped.
            if (auto other = placeThemes.find(key); other != placeThemes.end()) {
                problems.push_back({"data/themes.txt", t.line,
                                    "theme " + t.id + ": place " + key +
                                        " is the place of theme " + other->second + " already"});
                continue;
            }
            placeThemes[key] = t.id;
            Place place;
            place.text = stripVariation(p);
            place.key = key;
            for (int l = 0; l < kLanguageCount; ++l)
                place.titles[size_t(l)] = titleCase((*names)[size_t(l)], kLanguages[size_t(l)]);
            // The size before the push is the index the new place will get.
            places.push_back(int(content.places.size()));
            content.places.push_back(std::move(place));
        }
        content.themePlaces.push_back(std::move(places));
    }
    // Term keys must tell emoji apart.
    std::map<std::string, int> keys;
    for (size_t i = 0; i < content.emoji.size(); ++i) {
        // emplace keeps the first holder of a key, so when three emoji share one, the second and
        // third are each reported against the first.
        auto [it, fresh] = keys.emplace(content.emoji[i].key, int(i));
        if (!fresh)
            problems.push_back({"data/themes.txt", 0,
                                content.emoji[i].text + " and " +
                                    content.emoji[size_t(it->second)].text +
                                    " share the term key " + content.emoji[i].key});
    }
    // On false, content may be partly filled.
    return problems.size() == before;
}

}  // namespace levelgen
