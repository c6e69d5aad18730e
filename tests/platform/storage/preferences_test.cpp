// The preferences store: values across runs, unreadable files, failing writes and kills.
#include "platform/storage/preferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace lb {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

int linesContaining(std::string_view needle) {
    int count = 0;
    for (const std::string& line : Log::lines()) {
        if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
}

// True for "prefs.sqlite.corrupt-20261223T014500Z", optionally followed by "-<n>".
bool isAsideName(const std::string& name) {
    const std::string prefix = "prefs.sqlite.corrupt-";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string stamp = name.substr(prefix.size());
    if (stamp.size() < 16) return false;
    for (size_t i = 0; i < 16; ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if ((i == 8 && stamp[i] != 'T') || (i == 15 && stamp[i] != 'Z') ||
            (i != 8 && i != 15 && !digit)) {
            return false;
        }
    }
    const std::string rest = stamp.substr(16);
    if (rest.empty()) return true;
    return rest.size() >= 2 && rest[0] == '-' &&
           rest.find_first_not_of("0123456789", 1) == std::string::npos;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        m_dir = m_folder.path();
        m_file = m_dir / "prefs.sqlite";
    }

    // Files in the folder whose name marks them as moved aside.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (isAsideName(entry.path().filename().string())) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TempFolder m_folder;
    fs::path m_dir;
    fs::path m_file;
};

TEST_F(PreferencesTest, ValuesSurviveCloseAndReopen) {
    const std::string text = "Größe 大きさ \"quoted\" \0 after nul"s;
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("enable_music", 0);
        prefs.setInt("min", INT_MIN);
        prefs.setInt("max", INT_MAX);
        prefs.setFloat("canvasScale", -1.0f);
        prefs.setFloat("small", 0.1f);
        prefs.setFloat("huge", 3.0e38f);
        prefs.setString("language", "zh-CHS");
        prefs.setString("text", text);
        prefs.setString("empty", "");
        prefs.flush();
    }
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_EQ(prefs.getInt("enable_music", 1), 0);
    EXPECT_EQ(prefs.getInt("min", 0), INT_MIN);
    EXPECT_EQ(prefs.getInt("max", 0), INT_MAX);
    EXPECT_EQ(prefs.getFloat("canvasScale", 0.0f), -1.0f);
    EXPECT_EQ(prefs.getFloat("small", 0.0f), 0.1f);
    EXPECT_EQ(prefs.getFloat("huge", 0.0f), 3.0e38f);
    EXPECT_EQ(prefs.getString("language", ""), "zh-CHS");
    EXPECT_EQ(prefs.getString("text", ""), text);
    EXPECT_EQ(prefs.getString("empty", "default"), "");
    EXPECT_TRUE(prefs.hasKey("empty"));
    EXPECT_FALSE(prefs.hasKey("level_1_lock"));
    EXPECT_EQ(prefs.getInt("level_1_lock", 1), 1);
    EXPECT_TRUE(asideFiles().empty());

    const auto entries = prefs.entries();
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"canvasScale", "empty", "enable_music", "huge",
                                              "language", "max", "min", "small", "text"}));
    EXPECT_EQ(entries[0].type, Preferences::Type::Float);
    EXPECT_EQ(entries[0].valueText(), "-1");
    EXPECT_EQ(entries[2].type, Preferences::Type::Int);
    EXPECT_EQ(entries[2].valueText(), "0");
    EXPECT_EQ(entries[4].type, Preferences::Type::String);
    EXPECT_EQ(entries[4].valueText(), "zh-CHS");
    EXPECT_EQ(entries[7].valueText(), "0.100000001");

    // One key alone reads the same as in the whole list, and a missing one is nothing.
    for (const auto& e : entries) {
        const auto found = prefs.find(e.key);
        ASSERT_TRUE(found) << e.key;
        EXPECT_EQ(found->type, e.type) << e.key;
        EXPECT_EQ(found->valueText(), e.valueText()) << e.key;
    }
    EXPECT_FALSE(prefs.find("level_1_lock"));
}

// The scratch store beside the real one: its steps end, leave no file behind, and touch
// neither the store next to it nor a folder that is not there.
TEST_F(PreferencesTest, WarmingOnAScratchStoreLeavesNothingBehind) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("enable_music", 0);
    }
    const std::string before = readBytes(m_file);
    struct Case {
        const char* name;
        fs::path scratch;
        bool runs;
    };
    const Case cases[] = {
        {"beside the store", m_dir / "warm.sqlite", true},
        {"in a missing folder", m_dir / "missing" / "warm.sqlite", false},
    };
    for (const Case& c : cases) {
        StoreWarmth warmth(c.scratch);
        int steps = 0;
        while (warmth.step()) ASSERT_LT(++steps, 100) << c.name;
        EXPECT_EQ(steps > 0, c.runs) << c.name;
        EXPECT_FALSE(warmth.step()) << c.name << ": stays done";
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_EQ(entry.path().filename().string().rfind("warm", 0), std::string::npos)
                << c.name << ": left " << entry.path();
    }
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_EQ(readBytes(m_file), before);
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_EQ(prefs.getInt("enable_music", 1), 0);
    EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0];
}

// Let go half way (the start given up), it still removes its files.
TEST_F(PreferencesTest, AWarmingLetGoHalfWayRemovesItsScratchStore) {
    {
        StoreWarmth warmth(m_dir / "warm.sqlite");
        ASSERT_TRUE(warmth.step());
        ASSERT_TRUE(warmth.step());
        EXPECT_TRUE(fs::exists(m_dir / "warm.sqlite"));
    }
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(PreferencesTest, WrongTypeReadsAsTheDefault) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("an_int", 5);
        prefs.setFloat("a_float", 2.5f);
        prefs.setString("a_string", "7");
        prefs.setInt("changes", 1);
        prefs.setString("changes", "now a string");
        prefs.flush();
    }
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_EQ(prefs.getFloat("an_int", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getString("an_int", "d"), "d");
    EXPECT_EQ(prefs.getInt("a_float", 9), 9);
    EXPECT_EQ(prefs.getInt("a_string", 9), 9);
    EXPECT_EQ(prefs.getFloat("a_string", 9.0f), 9.0f);
    EXPECT_EQ(prefs.getInt("changes", 9), 9);
    EXPECT_EQ(prefs.getString("changes", ""), "now a string");
}

TEST_F(PreferencesTest, DeleteAllEmptiesMemoryAndFile) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("level_5_lock", 0);
        prefs.setInt("enable_music", 0);
        prefs.flush();
        const int music = prefs.getInt("enable_music", 1);
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("level_5_lock"));
        EXPECT_TRUE(prefs.entries().empty());
        // The progress reset puts the kept settings back in the same frame.
        prefs.setInt("enable_music", music);
        prefs.setInt("level_1_lock", 0);
        prefs.flush();
    }
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        EXPECT_EQ(prefs.entries().size(), 2u);
        EXPECT_EQ(prefs.getInt("enable_music", 1), 0);
        EXPECT_FALSE(prefs.hasKey("level_5_lock"));
        prefs.deleteAll();  // not flushed: leaving flushes it
    }
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_TRUE(prefs.entries().empty());
}

TEST_F(PreferencesTest, UnchangedValuesCostNoWrite) {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    prefs.setFloat("canvasScale", 0.5f);
    prefs.setString("language", "de");
    prefs.flush();
    const fs::path wal = m_file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    const auto size = fs::file_size(wal);
    // The commit count is what tells the browser build a frame wrote and needs copying out.
    EXPECT_EQ(prefs.commits(), 1u);
    for (int frame = 0; frame < 5; ++frame) {
        prefs.setFloat("canvasScale", 0.5f);
        prefs.setString("language", "de");
        prefs.flush();
    }
    EXPECT_EQ(fs::file_size(wal), size);
    EXPECT_EQ(prefs.commits(), 1u);
    prefs.setFloat("canvasScale", 0.75f);
    prefs.flush();
    EXPECT_GT(fs::file_size(wal), size);
    EXPECT_EQ(prefs.commits(), 2u);
}

TEST_F(PreferencesTest, EmptyFileIsANewStore) {
    writeBytes(m_file, "");
    Preferences prefs;
    EXPECT_TRUE(prefs.open(m_file));
    EXPECT_TRUE(asideFiles().empty());
    prefs.setInt("a", 1);
    prefs.flush();
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("a", 0), 1);
}

// A real store of ours with enough keys to span several pages, closed cleanly.
void writeBigStore(const fs::path& file) {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    for (int n = 1; n <= 400; ++n) {
        prefs.setInt("level_" + std::to_string(n) + "_score", n * 3);
        prefs.setString("note_" + std::to_string(n), std::string(40, 'a' + n % 26));
    }
    prefs.flush();
}

void writeForeignDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct Corruption {
    const char* name;
    void (*make)(const fs::path& file);
};

class UnreadableStore : public PreferencesTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(UnreadableStore, IsMovedAsideAndPlayStartsEmpty) {
    GetParam().make(m_file);
    const std::string original = readBytes(m_file);
    ASSERT_FALSE(original.empty());
    Log::clear();

    Preferences prefs;
    EXPECT_TRUE(prefs.open(m_file));
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_TRUE(prefs.isPersistent());

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    EXPECT_EQ(linesContaining(m_file.string() + " is not a readable store"), 1);
    EXPECT_EQ(linesContaining(aside[0].string()), 1);

    // The new store at the old path works.
    prefs.setInt("level_1_lock", 0);
    prefs.flush();
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("level_1_lock", 1), 0);
    EXPECT_EQ(asideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStore,
    ::testing::Values(
        Corruption{"GarbageBytes",
                   [](const fs::path& f) {
                       std::string bytes;
                       std::mt19937 rng(7);
                       for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(rng());
                       writeBytes(f, bytes);
                   }},
        Corruption{"TextFile",
                   [](const fs::path& f) { writeBytes(f, "enable_music=1\nlanguage=de\n"); }},
        Corruption{"SqliteHeaderThenGarbage",
                   [](const fs::path& f) {
                       writeBytes(f, "SQLite format 3\0"s + std::string(4080, '\x5a'));
                   }},
        Corruption{"AnotherProgramsDatabase",
                   [](const fs::path& f) {
                       writeForeignDatabase(f,
                                            "CREATE TABLE notes(id INTEGER, body TEXT);"
                                            "INSERT INTO notes VALUES(1, 'hello');");
                   }},
        Corruption{"OurStampWrongTable",
                   [](const fs::path& f) {
                       writeForeignDatabase(f,
                                            "CREATE TABLE other(x);"
                                            "PRAGMA application_id = 1280004166;"
                                            "PRAGMA user_version = 1;");
                   }},
        Corruption{"Truncated",
                   [](const fs::path& f) {
                       writeBigStore(f);
                       fs::resize_file(f, fs::file_size(f) / 2);
                   }},
        Corruption{"PageScribbled",
                   [](const fs::path& f) {
                       writeBigStore(f);
                       std::string bytes = readBytes(f);
                       for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) {
                           bytes[i] = '\xff';
                       }
                       writeBytes(f, bytes);
                   }},
        // A header naming schema format 5 (SQLite knows 1 to 4): reading the schema fails
        // with a plain error, not a corruption code, and the file must still be moved aside.
        Corruption{"UnknownSchemaFormat",
                   [](const fs::path& f) {
                       writeBigStore(f);
                       std::string bytes = readBytes(f);
                       bytes[47] = '\x05';
                       writeBytes(f, bytes);
                   }},
#ifdef LB_SOURCE_DIR
        // A record claiming more than SQLite ever allocates reads as "out of memory", though
        // memory is fine: found by fuzzing, the input is the store after the corpus's first byte.
        Corruption{"RecordClaimingMoreThanSqliteAllocates",
                   [](const fs::path& f) {
                       const std::string input = readBytes(
                           LB_SOURCE_DIR "/fuzz/corpus/preferences_file/record_too_large.bin");
                       ASSERT_GT(input.size(), 1u);
                       writeBytes(f, input.substr(1));
                   }},
#endif
        // Keys no longer in order: a key written again would go in a second time.
        Corruption{
            "KeysOutOfOrder",
            [](const fs::path& f) {
                writeForeignDatabase(
                    f,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                    "PRAGMA application_id = 1280004166; PRAGMA user_version = 1;"
                    "INSERT INTO prefs VALUES('level_1_score', 30.0), ('level_2_score', 40.0);");
                std::string bytes = readBytes(f);
                const size_t at = bytes.find("level_1_score");
                ASSERT_NE(at, std::string::npos);
                bytes[at + 6] = '9';
                writeBytes(f, bytes);
            }},
        // An empty database whose first page points its content into its own header: it reads
        // as new, with no tables, and then refuses to take any.
        Corruption{"EmptyLookingFirstPageScribbled",
                   [](const fs::path& f) {
                       writeForeignDatabase(f, "PRAGMA page_size = 512; VACUUM;");
                       std::string bytes = readBytes(f);
                       bytes[105] = '\x00';
                       bytes[106] = '\x20';
                       writeBytes(f, bytes);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Stores that read but could never take a write: their keys come along into a new store and
// the file goes aside. A header whose write version is newer than SQLite knows opens read-only;
// a table without its key constraint cannot take the store's update-or-insert.
TEST_F(PreferencesTest, AStoreThatCanOnlyBeReadIsReplacedKeepingItsKeys) {
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
    } cases[] = {
        {"newer write version",
         [](const fs::path& f) {
             {
                 Preferences prefs;
                 ASSERT_TRUE(prefs.open(f));
                 prefs.setInt("level_3_lock", 0);
                 prefs.setFloat("level_3_score", 41.5f);
                 prefs.setString("language", "ko");
             }
             std::string bytes = readBytes(f);
             bytes[18] = '\x03';
             writeBytes(f, bytes);
         }},
        {"table without its key",
         [](const fs::path& f) {
             writeForeignDatabase(f,
                                  "CREATE TABLE prefs(key TEXT, value);"
                                  "PRAGMA application_id = 1280004166; PRAGMA user_version = 1;"
                                  "INSERT INTO prefs VALUES('level_3_lock', 0),"
                                  " ('level_3_score', 41.5), ('language', 'ko');");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        c.make(m_file);
        const std::string bytes = readBytes(m_file);
        Log::clear();

        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        EXPECT_TRUE(prefs.isPersistent());
        EXPECT_EQ(prefs.getInt("level_3_lock", 1), 0);
        EXPECT_EQ(prefs.getFloat("level_3_score", 0.0f), 41.5f);
        EXPECT_EQ(prefs.getString("language", ""), "ko");
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), bytes);
        EXPECT_EQ(linesContaining("carrying its 3 keys"), 1);

        prefs.setInt("level_4_lock", 0);
        prefs.flush();
        Preferences again;
        ASSERT_TRUE(again.open(m_file));
        EXPECT_EQ(again.getFloat("level_3_score", 0.0f), 41.5f);
        EXPECT_EQ(again.getInt("level_4_lock", 1), 0);
        EXPECT_EQ(linesContaining("cannot write"), 0);
    }
}

TEST_F(PreferencesTest, RepeatedCorruptionKeepsEveryCopy) {
    writeBytes(m_file, "first bad file, long enough to hold a header..................");
    writeBytes(m_file.string() + "-wal", "a stale journal that must not be replayed");
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("a", 1);
    }
    writeBytes(m_file, "second bad file, just as long as the first one was...........");
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_FALSE(prefs.hasKey("a"));

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_EQ(contents.count("first bad file, long enough to hold a header.................."), 1u);
    EXPECT_EQ(contents.count("second bad file, just as long as the first one was..........."), 1u);
    // The journal went with the file it belonged to.
    int walsAside = 0;
    for (const auto& file : aside) {
        if (readBytes(file.string() + "-wal") == "a stale journal that must not be replayed") {
            ++walsAside;
        }
    }
    EXPECT_EQ(walsAside, 1);
}

struct Unwritable {
    const char* name;
    fs::path (*make)(const fs::path& dir);
};

class UnwritablePlace : public PreferencesTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritablePlace, PlayGoesOnInMemoryAndLogsOnce) {
    const fs::path file = GetParam().make(m_dir);
    Log::clear();
    Preferences prefs;
    EXPECT_FALSE(prefs.open(file));
    EXPECT_FALSE(prefs.isPersistent());
    for (int frame = 0; frame < 10; ++frame) {
        prefs.setInt("level_" + std::to_string(frame) + "_lock", 0);
        prefs.setFloat("canvasScale", static_cast<float>(frame));
        prefs.flush();
    }
    EXPECT_EQ(prefs.getInt("level_9_lock", 1), 0);
    EXPECT_EQ(prefs.getFloat("canvasScale", -1.0f), 9.0f);
    EXPECT_EQ(linesContaining("preferences:"), 1);
    EXPECT_EQ(linesContaining(file.string()), 1);
    EXPECT_TRUE(asideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritablePlace,
    ::testing::Values(Unwritable{"ParentIsAFile",
                                 [](const fs::path& dir) {
                                     writeBytes(dir / "not_a_folder", "x");
                                     return dir / "not_a_folder" / "prefs.sqlite";
                                 }},
                      Unwritable{"PathIsAFolder",
                                 [](const fs::path& dir) {
                                     fs::create_directories(dir / "prefs.sqlite");
                                     return dir / "prefs.sqlite";
                                 }},
                      Unwritable{"ProcFilesystem",
                                 [](const fs::path&) {
                                     return fs::path("/proc/self/lookabout-prefs.sqlite");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, AMissingFolderIsMadeSoNothingStaysInMemoryOnly) {
    const fs::path file = m_dir / "new" / "deeper" / "prefs.sqlite";
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(file));
        prefs.setInt("level_2_lock", 0);
        prefs.flush();
    }
    Preferences again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("level_2_lock", 1), 0);
}

TEST_F(PreferencesTest, WritesResumeWhenTheFolderAppears) {
    const fs::path folder = m_dir / "later";
    writeBytes(folder, "in the way");
    const fs::path file = folder / "prefs.sqlite";
    Preferences prefs;
    EXPECT_FALSE(prefs.open(file));
    prefs.setInt("level_1_lock", 0);
    prefs.flush();
    prefs.flush();

    fs::remove(folder);
    fs::create_directories(folder);
    prefs.setInt("enable_sounds", 0);
    prefs.flush();
    EXPECT_TRUE(prefs.isPersistent());
    EXPECT_EQ(linesContaining("works again"), 1);

    Preferences again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("level_1_lock", 1), 0);
    EXPECT_EQ(again.getInt("enable_sounds", 1), 0);
}

TEST_F(PreferencesTest, StoreDeletedWhilePlayingIsWrittenAgain) {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    prefs.setInt("a", 1);
    prefs.flush();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(m_file.string() + suffix);

    prefs.setInt("b", 2);
    prefs.flush();
    prefs.flush();  // the second try may be the one that writes
    prefs.setInt("c", 3);
    prefs.flush();

    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("a", 0), 1);
    EXPECT_EQ(again.getInt("b", 0), 2);
    EXPECT_EQ(again.getInt("c", 0), 3);
}

// A copy whose file went away (and came back written by another copy) writes back what it
// changed, and what only it knows, but leaves the other copy's values for keys it never changed.
TEST_F(PreferencesTest, ReconnectingKeepsTheOtherCopysValuesForKeysThisRunDidNotChange) {
    Preferences mine;
    ASSERT_TRUE(mine.open(m_file));
    mine.setInt("level_1_score", 30);
    mine.setInt("only_mine", 1);
    mine.flush();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(m_file.string() + suffix);
    {
        Preferences other;
        ASSERT_TRUE(other.open(m_file));
        other.setInt("level_1_score", 12);
    }
    mine.setInt("enable_sounds", 0);
    mine.flush();
    mine.flush();  // the second try may be the one that writes
    EXPECT_EQ(mine.getInt("level_1_score", 0), 12);
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("level_1_score", 0), 12);
    EXPECT_EQ(again.getInt("only_mine", 0), 1);
    EXPECT_EQ(again.getInt("enable_sounds", 1), 0);
}

// A full disk, made real with a file size limit in a child process (root ignores permissions,
// but not this). Exit codes name the step that went wrong.
TEST_F(PreferencesTest, FullDiskKeepsPlayGoingAndLogsOnce) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file));
        prefs.setInt("before", 1);
        prefs.flush();
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        Log::clear();
        Preferences prefs;
        if (!prefs.open(m_file)) ::_exit(10);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{0, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) ::_exit(11);
        const uint64_t committed = prefs.commits();
        for (int frame = 1; frame <= 5; ++frame) {
            prefs.setInt("during", frame);
            prefs.flush();
        }
        if (prefs.getInt("during", 0) != 5) ::_exit(12);
        // A write that failed is no commit: nothing new to copy out.
        if (prefs.commits() != committed) ::_exit(17);
        if (linesContaining("cannot write") != 1) ::_exit(13);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(14);
        prefs.setInt("after", 6);
        prefs.flush();
        if (linesContaining("works again") != 1) ::_exit(15);
        if (linesContaining("preferences:") != 2) ::_exit(16);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_EQ(prefs.getInt("before", 0), 1);
    EXPECT_EQ(prefs.getInt("during", 0), 5);
    EXPECT_EQ(prefs.getInt("after", 0), 6);
}

// A child writes frame after frame and is killed at random moments; after each kill every key
// holds the value of one whole frame, the one before the kill or an earlier one.
TEST_F(PreferencesTest, KillAtAnyMomentLeavesOldOrNewValues) {
    constexpr int kRounds = 50;
    constexpr int kKeys = 30;
    constexpr int kStride =
        100000;  // frame values of round r lie in (r * kStride, (r+1) * kStride)
    std::mt19937 rng(20261223);
    int last = 0;  // value of the last whole frame found on disk; 0 while the store is empty
    int changes = 0;

    for (int round = 1; round <= kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::setEcho(false);
            Preferences prefs;
            prefs.open(m_file);
            for (int frame = 1; frame < kStride; ++frame) {
                const int value = round * kStride + frame;
                if (frame % 7 == 0) prefs.deleteAll();
                for (int k = 0; k < kKeys; ++k) prefs.setInt("key_" + std::to_string(k), value);
                prefs.setFloat("float", static_cast<float>(value) + 0.5f);
                prefs.setString("text", "frame " + std::to_string(value));
                prefs.flush();
            }
            ::_exit(0);
        }
        // Early rounds die young, to hit the opening and the first commits too.
        const int maxDelay = round <= 10 ? 2000 : 20000;
        ::usleep(std::uniform_int_distribution<int>(0, maxDelay)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        Log::clear();
        Preferences prefs;
        ASSERT_TRUE(prefs.open(m_file)) << "round " << round;
        ASSERT_TRUE(asideFiles().empty()) << "round " << round;
        const auto entries = prefs.entries();
        if (entries.empty()) {
            ASSERT_EQ(last, 0) << "round " << round << ": the store lost its values";
            continue;
        }
        ASSERT_EQ(entries.size(), static_cast<size_t>(kKeys + 2)) << "round " << round;
        const int value = prefs.getInt("key_0", -1);
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(prefs.getInt("key_" + std::to_string(k), -1), value)
                << "round " << round << " key " << k;
        }
        ASSERT_EQ(prefs.getFloat("float", -1.0f), static_cast<float>(value) + 0.5f);
        ASSERT_EQ(prefs.getString("text", ""), "frame " + std::to_string(value));
        const bool old = value == last;
        const bool fresh = value > round * kStride && value < (round + 1) * kStride;
        ASSERT_TRUE(old || fresh) << "round " << round << ": value " << value << ", before "
                                  << last;
        if (fresh) ++changes;
        last = value;
    }
    // Not a timing claim: with these delays nearly every round commits something.
    EXPECT_GT(changes, 0);
}

// Two copies of the game over one store, both having read it before either writes: the lower
// value stays whatever the order, decided against the file and not against what a copy read.
struct LowerStep {
    char copy;   // 'A' or 'B'
    int value;   // keepLowerInt(value); 0: deleteAll (the progress reset)
    bool flush;  // the frame ends (false: the write waits while the other copy goes first)
};
struct LowerCase {
    const char* name;
    int before;  // stored before both copies start; 0 for none
    std::vector<LowerStep> steps;
    int shown;  // what the last step's copy answers (its win panel's best time)
    int kept;   // the stored value at the end
};

void PrintTo(const LowerCase& c, std::ostream* out) {
    *out << c.name;
}

class KeepLower : public PreferencesTest, public ::testing::WithParamInterface<LowerCase> {};

TEST_P(KeepLower, TheLowerValueStaysWhateverTheOrder) {
    const LowerCase& c = GetParam();
    const std::string key = "level_1_score";
    if (c.before != 0) {
        Preferences first;
        ASSERT_TRUE(first.open(m_file));
        first.setInt(key, c.before);
    }
    Preferences a;
    Preferences b;
    ASSERT_TRUE(a.open(m_file));
    ASSERT_TRUE(b.open(m_file));
    int answer = 0;
    for (const LowerStep& step : c.steps) {
        Preferences& p = step.copy == 'A' ? a : b;
        if (step.value == 0) {
            p.deleteAll();
        } else {
            answer = p.keepLowerInt(key, step.value);
            // What the win panel shows: never worse than what the file holds.
            EXPECT_EQ(p.getInt(key, -1), answer);
        }
        if (step.flush) p.flush();
    }
    a.flush();
    b.flush();
    EXPECT_EQ(answer, c.shown);
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt(key, 0), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    PreferencesTest, KeepLower,
    ::testing::Values(
        // name, stored before, steps, shown by the last step, kept
        LowerCase{"FasterFirst", 0, {{'A', 15, true}, {'B', 22, true}}, 15, 15},
        LowerCase{"SlowerFirst", 0, {{'A', 22, true}, {'B', 15, true}}, 15, 15},
        LowerCase{"BetterStoredBeforeBoth", 10, {{'A', 15, true}, {'B', 22, true}}, 10, 10},
        LowerCase{"SameCopyTwice", 0, {{'A', 22, true}, {'A', 15, true}, {'A', 30, true}}, 15, 15},
        // A's write is still pending when B's lands: A's flush must not undo a better one.
        LowerCase{"SlowerWaitsWhileFasterLands", 0, {{'A', 22, false}, {'B', 15, true}}, 15, 15},
        LowerCase{"FasterWaitsWhileSlowerLands", 0, {{'A', 15, false}, {'B', 22, true}}, 22, 15},
        // After the other copy's progress reset, a copy's old memory is no best time.
        LowerCase{
            "ResetByTheOtherCopy", 0, {{'A', 15, true}, {'B', 0, true}, {'A', 22, true}}, 22, 22},
        LowerCase{"ResetThenSlowerElsewhere",
                  0,
                  {{'A', 15, true}, {'A', 0, true}, {'B', 22, true}},
                  22,
                  22}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, APlainWriteAfterKeepLowerIsTheLaterWord) {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(m_file));
    EXPECT_EQ(prefs.keepLowerInt("level_2_lock", 0), 0);
    prefs.setInt("level_2_lock", 1);
    prefs.flush();
    EXPECT_EQ(prefs.keepLowerInt("level_3_score", 40), 40);
    prefs.deleteAll();
    prefs.flush();
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("level_2_lock", 9), 9);
    EXPECT_FALSE(again.hasKey("level_3_score"));
}

// The browser takes in a file another tab wrote: the file's keys, with this run's unwritten
// changes on top, the lower-only ones decided against the file's values.
TEST_F(PreferencesTest, ReloadTakesTheFileAndLaysThisRunsChangesOnTop) {
    Preferences mine;
    ASSERT_TRUE(mine.open(m_file));
    mine.setInt("only_mine_before", 1);
    mine.flush();
    {
        Preferences other;
        ASSERT_TRUE(other.open(m_file));
        other.deleteAll();
        other.setInt("level_1_score", 15);
        other.setInt("level_2_score", 50);
        other.setInt("enable_music", 0);
    }
    const uint64_t commits = mine.commits();
    ASSERT_TRUE(mine.reload());
    EXPECT_EQ(mine.commits(), commits);  // nothing of its own to write: writes nothing
    EXPECT_FALSE(mine.hasKey("only_mine_before"));
    EXPECT_EQ(mine.getInt("enable_music", 1), 0);

    mine.keepLowerInt("level_1_score", 22);
    mine.keepLowerInt("level_2_score", 30);
    mine.setInt("enable_sounds", 0);
    ASSERT_TRUE(mine.reload());
    EXPECT_EQ(mine.getInt("level_1_score", 0), 15);
    EXPECT_EQ(mine.getInt("level_2_score", 0), 30);
    Preferences again;
    ASSERT_TRUE(again.open(m_file));
    EXPECT_EQ(again.getInt("level_1_score", 0), 15);
    EXPECT_EQ(again.getInt("level_2_score", 0), 30);
    EXPECT_EQ(again.getInt("enable_sounds", 1), 0);
    EXPECT_EQ(again.getInt("enable_music", 1), 0);
}

// Two copies started at the same moment on a first start both make, or find, the one store and
// keep it on disk; neither falls back to memory. Rounds, because the clash is a race.
TEST_F(PreferencesTest, TwoFirstStartsAtOnceBothComeUpWithOneStore) {
    for (int round = 0; round < 8; ++round) {
        const fs::path file = m_dir / ("round" + std::to_string(round)) / "prefs.sqlite";
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t children[2];
        for (int copy = 0; copy < 2; ++copy) {
            children[copy] = ::fork();
            ASSERT_GE(children[copy], 0);
            if (children[copy] == 0) {
                ::close(gate[1]);
                char byte;
                (void)!::read(gate[0], &byte, 1);  // both go when the gate closes
                Log::setEcho(false);
                Log::clear();
                Preferences prefs;
                if (!prefs.open(file) || !prefs.isPersistent()) ::_exit(10);
                prefs.setInt("level_1_lock", 0);
                prefs.setInt("copy_" + std::to_string(copy), 1);
                prefs.flush();
                if (linesContaining("preferences:") != 0) {
                    for (const std::string& line : Log::lines())
                        std::fprintf(stderr, "%s\n", line.c_str());
                    ::_exit(11);
                }
                ::_exit(prefs.isPersistent() ? 0 : 12);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        Preferences prefs;
        ASSERT_TRUE(prefs.open(file));
        EXPECT_EQ(prefs.getInt("copy_0", 0), 1) << "round " << round;
        EXPECT_EQ(prefs.getInt("copy_1", 0), 1) << "round " << round;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_FALSE(isAsideName(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(PreferencesTest, MemoryOnlyStoreWorks) {
    Preferences prefs;
    prefs.setInt("a", 1);
    prefs.flush();
    EXPECT_EQ(prefs.getInt("a", 0), 1);
    EXPECT_FALSE(prefs.isPersistent());
}

}  // namespace
}  // namespace lb
