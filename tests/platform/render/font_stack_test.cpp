// The font stack: faces by language, line breaking in spaced and unspaced scripts, shrinking
// words that do not fit, and the bounded cache.
#include "platform/render/font_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

TEST(FontStack, FacesByLanguage) {
    const std::pair<const char*, int> cases[] = {{"ja", 0},    {"ko", 1}, {"zh", 2}, {"zh-CN", 2},
                                                 {"zh-TW", 3}, {"en", kLatinFace}, {"ru", kLatinFace},
                                                 {"", kLatinFace}};
    for (const auto& [code, face] : cases) EXPECT_EQ(fontFaceForLanguage(code), face) << code;
}

TEST(FontStack, LatinBreaksAtSpacesAndKeepsAnOverlongWordWhole) {
    FontStack& f = FontStack::shared();
    const float width = f.measure("hidden objects", 0, 40).x + 1.0f;
    const auto lines = f.breakLines("hidden objects everywhere\nnow", 0, 40, width);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "hidden objects");
    EXPECT_EQ(lines[1], "everywhere");
    EXPECT_EQ(lines[2], "now");
    const auto tight = f.breakLines("a Supercalifragilistic b", 0, 40, 60.0f);
    EXPECT_EQ(tight, (std::vector<std::string>{"a", "Supercalifragilistic", "b"}));
    EXPECT_EQ(f.breakLines("", 0, 40, 100.0f), (std::vector<std::string>{""}));
}

TEST(FontStack, UnspacedScriptsBreakBetweenCharactersButNotBeforeClosingMarks) {
    FontStack& f = FontStack::shared();
    const std::string text = "隠されたものを全部見つけよう。次へ";
    const auto lines = f.breakLines(text, 0, 40, 160.0f);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(f.measure(l, 0, 40).x, 160.0f) << l;
        EXPECT_NE(l.rfind("。", 0), 0u) << "a line never starts with a full stop";
        joined += l;
    }
    EXPECT_EQ(joined, text);
}

// Each language breaks where its readers expect: Korean between its spaced words (never between
// a word and its ending), Chinese and Japanese between any two characters but never before a
// closing mark, French never between a word and its spaced : ; ! ? « ». The width is that of `widthOf` (the first line unless given), so the cases hold
// whatever the glyphs measure.
TEST(FontStack, LinesBreakWhereTheirLanguageBreaks) {
    struct Case {
        const char* language;
        std::string text;
        std::vector<std::string> lines;
        std::string widthOf;
    };
    const Case cases[] = {
        {"ko", "오프라인 플레이용으로 저장된", {"오프라인", "플레이용으로", "저장된"}, "오프라인 플레이용"},
        {"ko", "레벨 16개 중 3개가 저장되어 있습니다.", {"레벨 16개 중", "3개가", "저장되어", "있습니다."}, ""},
        {"ko", "Lookabout을 시작할 수 없습니다", {"Lookabout을", "시작할 수", "없습니다"}, ""},
        // Room for four characters: the comma and the closing bracket take the character before
        // them along to the next line.
        {"ja", "保存済み、次へ", {"保存済", "み、次へ"}, "保存済み"},
        {"ja", "「次へ」を押す", {"「次", "へ」を", "押す"}, "「次へ"},
        {"zh", "找到所有隐藏的东西", {"找到所有", "隐藏的东", "西"}, ""},
        // French marks set apart by a space stay with their word; one too long for the line
        // stays whole (the caller shrinks the text).
        {"fr", "Niveaux : 3", {"Niveaux :", "3"}, "Niveaux"},
        {"fr", "le jeu « Lookabout »", {"le jeu", "« Lookabout »"}, "le jeu «"},
        {"fr", "Prêt ? Oui !", {"Prêt ?", "Oui !"}, "Prêt ? Oui"},
        {"fr", "gardés à 50 %", {"gardés à", "50 %"}, "gardés à 50"},
    };
    FontStack& f = FontStack::shared();
    for (const Case& c : cases) {
        const int face = fontFaceForLanguage(c.language);
        const float width = f.measure(c.widthOf.empty() ? c.lines.front() : c.widthOf, face, 40).x + 1.0f;
        EXPECT_EQ(f.breakLines(c.text, face, 40, width), c.lines) << c.language << ": " << c.text;
    }
}

TEST(FontStack, CacheStaysWithinItsBound) {
    FontStack& f = FontStack::shared();
    f.clearCache();
    f.setCacheLimit(8, 64u * 1024u * 1024u);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(f.renderLine("line " + std::to_string(i), 0, 30));
    EXPECT_EQ(f.cacheEntries(), 8u);
    const TexturePtr again = f.renderLine("line 29", 0, 30);
    EXPECT_EQ(again, f.renderLine("line 29", 0, 30)) << "a cached line is reused";
    f.setCacheLimit(64, 1);  // a byte bound keeps only the newest
    f.renderLine("newest", 0, 30);
    EXPECT_EQ(f.cacheEntries(), 1u);
    f.setCacheLimit(FontStack::kDefaultMaxEntries, FontStack::kDefaultMaxBytes);
}

TEST(TextLayout, AWordTooLongForItsBoxShrinksTheTextInsteadOfBeingCut) {
    HeadlessApp app;
    Text* word = nullptr;
    app.registerScene("t", [&](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        word = ui::makeText(&c->gameObject(), "word", "Schneeballschlacht", {200, 80}, {}, 48);
    });
    ASSERT_TRUE(app.loadScene("t"));
    Text::Layout lay = word->layout(1.0f);
    EXPECT_LT(lay.fontSize, 48);
    EXPECT_LE(lay.width, 200.5f);
    EXPECT_EQ(lay.lines.size(), 1u);
    word->shrinkLongWords = false;
    EXPECT_EQ(word->layout(1.0f).fontSize, 48);
    word->setText("Ball");
    word->shrinkLongWords = true;
    EXPECT_EQ(word->layout(1.0f).fontSize, 48) << "a word that fits keeps its size";
}

namespace {

// The lowest row (from the top) that holds ink in the columns [from, to) of a rendered line.
int lowestInk(const Texture& t, int from, int to) {
    int lowest = -1;
    for (int y = 0; y < t.height(); ++y)
        for (int x = std::max(0, from); x < std::min(to, t.width()); ++x)
            if (t.pixel(x, y).a > 0.5f) lowest = y;
    return lowest;
}

int highestInk(const Texture& t, int from, int to) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = std::max(0, from); x < std::min(to, t.width()); ++x)
            if (t.pixel(x, y).a > 0.5f) return y;
    return -1;
}

}  // namespace

// "Loading…" in a Latin language ends in dots on the line, as its full stop sits; in Japanese
// the ellipsis keeps its own full-width form in the middle of the line.
TEST(FontStack, LatinTextDrawsItsEllipsisOnTheLine) {
    FontStack& f = FontStack::shared();
    f.clearCache();
    const int size = 60;
    const float word = f.measure("Loading", kLatinFace, size).x;
    const TexturePtr stop = f.renderLine("Loading.", kLatinFace, size);
    const TexturePtr latin = f.renderLine("Loading\u2026", kLatinFace, size);
    ASSERT_TRUE(stop && latin);
    const int w = static_cast<int>(word);
    const int stopTop = highestInk(*stop, w, stop->width());
    const int stopBottom = lowestInk(*stop, w, stop->width());
    ASSERT_GE(stopTop, 0);
    EXPECT_NEAR(highestInk(*latin, w, latin->width()), stopTop, 1);
    EXPECT_NEAR(lowestInk(*latin, w, latin->width()), stopBottom, 1);

    const float kana = f.measure("\u8aad\u307f\u8fbc\u307f\u4e2d", 0, size).x;
    const TexturePtr japanese = f.renderLine("\u8aad\u307f\u8fbc\u307f\u4e2d\u2026", 0, size);
    ASSERT_TRUE(japanese);
    EXPECT_LT(lowestInk(*japanese, static_cast<int>(kana), japanese->width()), stopTop)
        << "the Japanese ellipsis stays above the line";
    // Measuring agrees with what is drawn, so a box fitted to the text holds it.
    EXPECT_NEAR(f.measure("Loading\u2026", kLatinFace, size).x,
                static_cast<float>(latin->width()), 1.0f);
}
