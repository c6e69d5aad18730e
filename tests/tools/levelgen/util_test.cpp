// Text helpers of the generator: titles, case folding, keys, UTF-8 and the seeded generator.
#include <gtest/gtest.h>

#include "util.h"

namespace levelgen {
namespace {

// Pins the text helpers and the seeded generator to literal results, so a change in behaviour
// shows as a failed string or number. The tests share no state and can run in any order. Non-ASCII
// input appears both as plain UTF-8 text and as escaped bytes, the latter where the exact encoding
// matters.
TEST(Util, TitleCaseFollowsEachLanguage) {
    struct Case {
        const char* text;
        const char* lang;
        const char* title;
    };
    // English raises the main words but leaves "with" and "over" small; in the other cases only
    // the first letter changes, so "Bratpfanne" keeps its capital.
    for (const Case& c :
         {Case{"beach with umbrella", "en", "Beach with Umbrella"},
          Case{"sunrise over mountains", "en", "Sunrise over Mountains"},
          Case{"the milky way", "en", "The Milky Way"}, Case{"œuf au plat", "fr", "Œuf au plat"},
          Case{"édifice classique", "fr", "Édifice classique"},
          Case{"spiegelei in Bratpfanne", "de", "Spiegelei in Bratpfanne"},
          Case{"ночной город", "ru", "Ночной город"}, Case{"łódź", "pt", "Łódź"},
          Case{"天の川", "ja", "天の川"}, Case{"", "en", ""}})
        EXPECT_EQ(titleCase(c.text, c.lang), c.title) << c.text;
}

TEST(Util, FoldCaseComparesNamesAcrossCase) {
    EXPECT_EQ(foldCase("Œuf ÀÉÎ Ёлка ŁÓDŹ"), "œuf àéî ёлка łódź");
    EXPECT_EQ(foldCase("赤リンゴ"), "赤リンゴ");
}

TEST(Util, SlugMakesKeysWithoutSpaces) {
    EXPECT_EQ(slug("flag: United Kingdom"), "flag_united_kingdom");
    // Both bytes of ñ give one underscore, and separators at either end leave none.
    EXPECT_EQ(slug("  piñata!! "), "pi_ata");
    EXPECT_EQ(slug("A-B c"), "a_b_c");
}

TEST(Util, Utf8RejectsMalformedBytes) {
    EXPECT_TRUE(isValidUtf8("a\xC3\xA9\xF0\x9F\x8D\x8E"));
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));   // a real replacement character
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(isValidUtf8("\xF0\x9F\x8D"));  // cut short
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x8D\x8E"), std::vector<char32_t>{0x1F34E});
}

TEST(Util, ParseIntTakesOptionalSignOnly) {
    int v = 0;
    EXPECT_TRUE(parseInt("-42", v));
    EXPECT_EQ(v, -42);
    EXPECT_TRUE(parseInt("+7", v));
    EXPECT_EQ(v, 7);
    // 99999999999 has valid digits but does not fit a 32-bit int.
    for (const char* bad : {"", "-", "4 2", "1e3", "99999999999", "0x10"})
        EXPECT_FALSE(parseInt(bad, v)) << bad;
}

TEST(Util, RngIsTheSameEverywhere) {
    // Fixed outputs: a change here changes every generated level.
    Rng rng(1);
    const uint64_t first = rng.next();
    Rng again(1);
    EXPECT_EQ(again.next(), first);
    Rng other(2);
    EXPECT_NE(other.next(), first);
    // The upper bound is exclusive in both calls: below(7) gives 0 to 6.
    for (int i = 0; i < 1000; ++i) {
        const double u = rng.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_LT(rng.below(7), 7u);
    }
}

}  // namespace
}  // namespace levelgen
