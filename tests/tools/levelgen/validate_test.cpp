// Validating a small hand-made pack: what the files allow is checked and named by file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image.h"
#include "pack_builder.h"
#include "validate.h"

namespace levelgen {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& root, const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
}

void putImage(const fs::path& root, const std::string& rel, int w, int h) {
    Image img(w, h);
    writeOutput(root.string(), {rel, encodePng(img)});
}

class HandMadePack : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("levelgen_validate_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        put(root, "text/levels.csv",
            "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\n"
            "place_beach,Strand,Beach,Playa,Plage,Spiaggia,ビーチ,해변,Praia,Пляж,海滩\r\n"
            "item_red_heart,a,red heart,c,d,e,f,g,h,i,j\r\n"
            "item_yellow_heart,a2,yellow heart,c2,d2,e2,f2,g2,h2,i2,j2\r\n"
            "item_soccer_ball,a3,soccer ball,c3,d3,e3,f3,g3,h3,i3,same\r\n"
            "item_hot_beverage,a4,hot beverage,c4,d4,e4,f4,g4,h4,i4,same\r\n");
        put(root, "text/ui.csv", "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\n");
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> levelProblems() {
        ValidateOptions options;
        options.packDir = root.string();
        options.dataDir = std::string(LB_SOURCE_DIR) + "/data";
        options.cldrDir = "/usr/share/unicode/cldr/common";
        options.levels = 1;
        Problems problems;
        validatePack(options, problems);
        std::vector<std::string> out;
        for (const Problem& p : problems)
            if (p.file.rfind("levels/", 0) == 0) out.push_back(p.text());
        return out;
    }
    fs::path root;
};

TEST_F(HandMadePack, AGoodPictureModeLevelPasses) {
    std::string level = "place_beach";
    for (int i = 0; i < 12; ++i) {
        level += "\n" + std::to_string(-300 + (i % 4) * 200) + " " +
                 std::to_string(-300 + (i / 4) * 200) + " 80 80";
        putImage(root, "levels/1/" + std::to_string(i + 1) + ".png", 8, 8);
    }
    put(root, "levels/1/coordinates.txt", level);
    putImage(root, "levels/1/background.png", 1920, 1080);
    putImage(root, "levels/1/preview.png", 32, 18);
    EXPECT_EQ(levelProblems(), std::vector<std::string>{});
}

TEST_F(HandMadePack, ReportsEveryFaultTheFilesShow) {
    std::string level = "place_beach";
    const char* terms[12] = {"item_red_heart", "item_yellow_heart", "item_soccer_ball",
                             "item_hot_beverage", "item_nowhere"};
    for (int i = 0; i < 12; ++i)
        level += "\n" + std::to_string(-300 + (i % 4) * 200) + " " +
                 std::to_string(-300 + (i / 4) * 200) + " 80 80 " +
                 (terms[i] ? terms[i] : "item_red_heart");
    put(root, "levels/1/coordinates.txt", level);
    putImage(root, "levels/1/background.png", 800, 600);
    const std::vector<std::string> got = levelProblems();
    for (const char* expected :
         {"levels/1/coordinates.txt:6: term item_nowhere is not in text/levels.csv",
          "levels/1/coordinates.txt:5: item 4: name \"same\" (zh) is also the name of item 3",
          "levels/1/coordinates.txt:3: item 2 \xF0\x9F\x92\x9B looks like item 1 \xE2\x9D\xA4 "
          "(hearts)",
          "levels/1/coordinates.txt:7: item 6: name \"a\" (de) is also the name of item 1",
          "levels/1/background.png: is 800x600, the picture must be 1920x1080",
          "levels/1/preview.jpg: missing"})
        EXPECT_NE(std::find(got.begin(), got.end(), expected), got.end()) << expected;
}

}  // namespace
}  // namespace levelgen
