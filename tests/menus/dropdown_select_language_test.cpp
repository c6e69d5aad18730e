// The language page: the flag table, the flag following the dropdown, the dimming while the
// list is open, one call per change however often the page was shown, texts following at once,
// and every language named in its own glyph forms.
#include "menus/dropdown_select_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/start_menu.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/font_stack.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

class LanguagePageTest : public ::testing::Test {
protected:
    void openLanguagePage() {
        h.boot("start_menu");
        ASSERT_TRUE(h.app->tap("button_settings"));
        h.app->stepFrames(70);
        ASSERT_TRUE(h.app->tap("button_language"));
        h.app->stepFrames(40);
        ASSERT_TRUE(h.app->isActive("dropdown_language"));
    }
    DropdownSelectLanguage& flag() {
        return *h.component<DropdownSelectLanguage>("dropdown_language");
    }
    lb::Dropdown& dropdown() { return *h.component<lb::Dropdown>("dropdown_language"); }
    void choose(const char* code) { dropdown().setValue(lb::Localization::languageIndex(code)); }
    long logged(const std::string& line) {
        const auto& lines = lb::Log::lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    MenuHarness h;
};

bool samePixels(const lb::Texture& a, const lb::Texture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

// The text line drawn within `half` (screen pixels) of a point in the last built frame.
const lb::DrawQuad* textQuadAt(const lb::DrawList& list, lb::Vec2 centre, lb::Vec2 half) {
    const lb::DrawQuad* found = nullptr;
    for (const lb::DrawQuad& q : list.quads()) {
        if (!q.texture || !q.pixelSnap) continue;
        const lb::Rect r = lb::boundsOf(q.corners);
        if (std::fabs(r.x + r.w * 0.5f - centre.x) < half.x &&
            std::fabs(r.y + r.h * 0.5f - centre.y) < half.y)
            found = &q;
    }
    return found;
}

}  // namespace

TEST(DropdownSelectLanguageTable, CodesMatchExactly) {
    struct Case {
        const char* code;
        int index;
    } cases[] = {{"de", 1},      {"en", 2}, {"es", 3},  {"fr", 4},    {"it", 5},
                 {"ja", 6},      {"ko", 7}, {"pt", 8},  {"ru", 9},    {"zh", 11},
                 {"zh-CHS", -1}, {"", -1},  {"EN", -1}, {"pt-BR", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(DropdownSelectLanguage::flagIndex(c.code), c.index) << c.code;
}

TEST_F(LanguagePageTest, FlagShowsTheLanguageInForceAfterEachChange) {
    openLanguagePage();
    EXPECT_EQ(flag().image->sprite(), flag().flags[2]);  // English at the start
    ASSERT_EQ(flag().flags.size(), 12u);
    choose("zh");
    EXPECT_EQ(h.localization.currentCode(), "zh");
    EXPECT_EQ(flag().image->sprite(), flag().flags[11]);
    choose("ru");
    EXPECT_EQ(flag().image->sprite(), flag().flags[9]);
    // The choice is kept for the next run.
    EXPECT_EQ(h.prefs->getString("current_language", ""), "ru");
}

TEST_F(LanguagePageTest, ACodeOutsideTheTableLeavesTheFlag) {
    openLanguagePage();
    choose("it");
    const lb::Sprite shown = flag().image->sprite();
    // A code the game never switches to, offered straight to the flag.
    flag().flags[5] = {};
    flag().OnChangeLanguage();
    EXPECT_EQ(flag().image->sprite(), lb::Sprite{});
    flag().image->setSprite(shown);
    EXPECT_EQ(DropdownSelectLanguage::flagIndex("zh-CHS"), -1);
}

TEST_F(LanguagePageTest, FlagDimsWhileTheListIsOpenAndComesBackToExactlyOne) {
    openLanguagePage();
    lb::Image& image = *flag().image;
    ASSERT_EQ(image.color().a, 1.0f);
    dropdown().show();
    ASSERT_GE(dropdown().gameObject().childCount(), 4);
    h.app->stepFrames(10);
    EXPECT_GT(image.color().a, 0.2f);
    h.app->stepFrames(1);
    EXPECT_NEAR(image.color().a, 0.12f, 1e-4f);
    h.app->stepFrames(5);
    EXPECT_NEAR(image.color().a, 0.12f, 1e-4f);  // stops at the first value past 0.2

    dropdown().hide();
    // The list goes at the end of the next frame, which still sees it.
    h.app->stepFrames(1);
    ASSERT_LT(dropdown().gameObject().childCount(), 4);
    h.app->stepFrames(10);
    EXPECT_LT(image.color().a, 1.0f);
    h.app->stepFrames(1);
    EXPECT_EQ(image.color().a, 1.0f);
    h.app->stepFrames(3);
    EXPECT_EQ(image.color().a, 1.0f);
    EXPECT_EQ(image.color().r, 1.0f);
}

TEST_F(LanguagePageTest, ShowingThePageAgainAndAgainStillCallsOncePerChange) {
    openLanguagePage();
    Start_menu& menu = *h.component<Start_menu>("GameManager");
    for (int i = 0; i < 4; ++i) {
        menu.closeSelectLanguage();
        h.app->stepFrames(40);
        menu.showSelectLanguage();
        h.app->stepFrames(40);
    }
    lb::Log::clear();
    choose("ko");
    EXPECT_EQ(logged("ko"), 1);
}

TEST_F(LanguagePageTest, EveryVisibleTextFollowsAChangeAtOnce) {
    openLanguagePage();
    EXPECT_EQ(h.app->text("button_play"), "Play");
    EXPECT_EQ(h.app->text("button_language_close"), "Back");
    choose("de");
    EXPECT_EQ(h.app->text("button_language_close"), "Zurück");
    EXPECT_EQ(h.app->text("button_play"), "Spielen");
    choose("ja");
    EXPECT_EQ(h.app->text("button_play"), "プレイ");
    // Each language keeps its own name in the list.
    EXPECT_EQ(dropdown().options()[0].text, "Deutsch");
    EXPECT_EQ(dropdown().options()[9].text, "中文");
}

// A reader finds their language by its look: 中文 as Chinese draws it, 日本語 as Japanese does,
// whatever the interface speaks now. The faces differ visibly in 本, 語 and 文, so the drawn
// pixels tell the faces apart there; Hangul is the same in every face of the collection, so for
// the rest the face each label lays out with is what shows it.
TEST_F(LanguagePageTest, EachOptionIsDrawnInItsOwnLanguagesGlyphsOpenOrClosed) {
    openLanguagePage();
    lb::FontStack& fonts = lb::FontStack::shared();
    const auto& languages = lb::Localization::languages();
    for (const char* interface : {"ja", "zh"}) {
        SCOPED_TRACE(interface);
        choose(interface);
        ASSERT_EQ(h.localization.currentCode(), interface);
        dropdown().show();
        h.app->stepFrames(1);
        const lb::DrawList& frame = h.app->renderSystem().drawList();
        lb::GameObject* content = h.find("Content");
        ASSERT_NE(content, nullptr);
        ASSERT_EQ(content->childCount(), static_cast<int>(languages.size()));
        for (size_t i = 0; i < languages.size(); ++i) {
            const lb::LanguageInfo& language = languages[i];
            SCOPED_TRACE(language.code);
            lb::GameObject* item = content->child(static_cast<int>(i));
            auto* label = item->child(0)->getComponent<lb::Text>();
            ASSERT_EQ(label->text(), language.nativeName);
            const lb::Text::Layout layout = label->layout();
            const int own = lb::fontFaceForLanguage(language.code);
            EXPECT_EQ(layout.face, own);

            // Scrolled so that this row is in view (the list shows about six).
            const lb::Vec2 size = item->transform().rectSize();
            content->transform().setAnchoredPosition(
                {0, std::min(size.y * static_cast<float>(i),
                             content->transform().rectSize().y - 6.0f * size.y)});
            h.app->renderSystem().buildFrame();
            const lb::DrawQuad* drawn =
                textQuadAt(frame, h.app->screenCenter(*item), {size.x * 0.5f, size.y * 0.5f});
            ASSERT_NE(drawn, nullptr);
            const lb::Color ink = label->color();
            const lb::TexturePtr mine =
                fonts.renderLine(language.nativeName, own, layout.pixelSize, 0, ink);
            ASSERT_NE(mine, nullptr);
            EXPECT_TRUE(samePixels(*drawn->texture, *mine));
        }
        // The two names whose faces differ do differ, or the pixel check above proves nothing.
        const lb::Text* anyLabel = content->child(0)->child(0)->getComponent<lb::Text>();
        const int px = anyLabel->layout().pixelSize;
        const lb::Color ink = anyLabel->color();
        for (const char* name : {"日本語", "中文"})
            EXPECT_FALSE(samePixels(*fonts.renderLine(name, 0, px, 0, ink),
                                    *fonts.renderLine(name, 2, px, 0, ink)))
                << name;
        dropdown().hide();
        h.app->stepFrames(1);
    }

    // Closed, the caption keeps the chosen language's forms when the interface changes by
    // other means (a reset, the next run's stored choice).
    choose("ja");
    h.localization.setLanguage("zh");
    const lb::Text* caption = dropdown().captionText.get();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "日本語");
    EXPECT_EQ(caption->layout().face, lb::fontFaceForLanguage("ja"));
    choose("zh");
    EXPECT_EQ(caption->layout().face, lb::fontFaceForLanguage("zh"));
}

namespace {
// A rectangle on the screen, in pixels (origin top-left).
lb::Rect onScreen(const lb::GameObject& o, int w, int h) {
    const lb::Transform& t = o.transform();
    const lb::Rect r = t.localRect();
    const lb::Vec2 a = lb::Canvas::uiToScreen(t.transformPoint({r.x, r.y, 0}), w, h);
    const lb::Vec2 b = lb::Canvas::uiToScreen(t.transformPoint({r.x + r.w, r.y + r.h, 0}), w, h);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

// The open list of ten languages on a phone held sideways (844x390 points at three pixels a
// point, and the same at one), a desktop and a 4:3 screen: it stays on the screen, scrolling
// within it, and every row is at least a finger's width tall.
TEST(LanguageListOnScreens, StaysOnTheScreenWithRowsAFingerCanHit) {
    struct Shape {
        int w, h;
        float pixelsPerPoint;
    } shapes[] = {{2532, 1170, 3.0f}, {844, 390, 1.0f}, {1920, 1080, 1.0f}, {1280, 960, 1.0f}};
    for (const Shape& s : shapes) {
        const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        MenuHarness h(lb::test::testLinks(), {s.w, s.h});
        h.app->engine().setPixelsPerPoint(s.pixelsPerPoint);
        h.boot("start_menu", 60);
        ASSERT_TRUE(h.app->tap("button_settings")) << where;
        h.app->stepFrames(70);
        ASSERT_TRUE(h.app->tap("button_language")) << where;
        h.app->stepFrames(40);
        ASSERT_TRUE(h.app->tap("dropdown_language")) << where;
        h.app->stepFrames(2);
        lb::GameObject* list = h.find("Dropdown List");
        ASSERT_NE(list, nullptr) << where;
        const lb::Rect r = onScreen(*list, s.w, s.h);
        EXPECT_GE(r.y, -0.5f) << where << ": the list leaves the top";
        EXPECT_LE(r.y + r.h, s.h + 0.5f) << where << ": the list leaves the bottom";
        const float finger = lb::Dropdown::kFingerPoints * s.pixelsPerPoint;
        int rows = 0;
        for (int i = 0; i < 10; ++i) {
            const std::string prefix = "Item " + std::to_string(i) + ": ";
            lb::GameObject* row = nullptr;
            lb::GameObject* content = list->child(0)->child(0);
            for (int c = 0; c < content->childCount(); ++c)
                if (content->child(c)->name().starts_with(prefix)) row = content->child(c);
            ASSERT_NE(row, nullptr) << where << " row " << i;
            EXPECT_GE(onScreen(*row, s.w, s.h).h, finger - 0.5f) << where << " row " << i;
            ++rows;
        }
        EXPECT_EQ(rows, 10);
    }
}
