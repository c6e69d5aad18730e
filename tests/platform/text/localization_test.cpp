// Term tables, the English-then-key fallback, language switching and its listeners.
#include "platform/text/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/device_language.h"
#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace lb {
namespace {

// A Localization object is filled from CSV text or a folder, switched between languages and asked
// for terms, with the log as witness for gaps and bad tables. This helper counts log lines that
// contain a text, however often it occurs within a line. Tests that rely on the count clear the
// log first, and they search for a term together with its quotation marks so that other words do
// not match.
int linesContaining(std::string_view needle) {
    int count = 0;
    for (const std::string& line : Log::lines()) {
        if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
}

// Every test starts in English with one table loaded. It has a full row, a row with English alone,
// a row with no text at all, and one that ends after its second field; the missing cells count as
// empty.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Columns deliberately out of the usual order: the header decides.
        ASSERT_TRUE(
            loc.loadTableText("key,fr,en,de\n"
                              "play,Jouer,Play,Spielen\n"
                              "only_en,,English only,\n"
                              "only_key,,,\n"
                              "short,Court\n",
                              "ui.csv"));
    }

    Localization loc;
};

TEST_F(LocalizationTest, CurrentLanguageThenEnglishThenKey) {
    EXPECT_EQ(loc.currentCode(), "en");
    EXPECT_EQ(loc.text("play"), "Play");
    ASSERT_TRUE(loc.setLanguage("fr"));
    EXPECT_EQ(loc.text("play"), "Jouer");
    EXPECT_EQ(loc.text("short"), "Court");
    EXPECT_EQ(loc.text("only_en"), "English only");
    // A row without texts still defines the term, so hasTerm is true although the key is all that
    // text() can return. An unknown key looks the same to text() and differs just in hasTerm.
    EXPECT_EQ(loc.text("only_key"), "only_key");
    EXPECT_EQ(loc.text("never_defined"), "never_defined");
    EXPECT_TRUE(loc.hasTerm("only_key"));
    EXPECT_FALSE(loc.hasTerm("never_defined"));
}

TEST_F(LocalizationTest, OneLogLinePerMissingTerm) {
    ASSERT_TRUE(loc.setLanguage("de"));
    // Repeated lookups stand for a screen that asks for its texts again and again and must not
    // flood the log.
    for (int i = 0; i < 5; ++i) {
        loc.text("only_en");
        loc.text("never_defined");
        loc.text("play");
    }
    EXPECT_EQ(linesContaining("\"only_en\""), 1);
    EXPECT_EQ(linesContaining("\"never_defined\""), 1);
    EXPECT_EQ(linesContaining("\"play\""), 0);
    // In another language the same gap is worth one more line.
    ASSERT_TRUE(loc.setLanguage("ja"));
    loc.text("only_en");
    loc.text("only_en");
    // One line from German and one from Japanese: the record of reported gaps is kept per
    // language. No table has a "ja" column, yet the switch succeeds.
    EXPECT_EQ(linesContaining("\"only_en\""), 2);
}

TEST_F(LocalizationTest, SwitchCallsEachListenerOnceAfterTheChange) {
    std::vector<std::string> seen;
    const int a = loc.addListener([&] { seen.push_back("a:" + loc.currentCode()); });
    loc.addListener([&] { seen.push_back("b:" + loc.text("play")); });

    ASSERT_TRUE(loc.setLanguage("de"));
    // Listeners run in the order they were added and already see the new language, both in
    // currentCode() and in text().
    EXPECT_EQ(seen, (std::vector<std::string>{"a:de", "b:Spielen"}));

    seen.clear();
    EXPECT_TRUE(loc.setLanguage("de"));  // no change, nobody called
    EXPECT_TRUE(seen.empty());

    loc.removeListener(a);
    ASSERT_TRUE(loc.setLanguage("fr"));
    EXPECT_EQ(seen, (std::vector<std::string>{"b:Jouer"}));
}

TEST_F(LocalizationTest, ListenerMayRemoveAnotherDuringTheCall) {
    int secondCalls = 0;
    int second = 0;
    // Captures second by reference, as the id is not known until the next statement; it is read
    // when the switch happens.
    loc.addListener([&] { loc.removeListener(second); });
    second = loc.addListener([&] { ++secondCalls; });
    ASSERT_TRUE(loc.setLanguage("ru"));
    // The first listener runs first and removes the second before its turn, so the removal must
    // take effect within the same round of calls.
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(LocalizationTest, UnknownCodeIsRefused) {
    int calls = 0;
    loc.addListener([&] { ++calls; });
    // Codes must match exactly, including lower case. A refusal leaves the language as it was and
    // calls nobody.
    for (const char* code : {"zh-CHS", "EN", "", "xx", "english"}) {
        EXPECT_FALSE(loc.setLanguage(code)) << code;
    }
    EXPECT_EQ(loc.currentCode(), "en");
    EXPECT_EQ(calls, 0);
}

TEST_F(LocalizationTest, LaterTablesReplaceNonEmptyTexts) {
    ASSERT_TRUE(loc.loadTableText("key,en,fr\nplay,Start,\n", "late.csv"));
    EXPECT_EQ(loc.text("play"), "Start");
    ASSERT_TRUE(loc.setLanguage("fr"));
    EXPECT_EQ(loc.text("play"), "Jouer");  // the empty cell kept the earlier text
}

struct BadTable {
    const char* name;
    const char* csv;
    const char* where;  // file and line the log must name
};

class MalformedTable : public ::testing::TestWithParam<BadTable> {};

// The log is cleared first, so the count of one covers this table alone. Most cases have a good
// "ok" row, and hasTerm("ok") must still be false: one bad line rejects the whole table, even the
// rows before it.
TEST_P(MalformedTable, IsLoggedAndSkipped) {
    Log::setEcho(false);
    Log::clear();
    Localization loc;
    EXPECT_FALSE(loc.loadTableText(GetParam().csv, "bad.csv"));
    EXPECT_FALSE(loc.hasTerm("ok"));
    EXPECT_EQ(linesContaining(GetParam().where), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTable,
    ::testing::Values(BadTable{"UnterminatedQuote", "key,en\nok,fine\nbad,\"open\n", "bad.csv:3"},
                      BadTable{"TooManyFields", "key,en\nok,fine\nbad,a,b\n", "bad.csv:3"},
                      BadTable{"NoKeyColumn", "term,en\nok,fine\n", "bad.csv:1"},
                      BadTable{"LanguageTwice", "key,en,en\nok,a,b\n", "bad.csv:1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Localization, LoadFolderReadsCsvFilesInNameOrder) {
    Log::setEcho(false);
    const test::TempFolder folder;
    const auto& dir = folder.path();
    // Written before a.csv so that creation order and name order differ. By name a.csv comes first
    // and b.csv replaces its text, hence "Second".
    std::ofstream(dir / "b.csv") << "key,en\nplay,Second\nb_only,B\n";
    std::ofstream(dir / "a.csv") << "\xEF\xBB\xBFkey,en\r\nplay,First\r\n";
    // Comes after b.csv by name, so it shows that a broken table neither stops the load nor
    // overwrites earlier texts.
    std::ofstream(dir / "c.csv") << "key,en\nplay,\"broken\n";
    // Would be the last to set "play" if files were not chosen by their extension.
    std::ofstream(dir / "notes.txt") << "key,en\nplay,Not a table\n";

    Localization loc;
    loc.loadFolder(dir);
    EXPECT_EQ(loc.text("play"), "Second");
    EXPECT_EQ(loc.text("b_only"), "B");
}

TEST(Localization, LanguagesInColumnOrderWithDeviceNames) {
    const auto& list = Localization::languages();
    ASSERT_EQ(list.size(), Localization::kLanguageCount);
    // Both arrays are read at every index of the list, so a language added there needs an entry at
    // the same position in each.
    const char* codes[] = {"de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};
    const char* native[] = {"Deutsch", "English", "Español",   "Français", "Italiano",
                            "日本語",  "한국어",  "Português", "Русский",  "中文"};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].code, codes[i]);
        EXPECT_EQ(list[i].nativeName, native[i]);
        // The device name is what the locale of that language reports.
        EXPECT_EQ(list[i].deviceName, languageNameFromLocale(list[i].code)) << list[i].code;
    }
    // Pins the one name with two candidates: a plain "zh" means simplified Chinese.
    EXPECT_EQ(list[9].deviceName, "ChineseSimplified");
}

}  // namespace
}  // namespace lb
