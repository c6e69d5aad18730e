// What the level list scene is built from: the controller, fader and screen factor, the loading
// bar, the scroll view and the entry template; and a picture of the finished list.
#include "scenes/select_level_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "menus/item_level.h"
#include "menus/select_level.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

TEST(SelectLevelScene, EntryTemplateHasItsSevenChildren) {
    MenuHarness h;
    h.app->loadScene("select_level");
    // An instance is inspected, not the template itself, because active flags and the laid-out
    // size are read from it below.
    lb::GameObject* entry = lb::instantiate(levelItemPrefab());
    // Fatal on a mismatch: the checks below index children 0 to 6, so a shorter entry would be
    // read past its end.
    ASSERT_EQ(entry->childCount(), 7);
    EXPECT_NE(entry->child(0)->getComponent<lb::Image>(), nullptr);
    EXPECT_NE(entry->child(1)->getComponent<lb::Text>(), nullptr);
    ASSERT_GE(entry->child(2)->childCount(), 1);
    EXPECT_NE(entry->child(2)->child(0)->getComponent<lb::Text>(), nullptr);
    // Children 3, 4 and 5 are the stars. They start switched off while child 6 starts on, and
    // child order is part of what is pinned here.
    for (int star = 3; star <= 5; ++star) EXPECT_FALSE(entry->child(star)->activeSelf()) << star;
    EXPECT_TRUE(entry->child(6)->activeSelf());
    EXPECT_NE(entry->getComponent<Item_level>(), nullptr);
    EXPECT_NE(entry->getComponent<lb::Button>(), nullptr);
    const float height = entry->transform().rectSize().y;
    EXPECT_GT(height, 100.0f);
    EXPECT_LE(height, 170.0f);
}

TEST(SelectLevelScene, ControllerFaderBarAndHiddenList) {
    MenuHarness h;
    h.app->loadScene("select_level");
    lb::GameObject* manager = h.find("GameManager");
    ASSERT_NE(manager, nullptr);
    Select_level* select = manager->getComponent<Select_level>();
    ASSERT_NE(select, nullptr);
    // No frame has been stepped since the load, so this is the state the scene is built with,
    // before any fading has progressed.
    EXPECT_EQ(manager->getComponent<ScreenFader>()->fadeState, FadeState::Out);
    EXPECT_FALSE(select->scroll_view->activeSelf());
    EXPECT_FALSE(select->scrollBar->activeSelf());
    EXPECT_EQ(select->scroll_content->childCount(), 0);
    EXPECT_NE(h.find("AudioIntroController"), nullptr);

    // At an x scale of 100 the fill spans the bar, inside its border.
    lb::Transform& fill = select->loading_line->transform();
    lb::Transform& bar = select->loading_line->parent()->transform();
    // The fill's unscaled width times 100, plus its left offset counted once for each side, must
    // equal the bar. For example, a bar 500 wide with an offset of 5 needs a fill 4.9 wide: 490 +
    // 10 = 500.
    const float spanned = fill.rectSize().x * 100.0f + 2.0f * fill.anchoredPosition().x;
    EXPECT_NEAR(spanned, bar.rectSize().x, 1.0f);
}

TEST(SelectLevelScene, ScreenFactorIsReadyBeforeTheListSizesItself) {
    lb::HeadlessApp::Options wide;
    wide.width = 2160;
    wide.height = 1080;
    MenuHarness h(lb::test::testLinks(), wide);
    h.app->loadScene("select_level");
    // Read right after the load with no frame stepped, so the factor has to be set while the scene
    // loads. The tolerance accepts about 0.8889 to 0.8891.
    EXPECT_NEAR(Level_Manager::degreeScreenResolution, 0.889f, 1e-4f);
}

TEST(SelectLevelScene, Screenshot) {
    const std::filesystem::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build has no generated pack";
    MenuHarness h(lb::test::testLinks(), {}, nullptr, pack);
    // The index and scores are set before boot so that the list is built from them.
    Level_Manager::setIndex(7);
    h.prefs->setInt("level_6_score", 70000);
    h.prefs->setInt("level_7_score", 100000);
    h.prefs->setInt("level_8_score", 150000);
    h.boot("select_level", 30);
    const std::filesystem::path dir = std::filesystem::path(LB_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    // Taken before finishList(), while loading is still on screen. The check covers saving the
    // picture, not what it looks like.
    EXPECT_TRUE(h.app->screenshot((dir / "select_level_loading.png").string()));
    h.finishList();
    h.app->stepFrames(60);
    EXPECT_TRUE(h.app->screenshot((dir / "select_level.png").string()));
}
