// Levels a player makes from a photo: what one holds, the rules it must keep (those the level
// pack keeps), and where they are kept, beside the preferences store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/photo.h"

namespace made {

// The version of the folder and file layout below; a file of a newer one is refused.
inline constexpr int kFormatVersion = 1;
inline constexpr int kBoxCount = 12;
// Longest name in bytes, whatever the font says (the panel's width decides first).
inline constexpr size_t kMaxNameBytes = 64;
inline constexpr size_t kMaxTitleBytes = 80;

// A thing to find: its touch area in "pivot" coordinates (centre, y up, picture pixels), as a
// level file writes it, and the name the player gave it.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    std::string name;
};

struct MadeLevel {
    std::string id;  // lower-case hex; names its folder and its keys
    std::string title;
    bool textMode = true;  // the panel shows the names; else the boxes' own crops
    long long created = 0;  // seconds since 1970, orders the list
    std::vector<Box> boxes;
};

// A rule broken: the key of the message in the string table, and the box it is about
// (-1: the level as a whole). An empty key is no fault.
struct Fault {
    std::string message;
    int box = -1;
    explicit operator bool() const { return !message.empty(); }
};

// One box among the others (index `self` is skipped): at least the touch minimum, inside the
// picture and a finger's width from its edge, not under the level's panel or buttons, not
// overlapping another.
Fault checkBox(const Box& box, const std::vector<Box>& others, int self = -1);
// A name among the others: not empty, at most what the side panel shows in one line in
// `lang`, and different from the other names (letter case aside).
Fault checkName(std::string_view name, const std::vector<Box>& boxes, int self,
                const std::string& lang);
// The whole level: twelve boxes, each keeping the rules, each named.
Fault checkLevel(const MadeLevel& level, const std::string& lang);

// The level file in the pack's own format: line 0 a name term, then "x y w h[ term]" per box;
// in text mode the terms are made_item_<i>, whose words are the names.
std::string coordinatesText(const MadeLevel& level);
// names.txt: the title, then one name per box, one a line.
std::string namesText(const MadeLevel& level);
// manifest.txt: "key=value" lines (format, id, mode, created).
std::string manifestText(const MadeLevel& level);
// Reads the three back; a fault names what is wrong (a missing or broken part, a newer format).
Fault parseMadeLevel(std::string_view manifest, std::string_view coordinates,
                     std::string_view names, MadeLevel& out);
bool validId(std::string_view id);

// The folder of every made level; empty where nothing can be kept (a test without one).
class Store {
public:
    static void setFolder(std::filesystem::path folder);
    static const std::filesystem::path& folder();
    static std::filesystem::path levelFolder(const std::string& id);

    // Every made level that reads whole, oldest first.
    static std::vector<MadeLevel> list();
    static std::optional<MadeLevel> load(const std::string& id);
    // Keeps a level with its 1920x1080 picture: written to a temporary folder and renamed,
    // so it is there whole or not at all. A level without an id gets a new one (so does one
    // whose id is taken: nothing already kept is overwritten). `jpeg` is the picture as a
    // file, when it is one already (an import); else the picture is written. False when it
    // could not be kept; nothing is left behind then.
    static bool save(MadeLevel& level, const lb::Surface& picture, std::string_view jpeg = {});
    static bool remove(const std::string& id);
    static std::string newId();

    // The files of a kept level.
    static std::filesystem::path picturePath(const std::string& id);
    static std::filesystem::path previewPath(const std::string& id);
    static std::filesystem::path itemPicturePath(const std::string& id, int i);
};

// The preference keys of a made level, apart from the pack's.
std::string scoreKey(const std::string& id);
std::string reachedKey(const std::string& id);

}  // namespace made
