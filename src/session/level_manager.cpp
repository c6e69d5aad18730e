// Level_Manager's static state and level registry.
#include "session/level_manager.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "session/made_levels.h"
#include "session/preference_keys.h"
#include "session/progress.h"

int Level_Manager::index = 1;
int Level_Manager::lastMusic = 0;
std::string Level_Manager::madeLevel;
bool Level_Manager::showOurApps = false;
float Level_Manager::degreeScreenResolution = 0.0f;

namespace {
// Revisions of the levels replaced since their release, read once per data folder.
struct Revisions {
    std::string root;
    bool loaded = false;
    std::map<int, int> byLevel;
};
Revisions& revisions() {
    static Revisions r;
    return r;
}

// The levels' names gathered in one file, "<level> <name key>" a line, read once per data
// folder. The browser's first download brings this file instead of every level's own file (a
// level's file comes with the rest of its folder when it is played); a folder without it names
// each level from its level file.
struct LevelNames {
    std::string root;
    bool loaded = false;
    std::map<int, std::string> byLevel;
};
LevelNames& levelNames() {
    static LevelNames n;
    return n;
}

const std::string* listedName(const lb::Resources& resources, int level) {
    LevelNames& n = levelNames();
    if (!n.loaded || n.root != resources.root().string()) {
        n = LevelNames{resources.root().string(), true, {}};
        std::error_code ec;
        if (std::filesystem::is_regular_file(resources.root() / "text" / "level_names.txt", ec)) {
            std::istringstream in(resources.loadText("text\\level_names").value_or(""));
            for (std::string line; std::getline(in, line);) {
                std::erase(line, '\r');
                std::istringstream fields(line);
                int number = 0;
                std::string term;
                if (fields >> number && std::getline(fields >> std::ws, term) && !term.empty())
                    n.byLevel[number] = term;
            }
        }
    }
    auto it = n.byLevel.find(level);
    return it == n.byLevel.end() ? nullptr : &it->second;
}
}  // namespace

void Level_Manager::resetRunState() {
    index = 1;
    lastMusic = 0;
    madeLevel.clear();
    showOurApps = false;
    degreeScreenResolution = 0.0f;
    revisions() = Revisions{};
    levelNames() = LevelNames{};
}

std::string Level_Manager::getLevelName(int i) {
    lb::Engine& e = lb::engine();
    std::string term;
    if (const std::string* listed = e.resources() ? listedName(*e.resources(), i) : nullptr) {
        term = *listed;
    } else {
        const std::string path = "levels\\" + std::to_string(i) + "\\coordinates";
        std::optional<std::string> text =
            e.resources() ? e.resources()->loadText(path) : std::nullopt;
        if (!text) {
            lb::log("level " + std::to_string(i) + " has no level file; its name stays empty");
            return {};
        }
        term = text->substr(0, text->find('\n'));
        std::erase(term, '\r');
    }
    return e.localization() ? e.localization()->text(term) : term;
}

std::string Level_Manager::scoreKey() {
    return madeLevel.empty() ? scoreKey(index) : made::scoreKey(madeLevel);
}

std::string Level_Manager::currentLevelName() {
    if (madeLevel.empty()) return getLevelName(index);
    const auto level = made::Store::load(madeLevel);
    return level ? level->title : std::string();
}

void Level_Manager::loadNextLevel(lb::Ref<lb::GameObject> background_game_completed) {
    if (index + 1 > getCountLevels()) {
        lb::log("game completed!");
        if (background_game_completed) background_game_completed->setActive(true);
        return;
    }
    setIndex(index + 1);
    lb::loadScene("level");
}

int Level_Manager::getStars(int storedTime) {
    const float r = static_cast<float>(storedTime) / getTimer();
    if (r <= 0.37f) return 3;
    if (r <= 0.55f) return 2;
    if (r <= 0.78f) return 1;
    return 0;
}

std::string Level_Manager::convertTime(int time) {
    // Callers pass -1 for "never"; any other negative count would be a bug upstream, and
    // showing the placeholder beats printing "-1:-5".
    if (time < 0) return "--:--";
    const int m = time / 60;
    const int s = time % 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", m, s);
    return buffer;
}

lb::Resources::Availability Level_Manager::requestLevel(int n, bool retry) {
    const lb::Resources* resources = lb::engine().resources();
    if (!resources) return lb::Resources::Availability::Ready;
    return resources->request("levels/" + std::to_string(n), retry);
}

lb::Resources::Availability Level_Manager::requestLevelAhead(int n) {
    const lb::Resources* resources = lb::engine().resources();
    if (!resources) return lb::Resources::Availability::Ready;
    return resources->request("levels/" + std::to_string(n), false, lb::Resources::Want::ahead(0));
}

lb::Resources::Availability Level_Manager::requestPreview(int n, int rank) {
    const lb::Resources* resources = lb::engine().resources();
    if (!resources) return lb::Resources::Availability::Ready;
    return resources->request("levels/" + std::to_string(n) + "/preview", false,
                              lb::Resources::Want::ahead(rank));
}

void Level_Manager::unlockNextLevel() {
    if (lb::Preferences* prefs = lb::engine().preferences())
        progress::markReached(*prefs, index + 1);
    // The player is likely to go on: the next level's files come while the stars come in.
    if (hasNextLevel()) requestLevelAhead(index + 1);
    if (index + 1 > getCountLevels()) lb::log("game completed!");
}

int Level_Manager::getLevelRevision(int n) {
    const lb::Resources* resources = lb::engine().resources();
    if (!resources) return 1;
    Revisions& r = revisions();
    if (!r.loaded || r.root != resources->root().string()) {
        r = Revisions{resources->root().string(), true, {}};
        // A pack made before levels could be replaced has no such file: every level is at 1.
        std::error_code ec;
        if (std::filesystem::is_regular_file(resources->root() / "text" / "revisions.txt", ec)) {
            std::istringstream in(resources->loadText("text\\revisions").value_or(""));
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line[0] == '#') continue;
                std::istringstream fields(line);
                int level = 0, revision = 0;
                if (fields >> level >> revision && revision > 1) r.byLevel[level] = revision;
            }
        }
    }
    auto it = r.byLevel.find(n);
    return it == r.byLevel.end() ? 1 : it->second;
}

std::string Level_Manager::scoreKey(int n) {
    return keys::levelScore(n, getLevelRevision(n));
}

void Level_Manager::awake() {
    const lb::Engine& e = lb::engine();
    const float ratio = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    degreeScreenResolution = 1.778f / ratio;
}
