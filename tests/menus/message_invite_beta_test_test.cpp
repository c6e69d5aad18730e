// The beta-test invitation box: its text, OK opening the beta page, and the closing animation
// removing the box.
#include "menus/message_invite_beta_test.h"

#include <gtest/gtest.h>

#include "menus/start_menu.h"
#include "platform/core/game_object.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

class InvitationTest : public ::testing::Test {
protected:
    // Searched for anew on each call, so it gives null once the box has been removed and no stale
    // pointer is kept.
    lb::GameObject* box() { return h.find("message_invite"); }
    MenuHarness h;
};

}  // namespace

TEST_F(InvitationTest, OkOpensTheBetaPageAndTheClosingAnimationRemovesTheBox) {
    h.boot("start_menu", 5);
    ASSERT_TRUE(h.app->tap("button_beta"));
    h.app->stepFrames(2);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->parent(), h.find("Canvas"));
    EXPECT_EQ(box()->transform().localScale(), (lb::Vec3{1, 1, 1}));
    EXPECT_EQ(h.app->text("txt"), h.localization.text("inviteBetaTest"));
    // The search is case-sensitive, so the bare key inviteBetaTest, with its capital B, would not
    // pass as the text.
    EXPECT_NE(h.app->text("txt").find("beta"), std::string::npos);

    h.app->stepFrames(30);
    ASSERT_TRUE(h.app->tap("button_message_ok"));
    // Checked before any frame is stepped: the tap itself opens the page, without waiting for the
    // animation.
    EXPECT_EQ(h.urls.urls(), std::vector<std::string>{lb::test::testLinks().beta});
    EXPECT_NE(box(), nullptr);  // the animation plays first
    h.app->stepFrames(60);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(h.app->engine().scenes().activeScene()->name(), "start_menu");
}

TEST_F(InvitationTest, NoClosesWithoutOpeningAndEachPressMakesAnotherBox) {
    h.localization.setLanguage("es");
    h.boot("start_menu", 5);
    h.component<Start_menu>("GameManager")->btn_betaTest();
    h.component<Start_menu>("GameManager")->btn_betaTest();
    h.app->stepFrames(30);
    lb::GameObject* canvas = h.find("Canvas");
    int boxes = 0;
    // Counted by name among the canvas's children, because find gives back one object and couldn't
    // tell two boxes from one.
    for (const auto& c : canvas->children()) boxes += c->name() == "message_invite" ? 1 : 0;
    EXPECT_EQ(boxes, 2);
    const std::string shown = h.app->text("txt");
    EXPECT_EQ(shown, h.localization.text("inviteBetaTest"));
    EXPECT_NE(shown.find("beta"), std::string::npos);  // the Spanish text, not the English one
    EXPECT_EQ(shown.find("Join"), std::string::npos);
    // Both boxes have a button of this name. One tap must close one box and leave the other, hence
    // the count of 1 below.
    ASSERT_TRUE(h.app->tap("button_message_no"));
    h.app->stepFrames(60);
    boxes = 0;
    for (const auto& c : canvas->children()) boxes += c->name() == "message_invite" ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(h.urls.urls().empty());
}

TEST_F(InvitationTest, SetMessageReplacesTheText) {
    h.boot("start_menu", 2);
    h.component<Start_menu>("GameManager")->btn_betaTest();
    h.app->stepFrames(2);
    box()->getComponent<MessageInviteBetaTest>()->setMessage("Hello");
    // Read without stepping a frame, so the new text must be in place as soon as setMessage
    // returns.
    EXPECT_EQ(h.app->text("txt"), "Hello");
}
