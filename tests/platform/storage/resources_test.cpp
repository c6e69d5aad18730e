// Finding resources by game path: separators, extension order, missing and refused paths.
#include "platform/storage/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace lb {
namespace {

namespace fs = std::filesystem;

// Each test runs against a small folder tree that the fixture writes first, asks Resources for a
// path without extension plus a kind, and checks both the file it gets and what the log recorded.
// Log lines stay until they are cleared, so a test that counts them clears the log before the
// lookup in question. A hit must add no line, a miss or refusal exactly one.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // One level below the temporary folder, so that "../outside.txt" lands beside the data
        // folder and still inside the temporary one.
        m_root = m_folder / "data";
        write("levels/7/coordinates.txt", "\xEF\xBB\xBFitem 1 2\n");
        write("levels/7/background.jpg", "jpg");
        write("levels/7/1.png", "png");
        write("levels/7/1.jpg", "jpg");
        write("sounds/win.wav", "wav");
        write("sounds/win.ogg", "ogg");
        write("sounds/lose.wav", "wav");
        fs::create_directories(m_root / "levels/7/folder.txt");  // a folder is no resource
        // Really exists next to the data folder, so "../outside" plus .txt would be found if
        // leaving the folder were allowed; without it the test could not tell refused from absent.
        write("../outside.txt", "secret");
    }

    void write(const std::string& relative, const std::string& bytes) {
        const fs::path file = m_root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    test::TempFolder m_folder;
    fs::path m_root;
};

TEST_F(ResourcesTest, FindsWithEitherSeparator) {
    Resources res(m_root);
    for (const char* path : {"levels\\7\\coordinates", "levels/7/coordinates",
                             "levels\\7/coordinates", "levels//7/./coordinates"}) {
        const auto file = res.find(path, Resources::Kind::Text);
        ASSERT_TRUE(file) << path;
        // Compares file identity, not spelling, so the returned path may be written differently
        // from the expected one.
        EXPECT_TRUE(fs::equivalent(*file, m_root / "levels/7/coordinates.txt")) << path;
    }
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ResourcesTest, ExtensionsTriedInOrder) {
    struct Case {
        const char* path;
        Resources::Kind kind;
        const char* file;
    };
    // Name 1 exists as .png and .jpg, and .png must win; background has no .png, so .jpg is the
    // fallback. In the same way .ogg comes before .wav.
    const Case cases[] = {
        {"levels\\7\\1", Resources::Kind::Sprite, "levels/7/1.png"},
        {"levels\\7\\background", Resources::Kind::Sprite, "levels/7/background.jpg"},
        {"sounds/win", Resources::Kind::Audio, "sounds/win.ogg"},
        {"sounds/lose", Resources::Kind::Audio, "sounds/lose.wav"},
    };
    Resources res(m_root);
    for (const Case& c : cases) {
        const auto file = res.find(c.path, c.kind);
        ASSERT_TRUE(file) << c.path;
        EXPECT_EQ(file->filename(), fs::path(c.file).filename()) << c.path;
    }
}

TEST_F(ResourcesTest, MissingGivesNoneAndOneLogLine) {
    struct Case {
        const char* path;
        Resources::Kind kind;
    };
    const Case cases[] = {
        {"levels\\8\\coordinates", Resources::Kind::Text},
        {"levels/7/coordinates", Resources::Kind::Sprite},  // only a .txt there
        {"levels/7/folder", Resources::Kind::Text},
        {"sounds/win.ogg", Resources::Kind::Audio},  // the extension is the loader's business
    };
    Resources res(m_root);
    for (const Case& c : cases) {
        Log::clear();
        EXPECT_FALSE(res.find(c.path, c.kind)) << c.path;
        ASSERT_EQ(Log::lines().size(), 1u) << c.path;
        // The line must quote the path as the caller wrote it, backslashes included.
        EXPECT_NE(Log::lines()[0].find(c.path), std::string::npos) << Log::lines()[0];
    }
    Log::clear();
    EXPECT_FALSE(res.loadText("levels/8/coordinates"));
    // A failed loadText also costs one line in total, not one for the lookup and another for the
    // load.
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(ResourcesTest, PathsLeavingTheDataFolderAreRefused) {
    using namespace std::string_literals;
    // std::string instead of const char*, because one path holds a NUL that would otherwise cut it
    // down to a name that exists. "levels/7/.." stays inside the data folder and must still give
    // nothing.
    const std::string paths[] = {
        "../outside",
        "..\\outside",
        "levels/../../outside",
        "levels\\..\\..\\outside",
        "levels/7/..",
        "/etc/hostname",
        "\\etc\\hostname",
        "C:outside",
        "C:\\outside",
        "levels/7/coordinates\0.png"s,
        "",
        "levels/7/coordinates:stream",
    };
    Resources res(m_root);
    for (const std::string& path : paths) {
        Log::clear();
        EXPECT_FALSE(res.find(path, Resources::Kind::Text)) << path;
        EXPECT_EQ(Log::lines().size(), 1u) << path;
    }
}

TEST_F(ResourcesTest, LoadTextDropsTheByteOrderMark) {
    Resources res(m_root);
    EXPECT_EQ(res.loadText("levels\\7\\coordinates"), std::optional<std::string>("item 1 2\n"));
}

}  // namespace
}  // namespace lb
