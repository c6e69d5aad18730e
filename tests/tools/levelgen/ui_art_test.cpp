// The UI art covers every name the scene builders look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/art_names.h"
#include "image.h"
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
            // Nothing outside the rounded tile (from 4 to 252, corners of radius 56), so no
            // pale rim shows on a dark panel.
            int stray = 0;
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    const float dx = std::max(std::abs(x + 0.5f - 128.0f) - 68.0f, 0.0f);
                    const float dy = std::max(std::abs(y + 0.5f - 128.0f) - 68.0f, 0.0f);
                    if (std::sqrt(dx * dx + dy * dy) - 56.0f > 1.5f && img.at(x, y)[3] != 0)
                        ++stray;
                }
            }
            EXPECT_EQ(stray, 0) << "pixels drawn outside the icon's tile";
        }
    }
}

}  // namespace
}  // namespace levelgen
