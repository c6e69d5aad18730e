// The emoji pictures come from their vector sources, drawn at the size asked, with the font
// only for what the set lacks.
#include "vector_emoji.h"

#include <gtest/gtest.h>

#include "glyphs.h"

namespace levelgen {
namespace {

int opaquePixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.at(x, y)[3] >= 128;
    return n;
}

TEST(VectorEmoji, DrawsTheSetsPictureAtAnySizeAndLeavesTheRestToTheFont) {
    Problems problems;
    VectorEmoji set;
    ASSERT_TRUE(set.open(defaultEmojiSet(), problems));
    EXPECT_TRUE(problems.empty());
    const std::string apple = "\xF0\x9F\x8D\x8E", heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
    EXPECT_TRUE(set.provides(apple));
    EXPECT_TRUE(set.provides(heart)) << "keys with U+FE0F are found without it too";
    EXPECT_FALSE(set.provides("x"));
    // Four times the side, sixteen times the pixels: drawn from the outlines, not enlarged.
    const Image small = set.render(apple, 64), large = set.render(apple, 256);
    ASSERT_EQ(small.width, 64);
    ASSERT_EQ(large.width, 256);
    EXPECT_NEAR(double(opaquePixels(large)) / opaquePixels(small), 16.0, 1.0);
    // An edge of a vector picture is sharp: few pixels are neither clear nor opaque.
    int soft = 0;
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) {
            const int a = large.at(x, y)[3];
            soft += a > 16 && a < 240;
        }
    EXPECT_LT(soft, opaquePixels(large) / 20);

    initSdlForTools();
    EmojiFont font;
    ASSERT_TRUE(font.open("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
    EXPECT_EQ(emojiPicture(set, font, apple).width, kVectorPictureSize);
    // Where the set has no picture (here: a set that holds none), the font's bitmap stands in.
    const VectorEmoji none;
    const Image fromFont = emojiPicture(none, font, apple);
    EXPECT_GT(fromFont.width, 0);
    EXPECT_LT(fromFont.width, kVectorPictureSize);
}

}  // namespace
}  // namespace levelgen
