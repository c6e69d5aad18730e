// Two tabs over one store: one tab's changes laid on the copy another tab wrote meanwhile.
#include "session/tab_changes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "support/temp_folder.h"

namespace {

using Values = std::map<std::string, std::variant<int, std::string>>;

// Each case is played through with real store files: a base both tabs started from, the other
// tab's copy, and this tab's open store. This helper writes a map of values into a store and
// flushes it, and read() turns a store back into a map for comparison. The test merges the other
// copy into the open store with takeInOtherCopy, then checks the result in memory and again from
// the reopened file. A smaller test covers how a win is recognised.
void fill(lb::Preferences& store, const Values& values) {
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            store.setInt(key, *i);
        else
            store.setString(key, std::get<std::string>(value));
    }
    store.flush();
}

// The store is local, so it is closed on return and the file is complete before the merge opens it
// by path.
void makeStore(const std::filesystem::path& file, const Values& values) {
    lb::Preferences store;
    ASSERT_TRUE(store.open(file));
    fill(store, values);
}

// Takes in every entry, so comparing the maps finds a key too many as well as one missing. Entries
// that are not integers are compared as text.
Values read(const lb::Preferences& store) {
    Values out;
    for (const auto& e : store.entries()) {
        if (e.type == lb::Preferences::Type::Int)
            out[e.key] = std::get<int32_t>(e.value);
        else
            out[e.key] = e.valueText();
    }
    return out;
}

// What differs between base and mine is this tab's own change, and expected is that change laid on
// theirs. With enable_music 1 in base and theirs but 0 in mine, the 0 wins; were mine still 1, the
// value in theirs would stand.
struct Case {
    const char* name;
    bool hasBase;  // false: this tab never read the store (its first read failed)
    Values base;   // the store as this tab last read or wrote it
    Values theirs;  // what the other tab wrote meanwhile ("garbage": not a store at all)
    Values mine;   // this tab's store now (written on top of base)
    Values expected;
};

// Scores do not follow the rule for settings: the lower time wins whoever wrote it, so 60 there
// and 40 here give 40, and 30 there and 40 here give 30. A key missing here counts as removed only
// if base had it, which is why level_7_lock survives. The reset case goes further and also drops
// level_5_score, which only the other tab had. Without a base, everything in mine counts as
// changed: last_loaded_level becomes 4, yet the score 43 still beats 80.
const Case kCases[] = {
    {"each tab's win stays", true, {{"level_1_lock", 0}},
     {{"level_1_lock", 0}, {"level_1_score", 43}, {"level_2_lock", 0}},
     {{"level_1_lock", 0}, {"level_2_score", 51}, {"level_3_lock", 0}},
     {{"level_1_lock", 0}, {"level_1_score", 43}, {"level_2_lock", 0}, {"level_2_score", 51},
      {"level_3_lock", 0}}},
    {"the same level won in both: this tab's better time", true, {},
     {{"level_1_score", 60}}, {{"level_1_score", 40}}, {{"level_1_score", 40}}},
    {"the same level won in both: the other's better time", true, {{"level_1_score", 90}},
     {{"level_1_score", 30}}, {{"level_1_score", 40}}, {{"level_1_score", 30}}},
    {"a setting changed here, a win there", true, {{"enable_music", 1}},
     {{"enable_music", 1}, {"level_1_score", 43}}, {{"enable_music", 0}},
     {{"enable_music", 0}, {"level_1_score", 43}}},
    {"a setting changed there, untouched here", true, {{"enable_music", 1}, {"last_loaded_level", 2}},
     {{"enable_music", 0}, {"last_loaded_level", 2}},
     {{"enable_music", 1}, {"last_loaded_level", 5}},
     {{"enable_music", 0}, {"last_loaded_level", 5}}},
    {"a level reached there is not undone by a tab that never reached it", true,
     {{"level_1_lock", 0}}, {{"level_1_lock", 0}, {"level_7_lock", 0}},
     {{"level_1_lock", 0}, {"ui_language", std::string("de")}},
     {{"level_1_lock", 0}, {"level_7_lock", 0}, {"ui_language", std::string("de")}}},
    {"a made level's best time and mark go by the same rule", true, {},
     {{"custom_ab12_score", 20}, {"custom_ab12_lock", 0}},
     {{"custom_ab12_score", 35}, {"custom_cd34_lock", 0}},
     {{"custom_ab12_score", 20}, {"custom_ab12_lock", 0}, {"custom_cd34_lock", 0}}},
    {"a reset here is done again there", true,
     {{"level_1_score", 43}, {"enable_music", 0}, {"level_2_lock", 0}},
     {{"level_1_score", 43}, {"enable_music", 0}, {"level_2_lock", 0}, {"level_5_score", 10}},
     {{"enable_music", 0}, {"level_1_lock", 0}},
     {{"enable_music", 0}, {"level_1_lock", 0}}},
    {"a first read that failed: this visit's changes go onto what was stored", false, {},
     {{"level_1_score", 43}, {"enable_sounds", 0}, {"last_loaded_level", 9}},
     {{"level_1_lock", 0}, {"last_loaded_level", 4}, {"level_1_score", 80}},
     {{"level_1_lock", 0}, {"level_1_score", 43}, {"enable_sounds", 0}, {"last_loaded_level", 4}}},
    {"another copy that is not a store keeps everything of this tab's", true,
     {{"level_1_score", 43}}, {{"garbage", 1}}, {{"level_1_score", 43}, {"enable_music", 0}},
     {{"level_1_score", 43}, {"enable_music", 0}}},
};

TEST(TabChanges, OneTabsChangesGoOntoTheOthersCopy) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        lb::test::TempFolder dir;
        const auto file = dir / "prefs.sqlite";
        const auto base = dir / "base";
        const auto theirs = dir / "theirs";
        if (c.hasBase) makeStore(base, c.base);
        // The "garbage" key is only a marker; the file gets 3000 bytes that no store could have
        // written.
        if (c.theirs.count("garbage"))
            std::ofstream(theirs, std::ios::binary) << std::string(3000, 'x');
        else
            makeStore(theirs, c.theirs);
        {
            lb::Preferences store;
            ASSERT_TRUE(store.open(file));
            if (c.hasBase) fill(store, c.base);
            // Without this, keys that are in base but not in mine would stay in the store, and the
            // reset case would have nothing removed.
            store.deleteAll();
            fill(store, c.mine);
            progress::takeInOtherCopy(store, c.hasBase ? base.string() : std::string(),
                                      theirs.string());
            EXPECT_EQ(read(store), c.expected) << "in memory";
        }
        // The first store is closed by now, so this reads what really reached the file.
        lb::Preferences again;
        ASSERT_TRUE(again.open(file));
        EXPECT_EQ(read(again), c.expected) << "in the file";
    }
}

// An unlocked level and the last loaded one are not wins; only a stored score is. The store is
// never opened on a file, so this works in memory.
TEST(TabChanges, AWinIsToldApartFromOtherKeys) {
    lb::Preferences store;
    store.setInt("level_1_lock", 0);
    store.setInt("last_loaded_level", 3);
    EXPECT_FALSE(progress::hasWin(store));
    store.setInt("level_12_score", 40);
    EXPECT_TRUE(progress::hasWin(store));
}

}  // namespace
