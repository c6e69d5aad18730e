// The page's fonts by language and the files fetched in the background after the first frame.
#include "platform/backend/web/web_later.h"

#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <set>

#include "platform/render/font_stack.h"

namespace lb::web {

namespace {

// In the order the player meets them: the list and the level come before any music, and the
// menu's music before the levels'.
constexpr const char* kBackground[] = {"menus",         "sounds/menu_music", "sounds/music1",
                                       "sounds/music2", "sounds/music3",     "sounds/music4"};

const Resources* g_resources = nullptr;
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

std::set<std::filesystem::path> tablesIn(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> tables;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".csv") tables.insert(it->path());
    }
    return tables;
}

}  // namespace

Resources::Fetcher withLaterTexts(Resources::Fetcher inner, Localization& texts,
                                  const std::string& dataDir) {
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "text";
    // The tables there are at the start were merged by the start itself.
    auto atStart = std::make_shared<const std::set<std::filesystem::path>>(tablesIn(folder));
    auto taken = std::make_shared<bool>(false);
    return [inner = std::move(inner), &texts, folder, atStart, taken](const std::string& path,
                                                                      bool retry) {
        const Resources::Availability answer = inner(path, retry);
        if (answer == Resources::Availability::Ready && path == "menus" && !*taken) {
            *taken = true;
            // In file name order, as the start merges its own.
            for (const auto& table : tablesIn(folder))
                if (!atStart->count(table)) texts.loadTable(table);
        }
        return answer;
    };
}

void usePageFonts(const Resources& resources, const std::string& dataDir) {
    g_resources = &resources;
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

void fetchLater(const Resources& resources, const std::string& languageCode) {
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
    if (languageCode != g_toldLanguage) {
        g_toldLanguage = languageCode;
        lb_tell_language(languageCode.c_str());
    }
}

}  // namespace lb::web
