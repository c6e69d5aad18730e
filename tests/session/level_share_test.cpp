// A made level passed on as one file: export then import gives the same level on another
// profile, and files that break a rule are refused with their message, keeping nothing.
#include "session/level_share.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/photo.h"
#include "platform/storage/zip_archive.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Saves a generated level and picture in one store folder, exports them to a file and imports that
// file into a second folder standing for another profile. The store folder is a static setting, so
// each setFolder call decides which profile the following calls act on, and the fixture clears it
// at the end. The refusal test starts from the valid parts of such a level and spoils them case by
// case. The last test checks the archive name rule on its own.
made::MadeLevel gridLevel() {
    made::MadeLevel level;
    level.title = "Desk";
    int n = 0;
    // Two rows of six columns, -400 to 600 in steps of 200, give 12 boxes, "thing 1" to "thing
    // 12"; the tests below count on that number.
    for (int row : {250, -250})
        for (int col = -400; col <= 600; col += 200)
            level.boxes.push_back({col, row, 100, 90, "thing " + std::to_string(++n)});
    return level;
}

lb::SurfacePtr picture() {
    lb::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0xFF336699u);
    return s;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder that was never created counts as empty too, since a refused import need not create it.
// The error code overloads report a problem without throwing.
bool empty(const fs::path& folder) {
    std::error_code ec;
    return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}

class ShareTest : public ::testing::Test {
protected:
    ShareTest() { lb::Log::setEcho(false); }
    // The destructor body runs before the members are destroyed, so the static store setting lets
    // go of the folders before their objects are gone.
    ~ShareTest() override { made::Store::setFolder({}); }
    lb::test::TempFolder home, friendHome;
};

}  // namespace

TEST_F(ShareTest, ExportThenImportOnAnotherProfileGivesTheSameLevel) {
    made::Store::setFolder(home / "made_levels");
    made::MadeLevel level = gridLevel();
    level.textMode = false;
    ASSERT_TRUE(made::Store::save(level, *picture()));
    const fs::path file = made::shareFileFor(level);
    ASSERT_TRUE(made::exportLevelTo(level.id, file));
    EXPECT_EQ(file.extension(), ".lookabout");
    // Read before the folder is switched, because picturePath answers for the current store. The
    // comparison further down then shows that the picture arrives byte for byte, not encoded anew.
    const std::string picture1 = readBytes(made::Store::picturePath(level.id));

    made::Store::setFolder(friendHome / "made_levels");
    const made::Imported in = made::importLevelFile(file, "en");
    ASSERT_FALSE(in.fault) << in.fault.message;
    EXPECT_EQ(in.id, level.id);
    const auto kept = made::Store::load(in.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "Desk");
    EXPECT_FALSE(kept->textMode);
    // Must be an ASSERT, as the loop below indexes 12 boxes.
    ASSERT_EQ(kept->boxes.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(kept->boxes[i].x, level.boxes[i].x);
        EXPECT_EQ(kept->boxes[i].y, level.boxes[i].y);
        EXPECT_EQ(kept->boxes[i].name, level.boxes[i].name);
    }
    EXPECT_EQ(readBytes(made::Store::picturePath(in.id)), picture1);
    // Item pictures are looked up by a number counted from one, so 12 is the last box.
    EXPECT_TRUE(fs::exists(made::Store::itemPicturePath(in.id, 12)));

    // The same file again is a second level, never over the first.
    const made::Imported again = made::importLevelFile(file, "en");
    ASSERT_FALSE(again.fault);
    // The first import could keep the level's own id because this store was empty; now that id is
    // taken and the copy needs another.
    EXPECT_NE(again.id, in.id);
    EXPECT_EQ(made::Store::list().size(), 2u);
}

TEST_F(ShareTest, RefusesFilesThatBreakARuleAndKeepsNothing) {
    made::Store::setFolder(home / "made_levels");
    made::MadeLevel level = gridLevel();
    ASSERT_TRUE(made::Store::save(level, *picture()));
    const std::string jpeg = readBytes(made::Store::picturePath(level.id));
    // Valid parts shared by the cases below. Spoiling one thing at a time ties each expected
    // message to one rule.
    const std::string manifest = made::manifestText(level);
    const std::string coordinates = made::coordinatesText(level);
    const std::string names = made::namesText(level);

    made::MadeLevel outside = level;
    // The fourth box stood at x = 200. Coordinates run from the picture's centre, so with a width
    // of 1920 the right edge is at 960.
    outside.boxes[3].x = 1000;  // past the picture's right edge
    std::string newer = manifest;
    // Both texts are 8 characters long. If the manifest stopped containing "format=1", find would
    // return npos and replace would throw.
    newer.replace(newer.find("format=1"), 8, "format=2");
    // A JPEG header claiming 8000 x 8000 pixels, and nothing after it.
    const std::string huge("\xFF\xD8\xFF\xC0\x00\x11\x08\x1F\x40\x1F\x40\x03\x01\x22\x00\x02\x11"
                           "\x01\x03\x11\x01\xFF\xD9", 23);
    struct Case {
        const char* what;
        std::vector<lb::ZipEntry> entries;
        const char* message;
    } cases[] = {
        {"missing part", {{"manifest.txt", manifest}, {"coordinates.txt", coordinates},
                          {"picture.jpg", jpeg, false}}, "ui_import_missing_part"},
        {"path with ..", {{"manifest.txt", manifest}, {"coordinates.txt", coordinates},
                          {"names.txt", names}, {"picture.jpg", jpeg, false},
                          {"../../made_levels/evil.txt", "x"}}, "ui_import_bad_path"},
        {"absolute path", {{"manifest.txt", manifest}, {"/tmp/evil.txt", "x"}},
         "ui_import_bad_path"},
        {"box outside", {{"manifest.txt", manifest}, {"coordinates.txt", made::coordinatesText(outside)},
                         {"names.txt", names}, {"picture.jpg", jpeg, false}}, "ui_import_bad_boxes"},
        {"newer format", {{"manifest.txt", newer}, {"coordinates.txt", coordinates},
                          {"names.txt", names}, {"picture.jpg", jpeg, false}}, "ui_import_newer_version"},
        {"huge picture", {{"manifest.txt", manifest}, {"coordinates.txt", coordinates},
                          {"names.txt", names}, {"picture.jpg", huge, false}}, "ui_import_too_large"},
        {"names twice", {{"manifest.txt", manifest}, {"coordinates.txt", coordinates},
                         {"names.txt", "Desk\na\na\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk"},
                         {"picture.jpg", jpeg, false}}, "ui_import_bad_names"},
        {"picture not a picture", {{"manifest.txt", manifest}, {"coordinates.txt", coordinates},
                                   {"names.txt", names}, {"picture.jpg", "not a jpeg"}},
         "ui_import_bad_picture"},
    };
    // Nothing has been saved in this folder yet, which lets the check at the end demand that it is
    // still empty.
    made::Store::setFolder(friendHome / "made_levels");
    for (const Case& c : cases) {
        const std::optional<std::string> file = lb::writeZip(c.entries);
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(made::importLevel(*file, "en").fault.message, c.message) << c.what;
    }
    // Begins like a real zip, so looking at the first bytes alone would not be enough to refuse
    // it.
    EXPECT_EQ(made::importLevel("PK\x03\x04 but not really a zip", "en").fault.message,
              "ui_import_not_a_level");
    // One byte over the limit and no zip either: the message shows that the size is judged before
    // the content.
    EXPECT_EQ(made::importLevel(std::string(made::kMaxShareBytes + 1, 'x'), "en").fault.message,
              "ui_import_too_large");
    // Checked once after all the refusals, so a file kept by any one of them fails here.
    EXPECT_TRUE(empty(friendHome / "made_levels"));
    EXPECT_FALSE(fs::exists(friendHome / "evil.txt"));
}

// Only a whole ".." segment is refused, which is why "..hidden" passes while "a/.." does not.
// Colons, backslashes and control characters are refused wherever these samples have them.
TEST(ZipNames, OnlyPlainRelativeNamesAreSafe) {
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "..", "c:evil",
                            "a\\b", "tab\there"})
        EXPECT_TRUE(lb::ZipReader::unsafeName(bad)) << bad;
    for (const char* good : {"picture.jpg", "a/b.txt", "..hidden", "names.txt"})
        EXPECT_FALSE(lb::ZipReader::unsafeName(good)) << good;
}
