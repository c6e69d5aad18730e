// Made levels: their rules, their files and their folder.
#include "session/made_levels.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "content/level_file.h"
#include "content/level_layout.h"
#include "platform/core/log.h"
#include "platform/render/font_stack.h"
#include "platform/render/photo.h"
#include "platform/system/page_files.h"
#include "platform/text/case.h"

namespace made {

namespace ll = level_layout;
namespace fs = std::filesystem;

namespace {

// Checks a made level against its rules, turns it into three small texts and back, and keeps each
// level in a folder named by its id. The check functions return the first broken rule as a Fault,
// and parseMadeLevel reads what the three text functions write, so a change of format must be made
// on both sides. Store works under one shared folder path, which setFolder must set before
// anything can be loaded or saved. Saving and removing go through names starting with ".part-",
// which list skips and setFolder sweeps away.
ll::Rect rectOf(const Box& b) {
    return {b.x, b.y, b.w, b.h};
}

// Only spaces and tabs go, so a line break at either end stays for checkName to refuse. A text of
// blanks alone gives an empty string.
std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two
        // bytes. A byte such as 0xA9 fits no pattern and gives 0, which refuses the text.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Checked before the following bytes are read, so a character cut off at the end never
        // reads past the text.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A file that did not open fails here as well, since the write on it leaves the stream in a
    // failed state.
    return static_cast<bool>(out);
}

fs::path& folderRef() {
    // A local static is built on first use, so the path exists even if a static initialiser
    // elsewhere asks for it.
    static fs::path folder;
    return folder;
}

constexpr int kPreviewW = 256, kPreviewH = 144, kItemSide = 150;

}  // namespace

Fault checkBox(const Box& box, const std::vector<Box>& others, int self) {
    if (box.w < ll::kMinTouchSize || box.h < ll::kMinTouchSize) return {"ui_maker_box_too_small"};
    const ll::Rect r = rectOf(box);
    // Rectangles are given by their centre, so 0, 0 with a margin taken off twice per side length
    // leaves the same border on all four sides.
    const ll::Rect inner{0, 0, ll::kPictureWidth - 2 * ll::kEdgeMargin,
                         ll::kPictureHeight - 2 * ll::kEdgeMargin};
    if (!inner.contains(r)) return {"ui_maker_box_outside"};
    // The panel and buttons are tested before the other boxes, so a box that breaks both rules is
    // reported as under the panel.
    for (const ll::Rect& ui : ll::kUiRects)
        if (ui.intersects(r)) return {"ui_maker_box_under_panel"};
    for (size_t j = 0; j < others.size(); ++j)
        if (int(j) != self && rectOf(others[j]).intersects(r)) return {"ui_maker_box_overlaps", int(j)};
    return {};
}

Fault checkName(std::string_view name, const std::vector<Box>& boxes, int self,
                const std::string& lang) {
    const std::string t = trimmed(name);
    if (t.empty()) return {"ui_maker_name_empty", self};
    // Length and encoding are settled before the font measures the text. Line breaks are refused
    // because names.txt holds one name a line, and an extra line would shift the names after it.
    if (t.size() > kMaxNameBytes || !validUtf8(t) || t.find('\n') != std::string::npos ||
        t.find('\r') != std::string::npos)
        return {"ui_maker_name_too_long", self};
    // The level shows names in lower case, in one line of the side panel at its smallest
    // readable size.
    const float width = lb::FontStack::shared()
                            .measure(lb::toLower(t), lb::fontFaceForLanguage(lang), ll::kPanelTextSize)
                            .x;
    if (width > float(ll::kPanelTextWidth)) return {"ui_maker_name_too_long", self};
    const std::string folded = lb::toLower(t);
    // Both sides are trimmed and lowered, so "Cat " and "cat" count as the same name. Boxes
    // without a name never match, because t is not empty here.
    for (size_t j = 0; j < boxes.size(); ++j)
        if (int(j) != self && lb::toLower(trimmed(boxes[j].name)) == folded)
            return {"ui_maker_name_twice", self};
    return {};
}

Fault checkLevel(const MadeLevel& level, const std::string& lang) {
    if (level.boxes.size() != size_t(kBoxCount)) return {"ui_maker_twelve_boxes"};
    for (size_t i = 0; i < level.boxes.size(); ++i) {
        Fault f = checkBox(level.boxes[i], level.boxes, int(i));
        if (f) {
            // An overlap fault arrives with the index of the other box; it is replaced by the box
            // being checked, so every box fault from here points to the box that failed.
            f.box = int(i);
            return f;
        }
        // In picture mode a box may go without a name, but a name that is given still has to keep
        // the rules.
        if (level.textMode || !level.boxes[i].name.empty())
            if (Fault n = checkName(level.boxes[i].name, level.boxes, int(i), lang)) return n;
    }
    // The title is the first line of names.txt, so a line break in it would push every name down
    // by one. An empty title passes.
    if (level.title.size() > kMaxTitleBytes || !validUtf8(level.title) ||
        level.title.find('\n') != std::string::npos)
        return {"ui_maker_name_too_long"};
    return {};
}

std::string coordinatesText(const MadeLevel& level) {
    std::string out = "made_level_name";
    for (size_t i = 0; i < level.boxes.size(); ++i) {
        const Box& b = level.boxes[i];
        // A first box at -300, 120 of 200 by 150 gives "-300 120 200 150", followed in text mode
        // by " made_item_1".
        out += '\n' + std::to_string(b.x) + ' ' + std::to_string(b.y) + ' ' + std::to_string(b.w) +
               ' ' + std::to_string(b.h);
        if (level.textMode) out += " made_item_" + std::to_string(i + 1);
    }
    return out;
}

std::string namesText(const MadeLevel& level) {
    std::string out = level.title;
    // An unnamed box still adds its empty line, so line i + 1 belongs to box i.
    for (const Box& b : level.boxes) out += '\n' + trimmed(b.name);
    return out;
}

std::string manifestText(const MadeLevel& level) {
    return "format=" + std::to_string(kFormatVersion) + "\nid=" + level.id +
           "\nmode=" + (level.textMode ? "words" : "pictures") +
           "\ncreated=" + std::to_string(level.created) + "\n";
}

bool validId(std::string_view id) {
    if (id.empty() || id.size() > 32) return false;
    // Digits and a to f alone leave no room for a dot or a slash, so an id joined to the store's
    // folder stays one plain folder name inside it.
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Fault parseMadeLevel(std::string_view manifest, std::string_view coordinates,
                     std::string_view names, MadeLevel& out) {
    // Starts from an empty level; after a fault it may be partly filled, and callers must not use
    // it.
    out = {};
    int format = -1;
    std::string mode;
    for (const std::string& raw : splitKeepingEmpty(manifest, '\n')) {
        std::string line = raw;
        std::erase(line, '\r');
        // Lines without "=" and unknown keys are skipped, and a repeated key keeps its last value.
        // Only the first "=" splits, so the value may contain more.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "format") {
            if (!parseLevelInt(value, format)) format = -1;
        } else if (key == "id") {
            out.id = value;
        } else if (key == "mode") {
            mode = value;
        } else if (key == "created") {
            try {
                out.created = std::stoll(value);
            } catch (...) {
                // stoll throws on text that is no number or is out of range; the level then still
                // reads, and Store::save gives a zero time the current one.
                out.created = 0;
            }
        }
    }
    if (format < 1) return {"ui_import_missing_part"};
    if (format > kFormatVersion) return {"ui_import_newer_version"};
    if (!validId(out.id) || (mode != "words" && mode != "pictures")) return {"ui_import_missing_part"};
    out.textMode = mode == "words";

    const LevelFile file = parseLevelFile(coordinates);
    // The mode in the manifest must agree with the level file: one says "words" exactly when the
    // other has terms on its lines.
    if (!file.faults.empty() || file.items.size() != size_t(kBoxCount) ||
        file.isTextItems != out.textMode)
        return {"ui_import_bad_boxes"};
    std::vector<std::string> lines = splitKeepingEmpty(names, '\n');
    for (std::string& l : lines) std::erase(l, '\r');
    // One title and twelve names make 13 lines, which is what namesText writes, with no line break
    // after the last.
    if (lines.size() != size_t(kBoxCount) + 1) return {"ui_import_bad_names"};
    out.title = lines[0];
    for (size_t i = 0; i < file.items.size(); ++i) {
        const LevelItemLine& item = file.items[i];
        // Names are matched by position, so the terms must run in order: made_item_3 on the second
        // box line is refused.
        if (out.textMode && item.term != "made_item_" + std::to_string(i + 1))
            return {"ui_import_bad_boxes"};
        out.boxes.push_back({item.x, item.y, item.w, item.h, lines[i + 1]});
    }
    return {};
}

void Store::setFolder(fs::path folder) {
    folderRef() = std::move(folder);
    if (folderRef().empty()) return;
    // Whatever a save cut short is swept away; a kept level is never touched.
    std::error_code ec;
    // With ec passed, a folder that does not exist yet gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folderRef(), ec))
        if (entry.path().filename().string().rfind(".part-", 0) == 0)
            fs::remove_all(entry.path(), ec);
}

const fs::path& Store::folder() {
    return folderRef();
}

fs::path Store::levelFolder(const std::string& id) {
    return folderRef() / id;
}
fs::path Store::picturePath(const std::string& id) {
    return levelFolder(id) / "background.jpg";
}
fs::path Store::previewPath(const std::string& id) {
    return levelFolder(id) / "preview.jpg";
}
fs::path Store::itemPicturePath(const std::string& id, int i) {
    return levelFolder(id) / (std::to_string(i) + ".jpg");
}

std::string Store::newId() {
    static std::mt19937_64 random(std::random_device{}() ^
                                  uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buffer[17];
    // The mask keeps 48 bits, which is at most 12 hex digits, and zeros pad shorter values. The
    // result passes validId and fits the buffer with its end mark.
    std::snprintf(buffer, sizeof buffer, "%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return buffer;
}

std::optional<MadeLevel> Store::load(const std::string& id) {
    if (folderRef().empty() || !validId(id)) return std::nullopt;
    const fs::path dir = levelFolder(id);
    const auto manifest = readWhole(dir / "manifest.txt");
    const auto coordinates = readWhole(dir / "coordinates.txt");
    const auto names = readWhole(dir / "names.txt");
    if (!manifest || !coordinates || !names) return std::nullopt;
    MadeLevel level;
    if (Fault f = parseMadeLevel(*manifest, *coordinates, *names, level)) {
        lb::log("made level " + id + " does not read: " + f.message);
        return std::nullopt;
    }
    // A folder that was renamed or copied under another id is not taken, because later calls find
    // the files by the id inside the level.
    if (level.id != id) return std::nullopt;
    return level;
}

std::vector<MadeLevel> Store::list() {
    std::vector<MadeLevel> out;
    if (folderRef().empty()) return out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderRef(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(ec) || !validId(name)) continue;
        if (auto level = load(name)) out.push_back(std::move(*level));
    }
    std::sort(out.begin(), out.end(), [](const MadeLevel& a, const MadeLevel& b) {
        // The id settles equal times, so levels made in the same second keep a fixed order.
        return a.created != b.created ? a.created < b.created : a.id < b.id;
    });
    return out;
}

bool Store::save(MadeLevel& level, const lb::Surface& picture, std::string_view jpeg) {
    if (folderRef().empty()) return false;
    std::error_code ec;
    fs::create_directories(folderRef(), ec);
    if (!validId(level.id) || fs::exists(levelFolder(level.id), ec)) level.id = newId();
    while (fs::exists(levelFolder(level.id), ec)) level.id = newId();
    if (level.created == 0)
        level.created = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();

    const fs::path part = folderRef() / (".part-" + level.id);
    // A leftover folder of this name must go first, as create_directory returns false for one that
    // already exists.
    fs::remove_all(part, ec);
    bool ok = fs::create_directory(part, ec);
    ok = ok && writeWhole(part / "manifest.txt", manifestText(level));
    ok = ok && writeWhole(part / "coordinates.txt", coordinatesText(level));
    ok = ok && writeWhole(part / "names.txt", namesText(level));
    const lb::SurfaceSize size = lb::sizeOf(picture);
    // An imported picture is written byte for byte, so it loses nothing to a second JPEG
    // compression.
    if (ok) ok = jpeg.empty() ? lb::saveJpeg(picture, (part / "background.jpg").string())
                              : writeWhole(part / "background.jpg", jpeg);
    if (ok) {
        lb::PhotoCrop whole = lb::coverCrop(size.w, size.h, kPreviewW, kPreviewH);
        lb::SurfacePtr preview = lb::framePhoto(picture, whole, kPreviewW, kPreviewH);
        ok = preview && lb::saveJpeg(*preview, (part / "preview.jpg").string(), 85);
    }
    // The boxes' own crops, for the panel when it shows pictures (a level can switch).
    for (size_t i = 0; ok && i < level.boxes.size(); ++i) {
        // Turns a centre with y up into a corner with y down. On a 1920x1080 picture the box -300,
        // 120, 200, 150 starts at x = -300 - 100 + 960 = 560 and y = 540 - (120 + 75) = 345.
        const Box& b = level.boxes[i];
        const lb::Rect r{float(b.x - b.w / 2 + size.w / 2),
                         float(size.h / 2 - (b.y + b.h - b.h / 2)), float(b.w), float(b.h)};
        lb::SurfacePtr crop = lb::cutOut(picture, r, kItemSide, kItemSide);
        // The files count from 1, so box 0 is "1.jpg"; itemPicturePath puts its number in
        // unchanged and needs the same count.
        ok = crop && lb::saveJpeg(*crop, (part / (std::to_string(i + 1) + ".jpg")).string(), 85);
    }
    if (ok) {
        // Comes last, when every file is written: from here on list and load can find the level.
        fs::rename(part, levelFolder(level.id), ec);
        ok = !ec;
    }
    if (!ok) {
        lb::log("could not keep the made level in " + folderRef().string());
        fs::remove_all(part, ec);
    }
    if (ok)
        if (const auto& changed = lb::PageFiles::get().filesChanged) changed();
    return ok;
}

bool Store::remove(const std::string& id) {
    if (folderRef().empty() || !validId(id)) return false;
    std::error_code ec;
    // Renamed aside first, so a level is never seen half gone.
    const fs::path aside = folderRef() / (".part-gone-" + id);
    // Fails when no such level is kept, and remove then returns false.
    fs::rename(levelFolder(id), aside, ec);
    if (ec) return false;
    fs::remove_all(aside, ec);
    return true;
}

std::string scoreKey(const std::string& id) {
    return "custom_" + id + "_score";
}
std::string reachedKey(const std::string& id) {
    return "custom_" + id + "_lock";
}

}  // namespace made
