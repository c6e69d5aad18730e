// The UI art covers every name the scene builders look up.
#include <gtest/gtest.h>

#include <set>

#include "image.h"
#include "scenes/art_names.h"
#include "ui_art.h"

namespace levelgen {
namespace {

TEST(UiArt, EveryListedPictureIsMade) {
    Problems problems;
    const std::vector<OutputFile> art = makeUiArt(problems);
    EXPECT_TRUE(problems.empty());
    std::set<std::string> made;
    for (const OutputFile& f : art) made.insert(f.path.substr(0, f.path.rfind('.')));
    for (const char* name : art_names::kAll) EXPECT_TRUE(made.count(name)) << name;
    for (const OutputFile& f : art) {
        Image img;
        EXPECT_TRUE(decodeImage(f.bytes, img)) << f.path;
        if (f.path == "ui/icon.png") {
            EXPECT_EQ(img.width, 256);
            EXPECT_EQ(img.height, 256);
        }
    }
}

}  // namespace
}  // namespace levelgen
