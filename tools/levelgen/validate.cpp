// Validation of a pack folder.
#include "validate.h"

#include <filesystem>
#include <map>
#include <set>

#include "catalog.h"
#include "content.h"
#include "content/art_names.h"
#include "content/level_layout.h"
#include "csv.h"
#include "fairness.h"
#include "glyphs.h"
#include "image.h"
#include "layout_file.h"
#include "level_file.h"
#include "render.h"
#include "util.h"
#include "vector_emoji.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {
// Walks through a pack folder and adds what breaks the rules to a shared problem list, going on
// where it can so that one run reports many faults. The text tables, look-alike groups, emoji
// names and theme content are loaded first, because the checks of each level look things up in
// them. Each level then passes its coordinates, names, optional layout and pictures in turn, and
// leaves an entry for the sequence check that follows the last level. Layout checks rebuild the
// generator's plan and may add emoji to the shared content, which later levels reuse.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The resource loader tries these extensions in order.
std::string findResource(const std::string& base, std::initializer_list<const char*> exts) {
    for (const char* e : exts)
        if (exists(base + e)) return base + e;
    return {};
}

// Compares the eight signature bytes only; the picture itself is not decoded. The size test also
// refuses a file that ends right after the signature.
bool isPng(const std::string& bytes) {
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Maps each key to its texts in all languages. An unreadable file or wrong header gives an empty
// table, while a faulty row costs only itself, so callers can still look up the other keys.
std::map<std::string, Names> readTable(const std::string& packDir, const std::string& rel,
                                       Problems& problems) {
    std::map<std::string, Names> table;
    bool ok = false;
    const std::string text = readFile(packDir + "/" + rel, &ok);
    if (!ok) {
        problems.push_back({rel, 0, "missing"});
        return table;
    }
    // The count tells a table that failed to parse, whose problem is already listed, from one that
    // is simply empty and is reported below as lacking its header.
    const size_t before = problems.size();
    std::vector<int> lines;
    std::vector<CsvRow> rows = readCsv(text, rel, problems, &lines);
    if (rows.empty() && problems.size() > before) return table;  // the table did not read
    CsvRow header{"key"};
    for (const char* l : kLanguages) header.push_back(l);
    // Columns are matched to languages by position further down, so the header must have the same
    // names in the same order.
    if (rows.empty() || rows[0] != header) {
        problems.push_back({rel, 1, "header must be key,de,en,es,fr,it,ja,ko,pt,ru,zh"});
        return table;
    }
    // Starts after the header; lines[r] gives the place in the file to report for rows[r].
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const int line = lines[r];
        if (row.size() != header.size()) {
            problems.push_back(
                {rel, line, "has " + std::to_string(row.size()) + " fields, expected 11"});
            continue;
        }
        Names names;
        for (int l = 0; l < kLanguageCount; ++l) {
            // Column 0 holds the key, so language l sits in column l + 1. A blank text is reported
            // but the row still goes into the table, which spares later lookups a second complaint
            // about an unknown term.
            names[size_t(l)] = row[size_t(l) + 1];
            if (trim(row[size_t(l) + 1]).empty())
                problems.push_back(
                    {rel, line, row[0] + " has no " + kLanguages[size_t(l)] + " text"});
        }
        // emplace does not overwrite, so the first row with a key wins.
        if (!table.emplace(row[0], names).second)
            problems.push_back({rel, line, "key " + row[0] + " appears twice"});
    }
    return table;
}
// The composition of a level as its layout file gives it, checked as the generator checks it.
void checkLayout(Content& content, const VectorEmoji& vector, EmojiFont& font,
                 const CldrNames& cldr,
                 const std::string& text, const std::string& rel, int number,
                 const LevelFile& level, const std::string& levelRel, Problems& problems) {
    // Turns an emoji from the layout into its index in content, adding it on first use. An emoji
    // with neither a vector nor a font picture gives -1.
    auto emojiIndex = [&](const std::string& e) {
        if (int i = content.find(e); i >= 0) return i;
        if (!emojiPictureExists(vector, font, e)) return -1;
        Names names;
        // Without CLDR names the emoji's own text stands in for the name in each language.
        if (const Names* n = cldr.find(e))
            names = *n;
        else
            names.fill(stripVariation(e));
        return content.addEmoji(e, names, emojiPicture(vector, font, e));
    };
    std::string themeId;
    LevelPlan plan;
    if (!parseLayout(text, rel, emojiIndex, themeId, plan.pieces, problems)) return;
    plan.settings.number = number;
    plan.settings.textMode = level.textMode;
    // -1 means not found, as theme 0 is a real theme.
    plan.settings.theme = -1;
    for (size_t t = 0; t < content.themes.size(); ++t)
        if (content.themes[t].id == themeId) plan.settings.theme = int(t);
    if (plan.settings.theme < 0) {
        problems.push_back({rel, 1, "theme " + themeId + " is not in data/themes.txt"});
        return;
    }
    plan.file = level;
    // One slot for each listed item, holding the index of the emoji that draws it; -1 means not
    // drawn yet.
    plan.targets.assign(level.items.size(), -1);
    for (const Piece& p : plan.pieces) {
        // Pieces numbered below 1 have no entry in the level file, so there is nothing to compare
        // them with.
        if (p.item < 1) continue;
        const std::string what = "item " + std::to_string(p.item);
        // Item numbers count from 1. In a level of ten items, item 11 is out of range, and a
        // second piece for item 3 finds its slot taken. Both end the check, since the plan would
        // not match the level file.
        if (size_t(p.item) > level.items.size() || plan.targets[size_t(p.item - 1)] >= 0) {
            problems.push_back({rel, 0, what + " is not one item of " + levelRel});
            return;
        }
        plan.targets[size_t(p.item - 1)] = p.emoji;
        // The touch area is worked out again from the sprite and its place and must equal the
        // listed one exactly. A difference is reported but does not stop the later checks.
        const ItemArea drawn = touchArea(content.emoji[size_t(p.emoji)].sprite, p.place);
        const ItemArea& listed = level.items[size_t(p.item - 1)];
        if (drawn.x != listed.x || drawn.y != listed.y || drawn.w != listed.w ||
            drawn.h != listed.h)
            problems.push_back({rel, 0,
                                what + " is drawn at " + std::to_string(drawn.x) + "," +
                                    std::to_string(drawn.y) + " but " + levelRel +
                                    " puts its touch area at " + std::to_string(listed.x) + "," +
                                    std::to_string(listed.y)});
    }
    // Also catches items without a piece, so the checks below get a valid emoji index for each
    // target.
    for (size_t i = 0; i < plan.targets.size(); ++i)
        if (plan.targets[i] < 0) {
            problems.push_back({rel, 0, "item " + std::to_string(i + 1) + " is not drawn"});
            return;
        }
    // These run last because they need the full plan: theme, pieces and targets. The visibility
    // check also needs the level rendered.
    checkPlacements(content, plan, levelRel, problems);
    checkCopies(content, plan, levelRel, problems);
    checkDecoys(content, plan, levelRel, problems);
    checkVisibility(plan, renderLevel(content, plan, false, false), levelRel, problems);
}
}  // namespace

// Problems are only added, so the caller's earlier entries stay. A root that is not a folder ends
// the run at once, which avoids a long list of missing files.
void validatePack(const ValidateOptions& options, Problems& problems) {
    const std::string& root = options.packDir;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems.push_back({root, 0, "is not a folder"});
        return;
    }
    initSdlForTools();
    const std::map<std::string, Names> terms = readTable(root, "text/levels.csv", problems);
    // The table is not used afterwards; reading it reports its faults.
    readTable(root, "text/ui.csv", problems);

    // Item terms lead back to their emoji through the English CLDR name they were made from.
    LookAlikes lookAlikes;
    bool ok = false;
    const std::string lookText = readFile(options.dataDir + "/lookalikes.txt", &ok);
    if (!ok) problems.push_back({options.dataDir + "/lookalikes.txt", 0, "cannot read"});
    lookAlikes.parse(lookText, "data/lookalikes.txt", problems);
    CldrNames cldr;
    cldr.load(options.cldrDir, problems);
    std::map<std::string, std::string> emojiOfTerm;
    // When two emoji share an item key, the first one met is kept. Emoji without an English name
    // are left out, as the key could not lead back to them.
    for (const auto& [emoji, names] : cldr.all())
        if (!names[kEnglish].empty()) emojiOfTerm.emplace(itemKey(names), emoji);

    // The themes' regions and the emoji pictures, for the layout files.
    Content content;
    SourcePaths sources = defaultSources(options.dataDir);
    sources.cldrDir = options.cldrDir;
    // Without the themes and regions a layout cannot be judged, so this flag skips the layout
    // checks while the remaining checks still run.
    const bool contentLoaded = loadContent(sources, content, problems);
    EmojiFont font;
    font.open(sources.emojiFont);
    VectorEmoji vector;
    if (contentLoaded) vector.open(sources.emojiSet, problems);

    std::vector<SequenceEntry> sequence;
    for (int n = 1; n <= options.levels; ++n) {
        const std::string dir = "levels/" + std::to_string(n) + "/";
        const std::string file = dir + "coordinates.txt";
        const std::string text = readFile(root + "/" + file, &ok);
        if (!ok) {
            problems.push_back({file, 0, "missing"});
            // A level whose file is missing or does not parse is left out of the sequence too, and
            // its pictures are not checked.
            continue;
        }
        LevelFile level;
        if (!parseLevelFile(text, file, level, problems)) continue;
        // The name stays empty when the level gives no term or the term is unknown.
        SequenceEntry entry{file, {}, level.textMode};
        if (auto it = terms.find(level.nameTerm); it != terms.end())
            entry.name = it->second;
        else if (!level.nameTerm.empty())
            problems.push_back(
                {file, 1, "level name term " + level.nameTerm + " is not in text/levels.csv"});
        sequence.push_back(entry);

        checkAreas(level, file, problems);
        if (level.textMode) {
            // Runs parallel to level.items, with nullptr for an unknown term so that the indices
            // still match. The pointers lead into terms, which does not change during the run.
            std::vector<const Names*> names;
            for (const ItemArea& a : level.items) {
                auto it = terms.find(a.term);
                if (it == terms.end() && !a.term.empty())
                    problems.push_back(
                        {file, a.line, "term " + a.term + " is not in text/levels.csv"});
                names.push_back(it == terms.end() ? nullptr : &it->second);
            }
            checkItemNames(level, names, file, problems);
            for (size_t i = 0; i < level.items.size(); ++i) {
                auto ei = emojiOfTerm.find(level.items[i].term);
                // A term that leads back to no emoji, as a hand-made pack may have, cannot be
                // compared by picture.
                if (ei == emojiOfTerm.end()) continue;
                // Comparing only with earlier items reports each pair once: items 2 and 5 are met
                // when i is 4 and j is 1.
                for (size_t j = 0; j < i; ++j) {
                    auto ej = emojiOfTerm.find(level.items[j].term);
                    int group = -1;
                    if (ej != emojiOfTerm.end() && lookAlikes.alike(ei->second, ej->second, &group))
                        problems.push_back({file, level.items[i].line,
                                            "item " + std::to_string(i + 1) + " " + ei->second +
                                                " looks like item " + std::to_string(j + 1) + " " +
                                                ej->second + " (" + lookAlikes.groupName(group) +
                                                ")"});
                }
            }
        }

        if (contentLoaded) {
            // The layout file is optional, so its absence is not a problem.
            const std::string layoutText = readFile(root + "/" + dir + "layout.txt", &ok);
            if (ok)
                checkLayout(content, vector, font, cldr, layoutText, dir + "layout.txt", n, level,
                            file, problems);
        }

        // Pictures the game loads for this level.
        const std::string bg = findResource(root + "/" + dir + "background", {".png", ".jpg"});
        if (bg.empty()) {
            problems.push_back({dir + "background.jpg", 0, "missing"});
        } else {
            // The background is decoded in full because its size is checked too. Reports cut the
            // root and its slash from the path: with root "pack", "pack/levels/1/background.jpg"
            // becomes "levels/1/background.jpg".
            const std::string bytes = readFile(bg);
            Image img;
            if (!decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), img))
                problems.push_back({bg.substr(root.size() + 1), 0, "cannot be decoded"});
            else if (img.width != level_layout::kPictureWidth ||
                     img.height != level_layout::kPictureHeight)
                problems.push_back({bg.substr(root.size() + 1), 0,
                                    "is " + std::to_string(img.width) + "x" +
                                        std::to_string(img.height) +
                                        ", the picture must be 1920x1080"});
        }
        if (findResource(root + "/" + dir + "preview", {".png", ".jpg"}).empty())
            problems.push_back({dir + "preview.jpg", 0, "missing"});
        // Text levels need no item pictures. Otherwise item 1 is in 1.png, following the order of
        // the level file.
        if (!level.textMode) {
            for (size_t i = 1; i <= level.items.size(); ++i) {
                const std::string rel = dir + std::to_string(i) + ".png";
                bool found = false;
                const std::string bytes = readFile(root + "/" + rel, &found);
                if (!found)
                    problems.push_back(
                        {rel, 0, "missing (item " + std::to_string(i) + "'s picture)"});
                else if (!isPng(bytes))
                    problems.push_back({rel, 0, "is not a PNG"});
            }
        }
    }
    // Placed after the loop because it needs the entries of all the levels that could be read.
    checkSequence(sequence, problems);

    // Shared pictures and sounds lie relative to the pack root. A missing one is reported under
    // its first extension, though either would do.
    for (const char* name : art_names::kAll)
        if (findResource(root + "/" + name, {".png", ".jpg"}).empty())
            problems.push_back({std::string(name) + ".png", 0, "missing"});
    for (const char* name : art_names::kSounds)
        if (findResource(root + "/" + name, {".ogg", ".wav"}).empty())
            problems.push_back({std::string(name) + ".ogg", 0, "missing"});
}

}  // namespace levelgen
