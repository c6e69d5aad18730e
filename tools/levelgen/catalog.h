// Emoji, their CLDR names in the ten languages, look-alike groups and term keys.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

inline constexpr int kLanguageCount = 10;
// Column order of every localisation table the game reads.
inline constexpr std::array<const char*, kLanguageCount> kLanguages = {
    "de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};
inline constexpr int kEnglish = 1;

using Names = std::array<std::string, kLanguageCount>;

// Strips variation selector 16 (U+FE0F), as CLDR does in its keys.
std::string stripVariation(std::string_view emoji);

// The "tts" names of CLDR's annotations (and derived annotations) in the ten languages.
class CldrNames {
public:
    // Loads <dir>/annotations/<lang>.xml and <dir>/annotationsDerived/<lang>.xml. Missing
    // files are reported as problems.
    void load(const std::string& cldrDir, Problems& problems);
    // Adds one entry by hand (tests, and names CLDR lacks).
    void add(const std::string& emoji, const Names& names) {
        m_names[stripVariation(emoji)] = names;
    }
    // Names in every language, or nullptr when any language lacks a name.
    const Names* find(std::string_view emoji) const;
    const std::map<std::string, Names>& all() const { return m_names; }

private:
    std::map<std::string, Names> m_names;
};

// Term keys of the localisation table.
std::string itemKey(const Names& names);
std::string placeKey(const Names& names);

// Hand-written groups of emoji that a player could take for one another. A line is
// "name: emoji emoji ..." where a member may also be a pattern: @flags (any pair of regional
// indicators), @skin-tones (anything with a skin tone modifier), @keycaps.
class LookAlikes {
public:
    void parse(std::string_view text, const std::string& fileName, Problems& problems);
    // Indices of the groups the emoji belongs to, ascending.
    std::vector<int> groupsOf(std::string_view emoji) const;
    // True when a and b share a group; group (when given) receives the first shared one.
    bool alike(std::string_view a, std::string_view b, int* group = nullptr) const;
    const std::string& groupName(int g) const { return m_groups[size_t(g)].name; }
    size_t size() const { return m_groups.size(); }

private:
    struct Group {
        std::string name;
        std::vector<std::string> members;
        bool flags = false, skinTones = false, keycaps = false;
    };
    std::vector<Group> m_groups;
};

}  // namespace levelgen
