// The page's fonts by language and the files fetched in the background after the first frame.
#include "platform/backend/web/web_later.h"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/render/font_stack.h"

namespace lb::web {

namespace {

// In the order the player meets them: the list and the level come before any music, and the
// menu's music before the levels'.
constexpr const char* kBackground[] = {"menus",         "sounds/menu_music", "sounds/music1",
                                       "sounds/music2", "sounds/music3",     "sounds/music4"};

const Resources* g_resources = nullptr;
std::string g_dataDir;
// The text tables there were at the start: any other one in the text folder came later.
std::set<std::string> g_tablesAtStart;
bool g_laterTablesTaken = false;
std::set<std::string> g_facesComing;
size_t g_nextBackground = 0;
std::string g_toldLanguage;

const char* cjkLanguage(int face) {
    switch (face) {
        case 0:
            return "ja";
        case 1:
            return "ko";
        default:
            return "zh";
    }
}

EM_JS(void, lb_tell_language, (const char* code), {
    try {
        localStorage.setItem("lookabout-lang", UTF8ToString(code));
    } catch (e) {
        // Storage refused (a private window): the next visit goes by the browser's language.
    }
});

std::filesystem::path textFolder() {
    return std::filesystem::path(g_dataDir) / "text";
}

// Merges the tables that were not there at the start, once.
void takeInLaterTables(Localization& texts) {
    g_laterTablesTaken = true;
    std::error_code ec;
    std::vector<std::filesystem::path> later;
    for (std::filesystem::directory_iterator it(textFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".csv" && !g_tablesAtStart.count(it->path().filename()))
            later.push_back(it->path());
    }
    std::sort(later.begin(), later.end());
    for (const auto& table : later) texts.loadTable(table);
}

}  // namespace

void usePageFonts(const Resources& resources, const std::string& dataDir) {
    g_resources = &resources;
    g_dataDir = dataDir;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(textFolder(), ec), end; !ec && it != end;
         it.increment(ec))
        g_tablesAtStart.insert(it->path().filename());
    FontStack::shared().setFaceSource([dataDir](int face) -> FaceFile {
        if (face == kLatinFace || face < 0 || face > 3) return {dataDir + "/fonts/latin.otf", 0};
        const std::string lang = cjkLanguage(face);
        const std::string own = dataDir + "/fonts/" + lang + ".otf";
        if (std::filesystem::exists(own)) return {own, 0};
        // Fetched now; the names' faces (ja, ko, zh in that order) stand in meanwhile.
        const std::string request = "fonts/" + lang;
        if (g_resources && g_resources->request(request) != Resources::Availability::Failed)
            g_facesComing.insert(request);
        return {dataDir + "/fonts/names.ttc", face == 3 ? 2 : face};
    });
}

void fetchLater(const Resources& resources, Localization& texts) {
    if (!g_facesComing.empty()) {
        bool arrived = false;
        for (auto it = g_facesComing.begin(); it != g_facesComing.end();) {
            const auto state = resources.request(*it);
            if (state == Resources::Availability::Fetching) {
                ++it;
                continue;
            }
            arrived = arrived || state == Resources::Availability::Ready;
            it = g_facesComing.erase(it);
        }
        if (arrived) FontStack::shared().reopenFaces();
    }
    while (g_nextBackground < std::size(kBackground)) {
        // Fetched ahead, after anything the player waits for (a tapped level, the previews).
        const auto want = Resources::Want::ahead(1000 + static_cast<int>(g_nextBackground));
        if (resources.request(kBackground[g_nextBackground], false, want) ==
            Resources::Availability::Fetching)
            break;
        ++g_nextBackground;
    }
    // The menus' group (first in line) has settled; asked as it was asked (a failed fetch the
    // start menu asks for again before the list opens), its tables are merged once it is whole.
    if (!g_laterTablesTaken && g_nextBackground > 0 &&
        resources.request(kBackground[0], false, Resources::Want::ahead(1000)) ==
            Resources::Availability::Ready)
        takeInLaterTables(texts);
    const std::string& languageCode = texts.currentCode();
    if (languageCode != g_toldLanguage) {
        g_toldLanguage = languageCode;
        lb_tell_language(languageCode.c_str());
    }
}

}  // namespace lb::web
