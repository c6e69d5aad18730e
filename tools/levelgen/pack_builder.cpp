// Generating the pack in parallel over levels and writing it to the data folder.
#include "pack_builder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "audio.h"
#include "content/level_layout.h"
#include "csv.h"
#include "fairness.h"
#include "layout_file.h"
#include "level_plan.h"
#include "render.h"
#include "ui_art.h"
#include "util.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {
constexpr float kPanelPictureSize = 122.0f;

// The seed chains hashes: passing the result of one call as the seed of the next gives one value
// that covers several buffers and their order.
uint64_t hashBytes(const std::vector<uint8_t>& bytes, uint64_t seed) {
    return hashText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    seed);
}
}  // namespace

// The hash of the level file seeds the hash of the layout, so either text changes the result.
// Swapping the two, or changing how either is written, alters the value for levels already
// recorded, and buildPack then reports them as changed.
std::string planFingerprint(const Content& content, const LevelPlan& plan) {
    return hexHash(hashText(writeLayout(content, plan), hashText(writeLevelFile(plan.file))));
}

// Plans the level, renders the plan, checks both, then turns them into files. The pointers are
// optional and may be null. The figures are added to whatever the struct already holds, so pass a
// fresh one per level, as buildPack does with its Result.
std::vector<OutputFile> generateLevel(const Content& content, const LevelSettings& settings,
                                      Problems& problems, std::vector<int>* targets,
                                      LevelFigures* figures, LevelFingerprint* fingerprint) {
    const std::string dir = "levels/" + std::to_string(settings.number) + "/";
    const LevelPlan plan = planLevel(content, settings);
    const RenderedLevel rendered = renderLevel(content, plan);
    checkPlan(content, plan, rendered, dir + "coordinates.txt", problems);
    if (targets) *targets = plan.targets;
    if (figures) {
        std::map<int, int> copies;
        for (const Piece& p : plan.pieces) {
            // Items carry numbers from 1 and are left out of these counts. Scenery has no branch
            // of its own, so it is counted with the decoys; only props are kept apart.
            if (p.item > 0) continue;
            if (p.role == Role::Prop) {
                ++figures->props;
                continue;
            }
            ++copies[p.emoji];
            ++figures->decoys;
        }
        figures->pictures = int(copies.size());
        for (const auto& c : copies) figures->maxCopies = std::max(figures->maxCopies, c.second);
        // An item that drew no pixels is passed over, which avoids dividing by zero and leaves
        // minVisible as it was. Otherwise 450 visible of 500 pixels gives 90 percent, and the
        // lowest share wins.
        for (size_t i = 0; i < rendered.itemPixels.size(); ++i)
            if (rendered.itemPixels[i] > 0)
                figures->minVisible =
                    std::min(figures->minVisible,
                             100.0 * rendered.visiblePixels[i] / rendered.itemPixels[i]);
    }

    std::vector<OutputFile> files;
    const std::string text = writeLevelFile(plan.file);
    files.push_back({dir + "coordinates.txt", std::vector<uint8_t>(text.begin(), text.end())});
    const std::string layout = writeLayout(content, plan);
    files.push_back({dir + "layout.txt", std::vector<uint8_t>(layout.begin(), layout.end())});
    const Image background = rendered.picture.toImage();
    // The picture hash starts from the background's pixels and is carried on through each item
    // picture below, in the order of plan.pieces. Changing that order changes the hash even if no
    // pixel differs.
    uint64_t pictureHash = hashBytes(background.rgba, hashText("picture"));
    files.push_back({dir + "background.jpg", encodeJpeg(background, 88)});
    files.push_back(
        {dir + "preview.jpg", encodeJpeg(downscale(rendered.picture, 320, 180).toImage(), 85)});
    for (const Piece& p : plan.pieces) {
        if (p.item < 1) continue;
        // The panel shows the item as it lies in the picture, at least kPanelPictureSize long
        // (the panel draws it 75 units wide; more would only weigh on the download).
        const Sprite& sprite = content.emoji[size_t(p.emoji)].sprite;
        // Works on a copy so the plan keeps its own scale; angle and position carry over. If the
        // panel size needs scale 0.8, an item planned at 0.5 is drawn at 0.8, while one planned at
        // 1.1 stays at 1.1.
        Placement alone = p.place;
        alone.scale = std::max(sprite.scaleFor(kPanelPictureSize), p.place.scale);
        const Image picture = renderAlone(sprite, alone, 2);
        pictureHash = hashBytes(picture.rgba, pictureHash);
        // The file is named by the item's number, which planLevel sets to its place in
        // plan.targets plus one: the third target becomes 3.png.
        files.push_back({dir + std::to_string(p.item) + ".png", encodePng(picture)});
    }
    if (fingerprint) *fingerprint = {planFingerprint(content, plan), hexHash(pictureHash)};
    // Sorting by path makes the order of the files independent of the draw order of the pieces.
    std::sort(files.begin(), files.end(),
              [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });
    for (const OutputFile& f : files) {
        // Empty bytes count as a failed encoding. The file stays in the list all the same, and the
        // problem makes the build fail.
        if (f.bytes.empty()) problems.push_back({f.path, 0, "could not be encoded"});
        if (figures) figures->bytes += f.bytes.size();
    }
    return files;
}

namespace {
// The language order must match the order of Names, because levelsTable appends the names right
// behind the key without looking at this header. The messages in uiTable spell out the same
// columns and their number, so a new language has to be added there too.
const char* const kHeader[] = {"key", "de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};

CsvRow headerRow() {
    return CsvRow(std::begin(kHeader), std::end(kHeader));
}
}  // namespace

OutputFile levelsTable(const Content& content, const std::vector<LevelSettings>& levels,
                       const std::vector<std::vector<int>>& targets) {
    // The map gives one row per key, sorted by key, however many levels share a place or an item.
    // The output therefore does not depend on the order of the levels.
    std::map<std::string, Names> rows;
    // A negative place means the level has no place name, as planSequence sets for a theme without
    // places, so it adds no row.
    for (const LevelSettings& s : levels)
        if (s.place >= 0)
            rows[content.places[size_t(s.place)].key] = content.places[size_t(s.place)].titles;
    for (const std::vector<int>& t : targets)
        for (int e : t) rows[content.emoji[size_t(e)].key] = content.emoji[size_t(e)].names;
    std::vector<CsvRow> csv{headerRow()};
    for (const auto& [key, names] : rows) {
        CsvRow row{key};
        row.insert(row.end(), names.begin(), names.end());
        csv.push_back(std::move(row));
    }
    const std::string text = writeCsv(csv);
    return {"text/levels.csv", std::vector<uint8_t>(text.begin(), text.end())};
}

// Returns true only if this call added no problem. Faults in single rows do not stop it, so one
// run lists them all and out is still filled; an unreadable table or a wrong header leaves out
// untouched.
bool uiTable(const std::string& sourceText, const std::string& version, OutputFile& out,
             Problems& problems) {
    const std::string name = "data/ui_strings.csv";
    const size_t before = problems.size();
    std::vector<int> lines;
    std::vector<CsvRow> rows = readCsv(sourceText, name, problems, &lines);
    if (rows.empty() && problems.size() > before) return false;  // the table did not read
    // An empty source that raised no reading problem ends up here too; testing for no rows first
    // keeps rows[0] valid.
    if (rows.empty() || rows[0] != headerRow()) {
        problems.push_back({name, 1, "header must be key,de,en,es,fr,it,ja,ko,pt,ru,zh"});
        return false;
    }
    std::set<std::string> keys;
    for (size_t r = 1; r < rows.size(); ++r) {
        CsvRow& row = rows[r];
        const int line = lines[r];
        if (row.size() != std::size(kHeader)) {
            problems.push_back(
                {name, line, "has " + std::to_string(row.size()) + " fields, expected 11"});
            // The checks below index kHeader by column, so a row with too many fields would read
            // past its end.
            continue;
        }
        if (!keys.insert(row[0]).second)
            problems.push_back({name, line, "key " + row[0] + " appears twice"});
        for (size_t k = 1; k < row.size(); ++k) {
            if (trim(row[k]).empty())
                problems.push_back({name, line, row[0] + " has no " + kHeader[k] + " text"});
            // The 9 is the length of the mark. The search starts again from the front after each
            // replacement, so a text with several marks is filled completely; the version must not
            // contain the mark itself, or the loop would not end.
            for (size_t pos; (pos = row[k].find("{version}")) != std::string::npos;)
                row[k].replace(pos, 9, version);
        }
    }
    const std::string text = writeCsv(rows);
    out = {"text/ui.csv", std::vector<uint8_t>(text.begin(), text.end())};
    return problems.size() == before;
}

bool writeOutput(const std::string& root, const OutputFile& file) {
    const fs::path path = fs::path(root) / file.path;
    std::error_code ec;
    // The error code keeps this call from throwing. It is not looked at: if the folder is missing
    // afterwards, the stream below fails to open and the function returns false.
    fs::create_directories(path.parent_path(), ec);
    // Binary mode writes the bytes unaltered on platforms that would translate line ends, and
    // trunc replaces what an earlier build left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    return bool(out);
}

bool buildPack(const BuildOptions& options, Problems& problems,
               std::vector<LevelFigures>* figures) {
    // The caller's list may already hold problems, so success is judged by whether it has grown
    // since here.
    const size_t before = problems.size();
    // The sources are all read before any stops the run, so one run names every fault in them.
    Content content;
    const bool contentLoaded = loadContent(options.sources, content, problems);
    bool ok = false;
    const std::string uiText = readFile(options.sources.dataDir + "/ui_strings.csv", &ok);
    if (!ok) problems.push_back({options.sources.dataDir + "/ui_strings.csv", 0, "cannot read"});
    OutputFile ui;
    // The return value can be ignored: whenever it is false a problem was added, and the count
    // check before generation stops the run.
    uiTable(uiText, options.version, ui, problems);

    // The recorded plan: what every level number is, and what it came to when released.
    const std::string planPath = options.sources.dataDir + "/levels.txt";
    const std::string planName = "data/levels.txt";
    bool planRead = false;
    const std::string planText = readFile(planPath, &planRead);
    // When recording, the file may be missing: the levels are appended below and the file is
    // written at the end.
    if (!planRead && !options.record)
        problems.push_back({planName, 0, "cannot read (levelgen build --record makes it)"});
    std::vector<RecordedLevel> recorded = parseLevelPlan(planText, planName, problems);
    // What follows reads the themes.
    if (!contentLoaded) return false;
    if (options.record) {
        const std::vector<LevelSettings> earlier = planSequence(content, kLevelCount);
        extendLevelPlan(content, recorded, kLevelCount, &earlier);
    }
    for (int n : options.raise) {
        if (n < 1 || n > int(recorded.size())) {
            problems.push_back({planName, 0, "level " + std::to_string(n) + " is not recorded"});
            continue;
        }
        // Level n is taken from index n - 1, so the recorded levels must run 1, 2, 3 and on
        // without gaps. The fingerprint comparison further down relies on the same order.
        RecordedLevel& r = recorded[size_t(n - 1)];
        ++r.revision;
        // "-" marks a fingerprint still to be filled in. Both are reset together because the
        // comparison after the build only fills a level in when both are "-".
        r.planHash = r.pictureHash = "-";
        // The replacement is made as a new level would be: today's recipe and lists.
        r.recipe = kRecipe;
        for (size_t t = 0; t < content.themes.size(); ++t)
            if (content.themes[t].id == r.theme) {
                // The planner uses only this many entries from the front of each list, in the
                // order items, clutter, scenery, props. With 30 items now, a 31st appended later
                // stays out of this level, so its plan does not shift.
                r.lists[0] = int(content.items[t].size());
                r.lists[1] = int(content.clutter[t].size());
                r.lists[2] = int(content.scenery[t].size());
                r.lists[3] = int(content.props[t].size());
            }
    }
    if (int(recorded.size()) < kLevelCount)
        problems.push_back({planName, 0,
                            "records " + std::to_string(recorded.size()) +
                                " levels, the game has " + std::to_string(kLevelCount) +
                                " (levelgen build --record appends the missing ones)"});
    // Nothing has been written up to here, so a fault in the sources leaves the output folder as
    // it was.
    if (problems.size() != before) return false;
    const std::vector<LevelSettings> sequence =
        settingsOfPlan(content, recorded, planName, problems);
    if (problems.size() != before) return false;
    std::vector<LevelSettings> levels;
    for (const LevelSettings& s : sequence)
        if (s.number >= options.firstLevel && s.number <= options.lastLevel) levels.push_back(s);

    // Tasks: every level, the UI art and each sound. Each keeps its own problems and files so
    // the outcome does not depend on which thread ran first.
    struct Result {
        Problems problems;
        std::vector<OutputFile> files;
        std::vector<int> targets;
        LevelFigures figures;
        LevelFingerprint fingerprint;
    };
    std::vector<std::function<void(Result&)>> tasks;
    // Level tasks go in first, so results[i] belongs to levels[i] for every i below levels.size().
    // The code after the join depends on this; put other kinds of task behind them.
    for (const LevelSettings& s : levels)
        tasks.push_back([&content, s](Result& r) {
            r.files =
                generateLevel(content, s, r.problems, &r.targets, &r.figures, &r.fingerprint);
        });
    if (options.sounds)
        for (const SoundRecipe& sound : soundRecipes())
            tasks.push_back(
                [sound](Result& r) { r.files.push_back(makeSound(sound, r.problems)); });
    // The UI art needs the fonts, which stay on this thread: it is made before the workers start.
    std::vector<OutputFile> art;
    if (options.art) art = makeUiArt(problems);

    // Sized once before the threads start, so the elements never move. Each task writes only to
    // its own element, which is why no lock is needed.
    std::vector<Result> results(tasks.size());
    std::atomic<size_t> next{0};
    const std::string out = options.outDir;
    auto worker = [&] {
        // fetch_add hands each index to one thread only. With three tasks and two threads, they
        // take 0 and 1, whoever finishes first takes 2, and the indices 3 and 4 end the two loops.
        for (size_t i; (i = next.fetch_add(1)) < tasks.size();) {
            tasks[i](results[i]);
            for (const OutputFile& f : results[i].files)
                if (!writeOutput(out, f))
                    results[i].problems.push_back({out + "/" + f.path, 0, "cannot write"});
            // The files are on disk by now, so their bytes are dropped at once rather than held
            // for the whole pack. Targets, figures and fingerprint stay for the steps after the
            // join.
            results[i].files.clear();
            results[i].files.shrink_to_fit();
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    int jobs =
        options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min<int>(jobs, int(tasks.size()));
    std::vector<std::thread> threads;
    // Counts from 1 because this thread works as well: 4 jobs start 3 threads. With no tasks at
    // all, jobs is 0, no thread starts and the call below returns at once.
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    // The results may only be read once every worker has ended.
    for (std::thread& t : threads) t.join();
    // A level's problem names its theme too: a new theme's first level is a number to the one
    // who wrote the theme.
    for (size_t i = 0; i < results.size(); ++i)
        for (Problem& p : results[i].problems) {
            if (i < levels.size()) {
                const Theme& theme = content.themes[size_t(levels[i].theme)];
                if (p.message.find("theme " + theme.id) == std::string::npos)
                    p.message += " (theme " + theme.id + ", data/themes.txt:" +
                                 std::to_string(theme.line) + ")";
            }
            problems.push_back(std::move(p));
        }

    // Whole-pack checks and tables.
    std::vector<SequenceEntry> entries;
    // Built from the whole sequence, not only the levels in the chosen range, so a partial build
    // still checks the complete order of levels.
    for (const LevelSettings& s : sequence) {
        SequenceEntry e;
        e.file = "levels/" + std::to_string(s.number) + "/coordinates.txt";
        if (s.place >= 0) e.name = content.places[size_t(s.place)].titles;
        e.textMode = s.textMode;
        entries.push_back(e);
    }
    checkSequence(entries, problems);

    // A released level never changes; a new one (or one raised) is recorded as it is now.
    for (size_t i = 0; i < levels.size(); ++i) {
        RecordedLevel& r = recorded[size_t(levels[i].number - 1)];
        const LevelFingerprint& now = results[i].fingerprint;
        // A level without fingerprints takes today's and cannot fail the comparison. They are kept
        // only in memory unless the run records or raises, when levels.txt is written at the end.
        if (r.planHash == "-" && r.pictureHash == "-") {
            r.planHash = now.plan;
            r.pictureHash = now.picture;
            continue;
        }
        if (r.planHash == now.plan && r.pictureHash == now.picture) continue;
        // If both hashes differ, the plan is named, since moved pieces change the pixels too.
        const std::string what = r.planHash != now.plan ? "what is where" : "the pictures";
        problems.push_back(
            {planName, r.line,
             "level " + std::to_string(r.number) + " (" + r.theme + ", revision " +
                 std::to_string(r.revision) + "): the generator changes " + what +
                 " of this released level (plan " + r.planHash + " -> " + now.plan +
                 ", picture " + r.pictureHash + " -> " + now.picture +
                 "); a released level must stay as players know it: undo the change, or "
                 "replace the level on purpose with levelgen build --raise " +
                 std::to_string(r.number) + " (its best times then start anew)"});
    }
    // The game keeps a raised level's best times under a key of its revision.
    std::string revisions =
        "# Levels replaced since their first release: <level> <revision>. The game keeps their "
        "best times under level_<n>_r<revision>_score.\n";
    // Revision 1 is the first release and gets no line; level 12 at revision 3 gives "12 3".
    for (const RecordedLevel& r : recorded)
        if (r.revision > 1 && r.number <= kLevelCount)
            revisions += std::to_string(r.number) + " " + std::to_string(r.revision) + "\n";
    std::vector<std::vector<int>> targets;
    // Only the levels built in this run supply targets, so a partial build writes a levels.csv
    // with just their names.
    for (size_t i = 0; i < levels.size(); ++i) targets.push_back(results[i].targets);
    if (figures)
        for (size_t i = 0; i < levels.size(); ++i) figures->push_back(results[i].figures);
    std::vector<OutputFile> tables{levelsTable(content, levels, targets), ui,
                                   {"text/revisions.txt",
                                    std::vector<uint8_t>(revisions.begin(), revisions.end())}};
    tables.insert(tables.end(), art.begin(), art.end());
    for (const OutputFile& f : tables)
        if (!writeOutput(out, f)) problems.push_back({out + "/" + f.path, 0, "cannot write"});

    // The pack's files have been written even if something failed, but the recorded plan and the
    // stamp are held back, so a failed run never records its fingerprints.
    if (problems.size() != before) return false;
    if (options.record || !options.raise.empty()) {
        if (!writeOutput(options.sources.dataDir, {"levels.txt", [&] {
                             const std::string t = writeLevelPlan(recorded);
                             return std::vector<uint8_t>(t.begin(), t.end());
                         }()})) {
            problems.push_back({planPath, 0, "cannot write"});
            return false;
        }
    }
    // The stamp names the range asked for, for example "levels 1-40", which tells a partial pack
    // from a full one.
    const std::string stamp = "levels " + std::to_string(options.firstLevel) + "-" +
                              std::to_string(options.lastLevel) + "\n";
    return writeOutput(out, {"pack.stamp", std::vector<uint8_t>(stamp.begin(), stamp.end())});
}

}  // namespace levelgen
