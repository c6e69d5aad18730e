// The hand-written UI strings: every term in all ten languages, keys as the scenes expect.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// A small RFC 4180 reader of our own (quoted fields, doubled quotes, CRLF or LF), strict:
// anything malformed fails the test with the line it was found on.
std::vector<Row> readCsv(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    // afterQuote holds from a closing quote to the next comma or line end, so more text or another
    // quote there is reported. any records that the line has held something, which tells an empty
    // line from one holding just "".
    bool quoted = false, afterQuote = false, any = false;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one. In "b,""c""" the first
            // two of the last three quotes give one quote character and the third ends the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
                afterQuote = true;
            } else {
                // A line feed inside quotes belongs to the field and ends no row, but it is still
                // counted so that later messages name the right line of the file.
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            // Failures here are EXPECT because gtest allows ASSERT only in functions returning
            // void; reading goes on after one.
            EXPECT_TRUE(field.empty() && !afterQuote) << "stray quote on line " << line;
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            afterQuote = false;
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
                    << "lone CR on line " << line;
                // Steps over the line feed of a CRLF pair, which would otherwise be taken for an
                // empty line of its own.
                ++i;
            }
            EXPECT_TRUE(any) << "empty line " << line;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            afterQuote = false;
            any = false;
            ++line;
        } else {
            EXPECT_FALSE(afterQuote) << "text after a closing quote on line " << line;
            field += c;
            any = true;
        }
    }
    EXPECT_FALSE(quoted) << "unclosed quote";
    // The last line may end without a line break, and its row is then still pending. After a final
    // line break any is false and no extra row appears.
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

std::string slurp(const std::string& path) {
    // Binary mode keeps CR and LF as they are on disk, so readCsv sees the real line ends. A file
    // that can't be opened gives an empty string, which SetUp turns into a failure.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The column order matters beyond the header test: index 0 is the key and index 2 is English,
// which the caption test reads by number.
const Row kHeader{"key", "de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};

TEST(UiStrings, ReaderHandlesQuotesAndLineBreaks) {
    const std::vector<Row> rows = readCsv("a,\"b,\"\"c\"\"\",\"x\r\ny\"\r\nd,,e");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{"a", "b,\"c\"", "x\r\ny"}));
    EXPECT_EQ(rows[1], (Row{"d", "", "e"}));
}

class UiStringsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = slurp(std::string(LB_SOURCE_DIR) + "/data/ui_strings.csv");
        ASSERT_FALSE(text.empty());
        rows = readCsv(text);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use rows[0]
        // without checking.
        ASSERT_FALSE(rows.empty());
    }
    std::vector<Row> rows;
};

TEST_F(UiStringsFile, HeaderListsTheTenLanguages) {
    EXPECT_EQ(rows[0], kHeader);
}

TEST_F(UiStringsFile, EveryTermHasEveryLanguage) {
    std::set<std::string> keys;
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        ASSERT_EQ(row.size(), kHeader.size()) << "line " << r + 1;
        EXPECT_TRUE(keys.insert(row[0]).second) << row[0] << " appears twice";
        // A cell of only spaces or tabs counts as missing, just like an empty one.
        for (size_t k = 1; k < row.size(); ++k)
            EXPECT_NE(row[k].find_first_not_of(" \t"), std::string::npos)
                << row[0] << " lacks " << kHeader[k];
    }
}

TEST_F(UiStringsFile, KeysAreLowerSnakeCaseBesidesTheSceneTerms) {
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::string& key = rows[r][0];
        if (key == "inviteBetaTest") continue;  // named by the start menu as it stands
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(key.rfind("ui_", 0), 0u) << key;
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos)
            << key;
    }
}

TEST_F(UiStringsFile, HoldsTheCaptionsTheScenesUse) {
    std::set<std::string> keys;
    std::string time, best;
    for (size_t r = 1; r < rows.size(); ++r) {
        keys.insert(rows[r][0]);
        if (rows[r][0] == "ui_time") time = rows[r][2];
        if (rows[r][0] == "ui_best") best = rows[r][2];
    }
    for (const char* k : {"ui_play",
                          "ui_levels",
                          "ui_settings",
                          "ui_music",
                          "ui_sound",
                          "ui_language",
                          "ui_reset_progress",
                          "ui_reset_confirm",
                          "ui_yes",
                          "ui_no",
                          "ui_ok",
                          "ui_close",
                          "ui_about",
                          "ui_about_text",
                          "ui_rate_prompt",
                          "ui_other_apps_prompt",
                          "ui_beta_test",
                          "ui_social",
                          "ui_privacy",
                          "ui_pause",
                          "ui_paused",
                          "ui_resume",
                          "ui_hint",
                          "ui_back",
                          "ui_restart",
                          "ui_leave_level",
                          "ui_time",
                          "ui_best",
                          "ui_level_complete",
                          "ui_time_up",
                          "ui_game_completed",
                          "ui_menu",
                          "ui_next_level",
                          "ui_loading",
                          "inviteBetaTest"})
        EXPECT_TRUE(keys.count(k)) << k;
    // Both strings stay empty when their key is absent, so a missing row fails here too.
    EXPECT_EQ(time, "Time");
    EXPECT_EQ(best, "Best");
}

}  // namespace
