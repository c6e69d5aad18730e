// Merging one tab's changes onto the store another tab wrote.
#include "session/tab_changes.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "platform/core/log.h"
#include "session/progress.h"

namespace progress {

namespace {

using Entry = lb::Preferences::Entry;

bool endsWith(const std::string& key, const std::string& suffix) {
    return key.size() > suffix.size() &&
           key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A level's best time or its mark as reached: "level_<n>_..." of the pack, "custom_<id>_..." of
// a made level.
bool isProgressKey(const std::string& key, const std::string& suffix) {
    return endsWith(key, suffix) && (key.rfind("level_", 0) == 0 || key.rfind("custom_", 0) == 0);
}

void write(lb::Preferences& store, const Entry& e) {
    if (e.type == lb::Preferences::Type::Int) {
        const int32_t v = std::get<int32_t>(e.value);
        // The same rule as a win: the better of both stays, and a level reached stays reached.
        if (isProgressKey(e.key, "_score") && v > 0) {
            recordWin(store, e.key, v - 1);
            return;
        }
        if (isProgressKey(e.key, "_lock") && v == 0) {
            store.keepLowerInt(e.key, 0);
            return;
        }
        store.setInt(e.key, v);
    } else if (e.type == lb::Preferences::Type::Float) {
        store.setFloat(e.key, std::get<float>(e.value));
    } else {
        store.setString(e.key, std::get<std::string>(e.value));
    }
}

std::vector<Entry> entriesOf(const std::string& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return {};
    lb::Preferences copy;
    copy.open(file);
    return copy.entries();
}

}  // namespace

void reapplyChanges(lb::Preferences& store, const std::vector<Entry>& base,
                    const std::vector<Entry>& mine) {
    std::map<std::string, const Entry*> was;
    for (const Entry& e : base) was.emplace(e.key, &e);
    std::set<std::string> now;
    for (const Entry& e : mine) now.insert(e.key);
    bool reset = false;
    for (const Entry& e : base) reset = reset || now.count(e.key) == 0;
    if (reset) store.deleteAll();
    for (const Entry& e : mine) {
        const auto it = was.find(e.key);
        if (!reset && it != was.end() && it->second->type == e.type && it->second->value == e.value)
            continue;
        write(store, e);
    }
}

void takeInOtherCopy(lb::Preferences& store, const std::string& base, const std::string& theirs) {
    store.flush();
    const std::vector<Entry> mine = store.entries();
    std::vector<Entry> before = entriesOf(base);
    const std::filesystem::path path = store.path();
    // Let go of the file first: a connection kept over a file swapped under it would read the
    // new file through the old one's journal.
    store.close();
    std::error_code ec;
    std::filesystem::rename(theirs, path, ec);
    if (ec) lb::log("preferences: cannot take in the other tab's store: " + ec.message());
    store.open(path);
    if (ec) return;
    // The other copy was unreadable (and went aside): nothing of this tab's is to be dropped.
    if (store.entries().empty()) before.clear();
    reapplyChanges(store, before, mine);
    store.flush();
    lb::log("preferences: another tab wrote the store; took its " +
            std::to_string(store.entries().size()) + " keys in with this tab's changes");
}

bool hasWin(const lb::Preferences& store) {
    for (const Entry& e : store.entries())
        if (isProgressKey(e.key, "_score")) return true;
    return false;
}

}  // namespace progress
