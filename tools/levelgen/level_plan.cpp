// Reading, writing and extending the recorded level plan.
#include "level_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "catalog.h"
#include "content.h"
#include "planner.h"
#include "util.h"

namespace levelgen {

namespace {
// Keeps the list of recorded levels as text, one line of ten fields per level, and turns it into
// the settings the generator works from. Loading runs from the file through parseLevelPlan, which
// checks the form of each line, to settingsOfPlan, which looks up the names in the current
// content. Recording goes the other way: extendLevelPlan appends records to the list and
// writeLevelPlan gives the text. The steps share the rule that the record at index i has level
// number i + 1, and they report bad data as problems instead of stopping.
bool isHash(std::string_view t) {
    if (t == "-") return true;
    if (t.size() != 16) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Nineteen digits come to at most 9999999999999999999, which is below 2^64 (about 1.8e19), so the
// sum cannot wrap and needs no overflow test. A sign or any other character is refused, and out is
// written only on success.
bool parseSeed(std::string_view t, uint64_t& out) {
    if (t.empty() || t.size() > 19) return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}
}  // namespace

std::string hexHash(uint64_t value) {
    // Sixteen digits and the terminating zero. Small values are padded, so 255 gives
    // "00000000000000ff"; isHash needs that full length and lower case.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

std::string revisionSuffix(int revision) {
    return revision <= 1 ? std::string() : "_r" + std::to_string(revision);
}

std::vector<RecordedLevel> parseLevelPlan(std::string_view text, const std::string& fileName,
                                          Problems& problems) {
    std::vector<RecordedLevel> out;
    const std::vector<std::string> lines = split(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        // Skipped lines still count in i, so the reported numbers match what an editor shows.
        if (line.empty() || line[0] == '#') continue;
        const int lineNo = int(i + 1);
        auto problem = [&](const std::string& msg) { problems.push_back({fileName, lineNo, msg}); };
        std::vector<std::string> f;
        // Several spaces in a row give empty words; dropping them lets the columns be aligned by
        // hand without changing the field count.
        for (const std::string& w : split(line, ' '))
            if (!trim(w).empty()) f.emplace_back(trim(w));
        if (f.size() != 10) {
            problem("expected \"<level> <theme> <place> <picture|text> <seed> <revision> <recipe> "
                    "<items>/<clutter>/<scenery>/<props> <plan hash> <picture hash>\", found " +
                    std::to_string(f.size()) + " fields");
            continue;
        }
        RecordedLevel r;
        r.line = lineNo;
        // The expected number comes from the records accepted so far. When the line of level 5 is
        // refused for any reason, level 6 is still compared with 5, so the lines after it are
        // reported as out of order too; the first problem is the one to mend.
        if (!parseInt(f[0], r.number) || r.number != int(out.size()) + 1) {
            problem("level number " + f[0] + " out of order, expected " +
                    std::to_string(out.size() + 1));
            continue;
        }
        r.theme = f[1];
        // settingsOfPlan compares places by their exact text, so the variation selector is taken
        // off here.
        r.place = stripVariation(f[2]);
        if (f[3] != "picture" && f[3] != "text") {
            problem("mode must be picture or text, found \"" + f[3] + "\"");
            continue;
        }
        r.textMode = f[3] == "text";
        if (!parseSeed(f[4], r.seed)) {
            problem("seed \"" + f[4] + "\" is not a whole number");
            continue;
        }
        if (!parseInt(f[5], r.revision) || r.revision < 1) {
            problem("revision \"" + f[5] + "\" must be a whole number from 1");
            continue;
        }
        if (!parseInt(f[6], r.recipe) || r.recipe < 1) {
            problem("recipe \"" + f[6] + "\" must be a whole number from 1");
            continue;
        }
        const std::vector<std::string> counts = split(f[7], '/');
        // The size test has to come first: it keeps the loop from running on "1/2/3/4/5", whose
        // fifth number would land past the end of r.lists.
        bool countsOk = counts.size() == 4;
        for (size_t k = 0; k < counts.size() && countsOk; ++k)
            countsOk = parseInt(counts[k], r.lists[k]) && r.lists[k] >= 0;
        if (!countsOk) {
            problem("list lengths \"" + f[7] + "\" must be four whole numbers a/b/c/d");
            continue;
        }
        if (!isHash(f[8]) || !isHash(f[9])) {
            problem("hashes must be 16 hex digits or \"-\"");
            continue;
        }
        r.planHash = f[8];
        r.pictureHash = f[9];
        // Only a line that passed every check gets here, which keeps index and level number in
        // step.
        out.push_back(std::move(r));
    }
    return out;
}

// The text is built from the fixed header and the records alone, so comments added to the file by
// hand do not survive a rewrite. Each header line starts with "#" for parseLevelPlan to skip.
std::string writeLevelPlan(const std::vector<RecordedLevel>& levels) {
    std::string out =
        "# The level plan: which theme, place, mode and seed every level has, and what its files\n"
        "# came to when it was released. Players keep their best time per level number, so this\n"
        "# file only grows at its end (levelgen build --record appends and fills in \"-\").\n"
        "# A level whose files no longer match is refused by the build; to replace it on purpose\n"
        "# run levelgen build --raise <level>: its revision goes up and its best times are kept\n"
        "# under a new store key (level_<n>_r<revision>_score), so an old time never describes\n"
        "# the new picture.\n"
        "# A theme's lists grow only at their end; a level draws from them as long as they were\n"
        "# when it was recorded (items/clutter/scenery/props). A new trick of the generator\n"
        "# applies from the recipe number that introduces it.\n"
        "# <level> <theme> <place> <picture|text> <seed> <revision> <recipe> "
        "<items>/<clutter>/<scenery>/<props> <plan hash> <picture hash>\n";
    // The order of the fields must match the indices f[0] to f[9] in parseLevelPlan.
    for (const RecordedLevel& r : levels)
        out += std::to_string(r.number) + " " + r.theme + " " + r.place + " " +
               (r.textMode ? "text" : "picture") + " " + std::to_string(r.seed) + " " +
               std::to_string(r.revision) + " " + std::to_string(r.recipe) + " " +
               std::to_string(r.lists[0]) + "/" + std::to_string(r.lists[1]) + "/" +
               std::to_string(r.lists[2]) + "/" + std::to_string(r.lists[3]) + " " + r.planHash +
               " " + r.pictureHash + "\n";
    return out;
}

void extendLevelPlan(const Content& content, std::vector<RecordedLevel>& levels, int count,
                     const std::vector<LevelSettings>* seedSequence) {
    // Revision and both hashes keep their defaults, 1 and "-", which mark a first, unreleased
    // version. The list lengths are taken at this moment, so entries added to the theme later do
    // not change what this level draws from.
    auto recordOf = [&](int number, int theme, int place, bool textMode) {
        RecordedLevel r;
        r.number = number;
        r.theme = content.themes[size_t(theme)].id;
        // The "-" holds the column when the theme has no places; an empty text would leave the
        // line with nine fields.
        r.place = place >= 0 ? content.places[size_t(place)].text : "-";
        r.textMode = textMode;
        r.seed = uint64_t(number);
        r.recipe = kRecipe;
        r.lists[0] = int(content.items[size_t(theme)].size());
        r.lists[1] = int(content.clutter[size_t(theme)].size());
        r.lists[2] = int(content.scenery[size_t(theme)].size());
        r.lists[3] = int(content.props[size_t(theme)].size());
        return r;
    };
    // Takes only entries that carry the next number in turn. From a sequence numbered 1, 2, 4 it
    // takes 1 and 2, and the loop further down fills in from 3.
    if (levels.empty() && seedSequence) {
        for (const LevelSettings& s : *seedSequence)
            if (int(levels.size()) < count && s.number == int(levels.size()) + 1)
                levels.push_back(recordOf(s.number, s.theme, s.place, s.textMode));
    }
    // Uses so far, by theme id; the order among equals is a fixed shuffle of the ids, so it
    // does not depend on where a theme stands in the theme file.
    std::map<std::string, int> uses;
    for (const RecordedLevel& r : levels) ++uses[r.theme];
    std::vector<int> order(content.themes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const uint64_t ha = hashText(content.themes[size_t(a)].id, hashText("theme ties"));
        const uint64_t hb = hashText(content.themes[size_t(b)].id, hashText("theme ties"));
        // Ids with equal hashes fall back to comparing the ids themselves, which keeps the order
        // strict and repeatable.
        return ha != hb ? ha < hb : content.themes[size_t(a)].id < content.themes[size_t(b)].id;
    });
    while (int(levels.size()) < count) {
        const int number = int(levels.size()) + 1;
        const std::string last = levels.empty() ? "" : levels.back().theme;
        int best = -1;
        for (int t : order) {
            const Theme& theme = content.themes[size_t(t)];
            // With a single theme the repeat has to be allowed, or no candidate would be left.
            if (theme.id == last && content.themes.size() > 1) continue;
            // The strict comparison keeps the earlier theme in order when counts are equal. With
            // the order B, A, C and no levels yet, the picks are B, A, C and then B again.
            if (best < 0 || uses[theme.id] < uses[content.themes[size_t(best)].id]) best = t;
        }
        const std::vector<int>& places = content.themePlaces[size_t(best)];
        // The count before this level picks the place, then goes up for the next round. A theme
        // with three places gets places 0, 1, 2, 0 on its first four levels.
        const int used = uses[content.themes[size_t(best)].id]++;
        const int place = places.empty() ? -1 : places[size_t(used) % places.size()];
        levels.push_back(recordOf(number, best, place, number % 3 == 0));
    }
}

// A level whose theme or place is gone is left out, so the result can be shorter than the plan;
// use the number in each entry, not its position. A list that is too short is reported, but the
// level stays in.
std::vector<LevelSettings> settingsOfPlan(const Content& content,
                                          const std::vector<RecordedLevel>& levels,
                                          const std::string& fileName, Problems& problems) {
    std::vector<LevelSettings> out;
    for (const RecordedLevel& r : levels) {
        LevelSettings s;
        s.number = r.number;
        s.textMode = r.textMode;
        s.seed = r.seed;
        s.revision = r.revision;
        s.recipe = r.recipe;
        for (int k = 0; k < 4; ++k) s.lists[k] = r.lists[k];
        s.theme = -1;
        for (size_t t = 0; t < content.themes.size(); ++t)
            if (content.themes[t].id == r.theme) s.theme = int(t);
        if (s.theme < 0) {
            problems.push_back({fileName, r.line,
                                "level " + std::to_string(r.number) + " has theme " + r.theme +
                                    ", which data/themes.txt no longer has"});
            continue;
        }
        s.place = -1;
        // Searches the places of this theme only; a place that now belongs just to another theme
        // counts as gone.
        for (int p : content.themePlaces[size_t(s.theme)])
            if (content.places[size_t(p)].text == r.place) s.place = p;
        if (s.place < 0) {
            problems.push_back({fileName, r.line,
                                "level " + std::to_string(r.number) + " has place " + r.place +
                                    ", which theme " + r.theme + " no longer has"});
            continue;
        }
        const std::vector<int>* lists[4] = {&content.items[size_t(s.theme)],
                                            &content.clutter[size_t(s.theme)],
                                            &content.scenery[size_t(s.theme)],
                                            &content.props[size_t(s.theme)]};
        static const char* const kListNames[4] = {"items", "clutter", "scenery", "props"};
        // A longer list is fine: a level recorded with 40 items still draws from the first 40 of
        // 45. With 38 left, it is reported.
        for (int k = 0; k < 4; ++k)
            if (int(lists[k]->size()) < r.lists[k])
                problems.push_back(
                    {fileName, r.line,
                     "level " + std::to_string(r.number) + " draws from the first " +
                         std::to_string(r.lists[k]) + " " + kListNames[k] + " of theme " +
                         r.theme + ", which now has " + std::to_string(lists[k]->size()) +
                         ": a theme's lists only grow at their end"});
        out.push_back(s);
    }
    return out;
}

std::vector<LevelSettings> loadLevelPlan(const Content& content, const std::string& dataDir,
                                         Problems& problems) {
    bool ok = false;
    const std::string text = readFile(dataDir + "/levels.txt", &ok);
    if (!ok) {
        problems.push_back({dataDir + "/levels.txt", 0, "cannot read"});
        return {};
    }
    // Lines that fail to parse do not stop the rest from being returned, so the caller has to look
    // at problems before relying on the result.
    return settingsOfPlan(content, parseLevelPlan(text, "data/levels.txt", problems),
                          "data/levels.txt", problems);
}

}  // namespace levelgen
