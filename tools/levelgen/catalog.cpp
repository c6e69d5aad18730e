// Loading CLDR names, making term keys and matching look-alike groups.
#include "catalog.h"

#include <pugixml.hpp>

#include <algorithm>

#include "util.h"

namespace levelgen {

// Turns the CLDR name files and the hand-written group list into lookups keyed by emoji text. Text
// going in and queries alike have U+FE0F removed first, so a sequence written with or without it
// meets the same entry. Names must be loaded before they are looked up, and groups parsed before
// membership is asked, since a group is known by its position in the parsed list. Term keys come
// from the English name alone.
std::string stripVariation(std::string_view emoji) {
    std::string out(emoji);
    const std::string vs16 = "\xef\xb8\x8f";
    for (size_t pos; (pos = out.find(vs16)) != std::string::npos;) out.erase(pos, vs16.size());
    return out;
}

void CldrNames::load(const std::string& cldrDir, Problems& problems) {
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        // The order matters: a slot is filled only while empty, so the folder read first wins.
        for (const char* sub : {"annotations", "annotationsDerived"}) {
            const std::string path = cldrDir + "/" + sub + "/" + kLanguages[size_t(lang)] + ".xml";
            pugi::xml_document doc;
            pugi::xml_parse_result ok = doc.load_file(path.c_str());
            if (!ok) {
                problems.push_back(
                    {path, 0, std::string("cannot read CLDR file: ") + ok.description()});
                // One unreadable file leaves its language's slots as they were; the other files
                // are still read.
                continue;
            }
            for (pugi::xml_node a : doc.child("ldml").child("annotations").children("annotation")) {
                if (std::string_view(a.attribute("type").value()) != "tts") continue;
                std::string cp = stripVariation(a.attribute("cp").value());
                // The first sight of a sequence creates a row of ten empty names, and each
                // language then fills its own column.
                std::string& slot = m_names[cp][size_t(lang)];
                // The plain annotations win over derived ones for the same sequence.
                if (slot.empty()) slot = trim(a.text().get());
            }
        }
    }
}

// The pointer leads into the map, whose nodes stay put when further entries are added.
const Names* CldrNames::find(std::string_view emoji) const {
    auto it = m_names.find(stripVariation(emoji));
    if (it == m_names.end()) return nullptr;
    for (const std::string& n : it->second)
        if (n.empty()) return nullptr;
    return &it->second;
}

// Two emoji whose English names give the same slug get the same key; loadContent reports that. The
// prefix keeps items and places apart.
std::string itemKey(const Names& names) {
    return "item_" + slug(names[kEnglish]);
}
std::string placeKey(const Names& names) {
    return "place_" + slug(names[kEnglish]);
}

void LookAlikes::parse(std::string_view text, const std::string& fileName, Problems& problems) {
    std::vector<std::string> lines = split(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)).empty()) {
            problems.push_back({fileName, int(i + 1), "expected \"name: emoji emoji ...\""});
            continue;
        }
        Group g;
        g.name = trim(line.substr(0, colon));
        for (const std::string& tok : split(line.substr(colon + 1), ' ')) {
            std::string_view t = trim(tok);
            // Repeated spaces between members produce empty tokens.
            if (t.empty()) continue;
            if (t == "@flags") {
                g.flags = true;
            } else if (t == "@skin-tones") {
                g.skinTones = true;
            } else if (t == "@keycaps") {
                g.keycaps = true;
            } else if (t[0] == '@') {
                // Only this token is dropped; the rest of the line still forms a group.
                problems.push_back({fileName, int(i + 1), "unknown pattern " + std::string(t)});
            } else if (!isValidUtf8(t)) {
                problems.push_back({fileName, int(i + 1), "member is not valid UTF-8"});
            } else {
                g.members.push_back(stripVariation(t));
            }
        }
        // Each flag counts as 0 or 1, so a group made of a pattern alone is accepted.
        if (g.members.size() + g.flags + g.skinTones + g.keycaps == 0) {
            problems.push_back({fileName, int(i + 1), "group \"" + g.name + "\" has no members"});
            continue;
        }
        m_groups.push_back(std::move(g));
    }
}

std::vector<int> LookAlikes::groupsOf(std::string_view emoji) const {
    const std::string e = stripVariation(emoji);
    const std::vector<char32_t> cps = decodeUtf8(e);
    // Exactly two code points are needed: U+1F1E9 U+1F1EA is a flag, one of them alone is not.
    const bool flag = cps.size() == 2 && cps[0] >= 0x1f1e6 && cps[0] <= 0x1f1ff &&
                      cps[1] >= 0x1f1e6 && cps[1] <= 0x1f1ff;
    const bool tone = std::any_of(cps.begin(), cps.end(),
                                  [](char32_t c) { return c >= 0x1f3fb && c <= 0x1f3ff; });
    // U+20E3 is the combining keycap, so "1" followed by it counts.
    const bool keycap = std::find(cps.begin(), cps.end(), char32_t(0x20e3)) != cps.end();
    std::vector<int> out;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const Group& group = m_groups[g];
        if ((group.flags && flag) || (group.skinTones && tone) || (group.keycaps && keycap) ||
            std::find(group.members.begin(), group.members.end(), e) != group.members.end())
            out.push_back(int(g));
    }
    return out;
}

// Both lists ascend, so {1, 4} and {2, 4} give 4, the lowest shared index. Without a shared group,
// group is left untouched.
bool LookAlikes::alike(std::string_view a, std::string_view b, int* group) const {
    std::vector<int> ga = groupsOf(a), gb = groupsOf(b);
    for (int g : ga)
        if (std::find(gb.begin(), gb.end(), g) != gb.end()) {
            if (group) *group = g;
            return true;
        }
    return false;
}

}  // namespace levelgen
