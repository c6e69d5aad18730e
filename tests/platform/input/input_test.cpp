// Taps, drags and pinches: which control a tap reaches, that drags and pinches never click,
// that a touch counts once, the back key and the zoom keys.
#include "platform/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

namespace {

// Runs the input path without a window: each test builds a small scene, feeds it taps, raw pointer
// events or SDL events, steps frames, and checks who reacted. Buttons report through the shared
// clicks list, and a recorder component notes drags and pinches. Events are queued and take effect
// when a frame is stepped, so a check comes after the step. Positions are screen pixels with (960,
// 540) at the centre and y growing downwards, while layout offsets in the canvas grow upwards.
class InputTest : public ::testing::Test {
protected:
    // The builder is copied into the registered scene, so the scene does not depend on the
    // argument. A failed ASSERT here leaves only load(), not the test that called it. The extra
    // frame lets the new scene run once before input arrives.
    void load(std::function<void()> build) {
        app.registerScene("t", [build](Scene&) { build(); });
        ASSERT_TRUE(app.loadScene("t"));
        app.stepFrames(1);
    }
    // A button that records its clicks under the given name.
    Button* button(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos) {
        Button* b = ui::makeButton(parent, name, name, size, pos);
        // The name is captured by value because the handler outlives this call. The clicks list is
        // declared after app and so destroyed before it, which means no click may be raised while
        // app is torn down.
        b->onClick.add([this, name] { clicks.push_back(name); });
        return b;
    }
    // A raw pointer event for the next frame.
    void push(InputEvent::Kind kind, int id, Vec2 at) { app.input().push({kind, id, at, 0.0f}); }
    HeadlessApp app;
    std::vector<std::string> clicks;
};

// Zero-initialised, so fields not set here are 0. The which field is what tells a real mouse from
// the one SDL makes up for a touch.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives touch positions as fractions of the window, so (0.5, 0.5) is its centre. The fixed
// finger id ties a release to its press.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST_F(InputTest, TapReachesTheTopmostGraphicAndClicksItsNearestButton) {
    load([this] {
        Canvas* low = ui::makeCanvas("low", 0);
        Canvas* high = ui::makeCanvas("high", 5);
        button(&low->gameObject(), "under", {400, 400}, {0, 0});
        button(&low->gameObject(), "over", {200, 200}, {0, 0});  // later sibling: on top
        // "beside" is created after this button, so creation order alone would put it on top. The
        // canvas order, 5 against 0, has to decide first.
        button(&high->gameObject(), "top_canvas", {100, 100}, {400, 0});
        button(&low->gameObject(), "beside", {100, 100}, {400, 0});  // under the higher canvas
    });
    app.tapAt(960, 540);        // both "under" and "over" are here
    // "over" reaches 100 pixels to each side of the centre and "under" 200, so 150 is outside the
    // first and inside the second.
    app.tapAt(960 + 150, 540);  // only "under"
    app.tapAt(960 + 400, 540);  // "beside" lies under the canvas with the higher order
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under", "top_canvas"}));
    app.tap("over");  // a tap on its label (a child text) also clicks it
    EXPECT_EQ(clicks.back(), "over");
}

TEST_F(InputTest, NonInteractableButtonSwallowsTheTapAndPassThroughGraphicsDoNot) {
    Button* blocked = nullptr;
    Image* glass = nullptr;
    // The builder fills the test's local pointers by reference, so it may run only while this test
    // body is active.
    load([&] {
        Canvas* c = ui::makeCanvas("c");
        button(&c->gameObject(), "below", {400, 400}, {0, 0});
        blocked = button(&c->gameObject(), "blocked", {200, 200}, {0, 0});
        // Created last and 800 wide, this image lies over both buttons at the tapped point.
        glass = ui::makeImage(&c->gameObject(), "glass", {800, 800}, {}, {1, 1, 1, 0.2f});
    });
    glass->raycastTarget = false;
    blocked->setInteractable(false);
    app.tapAt(960, 540);
    EXPECT_TRUE(clicks.empty()) << "the button beneath must not hear it either";
    blocked->setInteractable(true);
    app.tapAt(960, 540);
    EXPECT_EQ(clicks, (std::vector<std::string>{"blocked"}));
    // A full-screen image on top stops taps, unless a group lets them through.
    glass->raycastTarget = true;
    app.tapAt(960, 540);
    EXPECT_EQ(clicks.size(), 1u) << "a full-screen image stops taps";
    // The image is still a raycast target, so the group on the same object must overrule that
    // setting. The tap then reaches "blocked" again.
    glass->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    app.tapAt(960, 540);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputTest, CanvasGroupMakesButtonsBelowItNonInteractable) {
    CanvasGroup* group = nullptr;
    load([&] {
        Canvas* c = ui::makeCanvas("c");
        GameObject* panel = createObject("panel", &c->gameObject());
        panel->transform().stretchToParent();
        group = panel->addComponent<CanvasGroup>();
        button(panel, "inside", {200, 200}, {0, 0});
    });
    // Only the group changes; the button's own setting is left alone, so the block must come from
    // an ancestor.
    group->interactable = false;
    app.tap("inside");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, DragNeverClicksButAShortWobbleStillDoes) {
    ScrollView* scroll = nullptr;
    load([&] {
        Canvas* c = ui::makeCanvas("c");
        scroll = ui::makeScrollView(&c->gameObject(), "list", {600, 600}, {0, 0});
        GameObject* content = scroll->content.get();
        // Content 3000 high in a view of 600 leaves room to scroll.
        content->transform().makeRect().sizeDelta = {0, 3000};
        Button* b = button(content, "entry", {500, 100}, {0, 0});
        RectData& r = b->transform().makeRect();
        // Pins the entry to the top edge of the content, 200 below it.
        r.anchorMin = r.anchorMax = {0.5f, 1.0f};
        r.anchoredPosition = {0, -200};
    });
    const Vec2 p = app.screenCenter(*app.find("entry"));
    const float before = scroll->content->transform().anchoredPosition().y;
    // The list follows the finger, so the release can still be over the entry. It is the drag
    // itself that has to suppress the click.
    app.drag(p.x, p.y, p.x, p.y - 200, 8);
    EXPECT_TRUE(clicks.empty());
    EXPECT_GT(scroll->content->transform().anchoredPosition().y, before + 100)
        << "the list moved up with the finger";
    // Movement left over from the drag would shift the entry between measuring its centre and
    // pressing it.
    scroll->stopMovement();
    scroll->content->transform().setAnchoredPosition({0, 0});
    app.stepFrames(1);
    const Vec2 q = app.screenCenter(*app.find("entry"));
    // Three across and four down make a distance of 5 pixels.
    app.drag(q.x, q.y, q.x + 3, q.y + 4, 3);  // under the threshold: a tap
    EXPECT_EQ(clicks, (std::vector<std::string>{"entry"}));
}

TEST_F(InputTest, ATouchCountsOnceThoughSdlAlsoReportsItAsAMouse) {
    load([this] {
        Canvas* c = ui::makeCanvas("c");
        button(&c->gameObject(), "b", {300, 300}, {0, 0});
    });
    app.pushSdlEvent(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    // This is the copy SDL makes of a touch, marked by SDL_TOUCH_MOUSEID. If it were counted too,
    // the frame would give two clicks.
    app.pushSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 960, 540));
    app.pushSdlEvent(finger(SDL_FINGERUP, 0.5f, 0.5f));
    app.pushSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 960, 540));
    app.stepFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
    // A real mouse still clicks.
    app.pushSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 960, 540));
    app.pushSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 960, 540));
    app.stepFrames(1);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputTest, PressAndReleaseMustLandOnTheSameButton) {
    load([this] {
        Canvas* c = ui::makeCanvas("c");
        button(&c->gameObject(), "left", {100, 100}, {-60, 0});
        button(&c->gameObject(), "right", {100, 100}, {60, 0});
    });
    // Closer together than the drag threshold would allow is impossible here, so press on
    // one and release on the other through raw events in one frame.
    InputSystem& in = app.input();
    // "left" covers x from -110 to -10 about the centre and "right" from 10 to 110, so each event
    // lands inside a different button. No move is sent between them.
    in.push({InputEvent::Kind::PointerDown, 1, {960 - 60, 540}, 0});
    in.push({InputEvent::Kind::PointerUp, 1, {960 + 60, 540}, 0});
    app.stepFrames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
    load([] {});
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    app.pushSdlEvent(esc);
    app.stepFrames(1);
    EXPECT_TRUE(Input::backKeyDown());
    // No key-up event is sent; the state must clear by itself with the next frame.
    app.stepFrames(1);
    EXPECT_FALSE(Input::backKeyDown());
    SDL_Event back = esc;
    // The Android back key has to give the same result as Escape. The copy keeps the key-down
    // type.
    back.key.keysym.sym = SDLK_AC_BACK;
    app.pushSdlEvent(back);
    app.stepFrames(1);
    EXPECT_TRUE(Input::backKeyDown());
    app.pressBack();
    EXPECT_TRUE(Input::backKeyDown());
}

namespace {

// Records what a pinch handler hears, and takes the clicks and drags of the area it sits on.
class PinchRecorder : public Component,
                      public PinchHandler,
                      public ClickHandler,
                      public DragHandler {
public:
    std::vector<std::string> heard;
    // Holds the begin event first and then the moves. The end event is not stored, so three
    // entries mean one begin and two moves.
    std::vector<PinchEvent> pinches;
    void onBeginPinch(const PinchEvent& e) override {
        heard.push_back("begin");
        pinches.push_back(e);
    }
    void onPinch(const PinchEvent& e) override {
        heard.push_back("pinch");
        pinches.push_back(e);
    }
    void onEndPinch(const PinchEvent&) override { heard.push_back("end"); }
    void onPointerClick(const PointerEvent&) override { heard.push_back("click"); }
    void onBeginDrag(const PointerEvent&) override { heard.push_back("beginDrag"); }
    // Moves are not recorded, so the expected lists do not depend on how many a drag takes.
    void onDrag(const PointerEvent&) override {}
    void onEndDrag(const PointerEvent&) override { heard.push_back("endDrag"); }
};

}  // namespace

TEST_F(InputTest, TwoFingersPinchTheHandlerUnderTheFirstAndNeitherTapsNorDrags) {
    PinchRecorder* recorder = nullptr;
    load([&] {
        Canvas* c = ui::makeCanvas("c", 0);
        // The image gives the recorder an area that a pointer can hit.
        Image* area = ui::makeImage(&c->gameObject(), "area", {1200, 800}, {});
        recorder = area->gameObject().addComponent<PinchRecorder>();
    });
    // Fingers 200 px apart about (960, 540), spread to 400 px while the midpoint moves 50 px.
    push(InputEvent::Kind::PointerDown, 1, {860, 540});
    push(InputEvent::Kind::PointerDown, 2, {1060, 540});
    app.stepFrames(1);
    EXPECT_TRUE(app.input().pinching());
    push(InputEvent::Kind::PointerMove, 1, {810, 540});
    push(InputEvent::Kind::PointerMove, 2, {1210, 540});
    app.stepFrames(1);
    push(InputEvent::Kind::PointerUp, 2, {1210, 540});
    app.stepFrames(1);
    EXPECT_FALSE(app.input().pinching());
    // The finger left over neither drags nor taps when it moves and lifts.
    push(InputEvent::Kind::PointerMove, 1, {500, 300});
    push(InputEvent::Kind::PointerUp, 1, {500, 300});
    app.stepFrames(1);
    EXPECT_FALSE(app.input().pinching());
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"begin", "pinch", "pinch", "end"}));
    ASSERT_EQ(recorder->pinches.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->pinches[0].scale, 1.0f);
    EXPECT_EQ(recorder->pinches[0].centre, (Vec2{960, 540}));
    // Each finger's move is a step compared with the one before: 250/200, then 400/250.
    EXPECT_FLOAT_EQ(recorder->pinches[1].scale, 1.25f);
    // The scales multiply to the whole change: 1.25 * 1.6 = 2, which is 400 / 200.
    EXPECT_FLOAT_EQ(recorder->pinches[2].scale, 1.6f);
    EXPECT_EQ(recorder->pinches[2].centre, (Vec2{1010, 540}));
    // The midpoint goes from 960 to 935 when the first finger moves and to 1010 when the second
    // does, so the steps are -25 and 75.
    EXPECT_EQ(recorder->pinches[1].delta + recorder->pinches[2].delta, (Vec2{50, 0}));
    // A new single finger taps again.
    app.tapAt(960, 540);
    EXPECT_EQ(recorder->heard.back(), "click");
}

TEST_F(InputTest, ASecondFingerEndsADragAndIsIgnoredWhereNothingTakesAPinch) {
    PinchRecorder* recorder = nullptr;
    load([&] {
        Canvas* c = ui::makeCanvas("c", 0);
        Image* area = ui::makeImage(&c->gameObject(), "area", {800, 800}, {-500, 0});
        recorder = area->gameObject().addComponent<PinchRecorder>();
        button(&c->gameObject(), "plain", {300, 300}, {500, 0});
    });
    // On the button a second finger changes nothing: the first still clicks.
    push(InputEvent::Kind::PointerDown, 1, {1460, 540});
    // This point is on the button too, but the second finger is ignored because nothing under the
    // first one takes pinches.
    push(InputEvent::Kind::PointerDown, 2, {1400, 500});
    app.stepFrames(1);
    EXPECT_FALSE(app.input().pinching());
    push(InputEvent::Kind::PointerUp, 2, {1400, 500});
    push(InputEvent::Kind::PointerUp, 1, {1460, 540});
    app.stepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"plain"}));
    // A drag on the pinch area ends when the second finger comes, and the pinch takes over.
    push(InputEvent::Kind::PointerDown, 1, {400, 540});
    app.stepFrames(1);
    // 60 pixels are well past the drag threshold, so "beginDrag" comes before the second finger
    // lands.
    push(InputEvent::Kind::PointerMove, 1, {460, 540});
    app.stepFrames(1);
    push(InputEvent::Kind::PointerDown, 2, {600, 540});
    app.stepFrames(1);
    // Lifting either finger ends the pinch. The other then lifts without a second "end" or a
    // click.
    push(InputEvent::Kind::PointerUp, 1, {460, 540});
    push(InputEvent::Kind::PointerUp, 2, {600, 540});
    app.stepFrames(1);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"beginDrag", "endDrag", "begin", "end"}));
}

TEST_F(InputTest, ZoomKeysFromSdlAreDownForOneFrameAndRepeatWhenHeld) {
    load([] {});
    auto key = [&](SDL_Keycode sym, int repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = static_cast<Uint8>(repeat);
        app.pushSdlEvent(e);
    };
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // The keypad keys share a value with the main ones, while the equals key keeps its own and is
    // not reported as plus.
    for (const Case& c :
         {Case{SDLK_PLUS, Key::Plus}, Case{SDLK_KP_PLUS, Key::Plus}, Case{SDLK_EQUALS, Key::Equals},
          Case{SDLK_MINUS, Key::Minus}, Case{SDLK_KP_MINUS, Key::Minus}}) {
        key(c.sym, 0);
        app.stepFrames(1);
        EXPECT_TRUE(app.input().keyDown(c.key)) << c.sym;
        app.stepFrames(1);
        EXPECT_FALSE(app.input().keyDown(c.key)) << c.sym;
        // A repeat event arrives with no key-up before it and must count as a new press, so a held
        // key keeps working.
        key(c.sym, 1);
        app.stepFrames(1);
        EXPECT_TRUE(app.input().keyDown(c.key)) << c.sym << " held";
    }
    key(SDLK_a, 0);
    app.stepFrames(1);
    EXPECT_FALSE(app.input().keyDown(Key::Plus) || app.input().keyDown(Key::Minus) ||
                 app.input().keyDown(Key::Equals));
}
