// Everything a level is made from: themes, their emoji with names and pictures, look-alikes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalog.h"
#include "image.h"
#include "problems.h"
#include "themes.h"

namespace levelgen {

struct Emoji {
    std::string text;  // UTF-8 without U+FE0F
    std::string key;   // term key of its name
    Names names;
    Names folded;             // names in lower case, for comparisons
    std::vector<int> groups;  // look-alike groups
    bool fitsPanel = true;    // every name fits the side panel in one line at readable size
    Pose pose = Pose::Stand;  // how it is held in a picture
    SizeClass size = SizeClass::Small;  // how large it is in life (a theme may say otherwise)
    Sprite sprite;
    // What the eye takes in first: the mean colour of its opaque pixels, how much of its box
    // it fills, and the box's width over its height.
    float color[3] = {0, 0, 0};
    float fill = 0, aspect = 1;
};

struct Place {
    std::string text;
    std::string key;
    Names titles;  // the level name in every language, capitalised as a title
};

struct Content {
    std::vector<Theme> themes;
    std::vector<Emoji> emoji;
    std::map<std::string, int> byText;
    std::vector<Place> places;
    // Per theme: indices into emoji (items, clutter, scenery, props) and into places.
    std::vector<std::vector<int>> items, clutter, scenery, props, themePlaces;
    PoseTable poses;
    SizeTable sizes;
    LookAlikes lookAlikes;

    int find(const std::string& text) const;
    // A player could take one for the other: the same picture, a look-alike group in
    // common, or a name in common in any language.
    bool confusable(int a, int b) const;
    bool sameName(int a, int b, int* language = nullptr) const;
    bool alike(int a, int b, int* group = nullptr) const;

    // Adds an emoji (tests build small contents this way). Returns its index. Its pose and size
    // class come from poses and sizes as they stand at the call.
    int addEmoji(const std::string& text, const Names& names, const Image& picture);
    int addEmoji(const std::string& text, const Names& names, Sprite sprite);
    // How alike two pictures look at a glance, by colour or by outline: below 1 they pass
    // for each other's neighbours (0: the same look). Names and look-alike groups are another
    // matter (confusable).
    float likeness(int a, int b) const;
    // The emoji's size class in the theme (-1: its own).
    SizeClass sizeIn(int theme, int emoji) const;
    // True when the theme has a region for the emoji's pose and size.
    bool hasHome(int theme, int emoji) const;
};

struct SourcePaths {
    std::string dataDir;    // hand-written data: themes.txt, lookalikes.txt, ui_strings.csv
    std::string cldrDir;    // CLDR "common" folder
    std::string emojiFont;  // NotoColorEmoji.ttf, for pictures the vector set lacks
    std::string textFont;   // NotoSansCJK-Regular.ttc
    std::string emojiSet;   // the Iconify emoji set's folder (icons.json, chars.json)
};

// Default locations of the Debian packages.
SourcePaths defaultSources(const std::string& dataDir);

// Every theme must offer its busiest level enough distinct decoy pictures: a problem naming the
// theme and the rule otherwise.
void checkDecoyCapacity(const Content& content, int theme, Problems& problems);

// Reads the themes and look-alikes, names every emoji from CLDR, renders their pictures and
// measures their names. Must run on the main thread. Problems name the source file and line.
bool loadContent(const SourcePaths& paths, Content& content, Problems& problems);

std::string readFile(const std::string& path, bool* ok = nullptr);

}  // namespace levelgen
