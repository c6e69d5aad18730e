// The animator's state machine and clip events, and the plain animation component.
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/animation.h"

using namespace lb;

namespace {

// Stands in for the components whose operations clip events call.
class EventLog : public Component {
public:
    // The frame number is read at the moment of the call, so a test can check in which frame an
    // event ran as well as how often.
    std::vector<std::pair<std::string, uint64_t>> calls;  // operation, frame
    void hit() { calls.emplace_back("hit", Time::frameCount()); }
    void other() { calls.emplace_back("other", Time::frameCount()); }
    // The qualification is needed because this member hides the free function of the same name. A
    // caller can still use the object for the rest of the frame, since removal happens when the
    // frame ends.
    void destroy() { lb::destroy(&gameObject()); }
    int count(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == op;
        return n;
    }
    // A clip event carries only a string, and this table is what turns that string into a member
    // call. The table is built on the first request and then shared by every EventLog. A name must
    // match an entry exactly, otherwise nothing is called and a line is logged.
    const MethodTable& methodTable() const override {
        static const MethodTable t = MethodTable::of<EventLog>({{"hit", &EventLog::hit},
                                                                {"other", &EventLog::other},
                                                                {"destroy", &EventLog::destroy}});
        return t;
    }
};

// A clip writing one float into `out`, from `from` to `to` over `seconds`.
AnimationClipPtr ramp(const std::string& name, float seconds, float from, float to, float* out,
                      bool loop = false) {
    // With zero seconds both keys fall on time 0. The tests that do this pass equal end values, so
    // the pose is the same whichever key is used.
    auto clip = std::make_shared<AnimationClip>(name, seconds, loop);
    // The setter keeps the raw pointer and ignores the object it is given, so the float must
    // outlive every frame that plays the clip. Tests use a local variable and run no frames after
    // it is gone.
    clip->addTrack(std::vector<Keyframe<float>>{{0.0f, from}, {seconds, to}},
                   [out](GameObject&, float v) { *out = v; });
    return clip;
}

// Each test gets a fresh engine and one object holding an EventLog and an Animator. The engine is
// a member, so it is constructed before the constructor body calls createObject. The three
// pointers are plain observers and are not deleted here.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // Some tests compare the exact number of log lines, so lines left by an earlier test have
        // to go first.
        Log::setEcho(false);
        Log::clear();
        object = createObject("panel");
        events = object->addComponent<EventLog>();
        animator = object->addComponent<Animator>();
    }
    // The default step is a sixtieth of a second, so 15 steps make 0.25 s and 30 make 0.5 s. The
    // expected values in the tests rest on this.
    void step(int frames = 1, float delta = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.frame(delta);
    }
    Engine engine;
    GameObject* object = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, BoolsDriveTheStatesBothWays) {
    // The pause overlay: hidden until "isPause", fading in over half a second, out again after.
    float alpha = -1.0f;
    // The state added first is the one the animator starts in. The last transition has no
    // conditions and an exit time of 1, so it is taken when "hiding" has played once, without any
    // change to the bool.
    auto controller = std::make_shared<AnimatorController>();
    controller->addBool("isPause")
        .addState("hidden", ramp("hidden", 0.0f, 0.0f, 0.0f, &alpha))
        .addState("shown", ramp("show", 0.5f, 0.0f, 1.0f, &alpha))
        .addState("hiding", ramp("hide", 0.5f, 1.0f, 0.0f, &alpha))
        .addTransition({"hidden", "shown", {{"isPause", true}}})
        .addTransition({"shown", "hiding", {{"isPause", false}}})
        .addTransition({"hiding", "shown", {{"isPause", true}}})
        .addTransition({"hiding", "hidden", {}, 1.0f});
    // Alpha begins at -1, a value no clip here produces, so reading 0 before any frame has run
    // proves that setting the controller wrote the pose.
    animator->setController(controller);
    EXPECT_EQ(animator->currentState(), "hidden");
    EXPECT_EQ(alpha, 0.0f) << "the first pose is written at once";

    step(10);
    EXPECT_EQ(animator->currentState(), "hidden");
    animator->setBool("isPause", true);
    EXPECT_TRUE(animator->getBool("isPause"));
    // The change of state happens within the first of these frames and that frame's time already
    // counts for the new clip: 15/60 = 0.25 s of 0.5 s gives exactly half.
    step(15);
    EXPECT_EQ(animator->currentState(), "shown");
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    step(60);
    EXPECT_EQ(alpha, 1.0f) << "a clip that does not loop holds its last pose";

    animator->setBool("isPause", false);
    // The falling clip is also at its middle after 0.25 s, so the same 0.5 is expected as on the
    // way in.
    step(15);
    EXPECT_EQ(animator->currentState(), "hiding");
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    // These frames bring the total to 30/60 = 0.5 s, a normalized time of 1, which meets the exit
    // time.
    step(15);
    EXPECT_EQ(animator->currentState(), "hidden") << "left after one pass";
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    float flash = 0.0f;
    // Parameters and states have separate names: "flash" is both a trigger and a state, and "idle"
    // both a bool and a state. The condition on "flash" gives no value because a trigger is either
    // set or not.
    auto controller = std::make_shared<AnimatorController>();
    controller->addTrigger("flash")
        .addBool("idle", true)
        .addState("idle", ramp("still", 0.0f, 0.0f, 0.0f, &flash))
        .addState("flash", ramp("flash", 0.25f, 1.0f, 0.0f, &flash))
        .addTransition({"idle", "flash", {{"flash"}}})
        .addTransition({"flash", "idle", {}, 1.0f});
    animator->setController(controller);
    step();

    animator->setTrigger("flash");
    animator->setTrigger("flash");  // set twice before it is used: still one transition
    step();
    EXPECT_EQ(animator->currentState(), "flash");
    int flashes = 0;
    // Starting from "flash" keeps the run already in progress out of the count, so only a new
    // entry adds to it. The 120 frames last 2 s, eight times the length of the flash clip, which
    // leaves ample time for a second one to show.
    std::string before = "flash";
    for (int i = 0; i < 120; ++i) {
        step();
        if (animator->currentState() == "flash" && before != "flash") ++flashes;
        // The name is copied into an owned string so that it can be compared after the next step
        // has changed the state.
        before = std::string(animator->currentState());
    }
    EXPECT_EQ(flashes, 0) << "the trigger went with the transition it fired";
    EXPECT_EQ(animator->currentState(), "idle");

    // No frame runs between the two calls, so the trigger is gone before any transition is tested
    // against it.
    animator->setTrigger("flash");
    animator->resetTrigger("flash");
    step();
    EXPECT_EQ(animator->currentState(), "idle") << "a reset trigger fires nothing";

    // Three calls, three lines: a bool set on a trigger, a trigger set on a bool, and a name the
    // controller does not have.
    animator->setBool("flash", true);
    animator->setTrigger("idle");
    animator->setBool("nothing", true);
    EXPECT_EQ(Log::lines().size(), 3u) << "a wrong kind or an unknown name is logged";
}

TEST_F(AnimatorTest, AClipEventIsCalledExactlyOnceAtItsTimeWhateverTheFrameLength) {
    struct Case {
        const char* what;
        float delta;
        uint64_t frameOfCall;  // the first frame whose step reaches 0.5 s
    };
    // The event lies at 0.5 s. Steps of 1/60 reach it in frame 30, steps of 0.25 in frame 2, and a
    // step of 5 s passes it in frame 1.
    const Case cases[] = {
        {"60 frames a second", 1.0f / 60.0f, 30},
        {"4 frames a second", 0.25f, 2},
        {"one frame jumps past the event and the end", 5.0f, 1},
    };
    for (const Case& c : cases) {
        // This engine hides the fixture's, so each case counts its frames from the start and the
        // recorded frame can be compared with the table. The object must be created after it,
        // because createObject is not told which engine to use.
        Engine engine;
        GameObject* o = createObject("star");
        auto* log = o->addComponent<EventLog>();
        auto* anim = o->addComponent<Animator>();
        float value = 0.0f;
        auto clip = std::make_shared<AnimationClip>("pop", 1.0f);
        clip->addTrack(std::vector<Keyframe<float>>{{0.0f, 0.0f}, {1.0f, 1.0f}},
                       [&value](GameObject&, float v) { value = v; });
        clip->addEvent(0.5f, "hit");
        auto controller = std::make_shared<AnimatorController>();
        controller->addState("pop", clip);
        anim->setController(controller);
        // At the shortest step, 80 frames last about 1.33 s. That goes beyond the end of the clip,
        // so an event repeated while the last pose is held would be counted.
        for (int i = 0; i < 80; ++i) engine.frame(c.delta);
        // This has to stop the test on failure, since the next line reads the first recorded call
        // and the list might be empty.
        ASSERT_EQ(log->count("hit"), 1) << c.what;
        EXPECT_EQ(log->calls[0].second, c.frameOfCall) << c.what;
        EXPECT_EQ(value, 1.0f) << c.what;
    }
}

TEST_F(AnimatorTest, ALongFramePlaysEveryPassAndEveryStateItCrosses) {
    // A looping clip passes its event once per pass; exit-time transitions chain within a frame
    // and the time left over goes on in the next state.
    float a = 0.0f, b = 0.0f;
    // This clip has no track, only an event, so nothing but the recorded calls shows how many
    // passes were played.
    auto looping = std::make_shared<AnimationClip>("spin", 0.5f, true);
    looping->addEvent(0.25f, "hit");
    auto first = ramp("first", 1.0f, 0.0f, 1.0f, &a);
    // A clip pointer refers to a const clip, but ramp created the object as non-const, so casting
    // and adding an event is well defined. It is done before the controller plays the clip. The
    // event sits exactly on the end, so it must be called before the state is left.
    std::const_pointer_cast<AnimationClip>(first)->addEvent(1.0f, "other");
    auto second = ramp("second", 1.0f, 0.0f, 1.0f, &b);
    auto controller = std::make_shared<AnimatorController>();
    controller->addState("first", first)
        .addState("second", second)
        .addState("spin", looping)
        .addTransition({"first", "second", {}, 1.0f})
        .addTransition({"second", "spin", {}, 1.0f});
    animator->setController(controller);
    step(1, 3.25f);  // 1 s of first, 1 s of second, 1.25 s of spin: passes at 0.25, 0.75, 1.25
    EXPECT_EQ(animator->currentState(), "spin");
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events->count("other"), 1);
    EXPECT_EQ(events->count("hit"), 3);
    // Normalized time is not wrapped for a looping clip: 1.25 s / 0.5 s = 2.5, two full passes and
    // half of a third.
    EXPECT_NEAR(animator->normalizedTime(), 2.5, 1e-6);
}

TEST_F(AnimatorTest, AClosingClipThatEndsByDestroyingItsBoxRemovesIt) {
    // The invitation box: open until "closeMessage", then a closing clip whose end calls
    // `destroy` on the box.
    float scale = 1.0f;
    auto closing = std::make_shared<AnimationClip>("close", 0.3f);
    closing->addTrack(std::vector<Keyframe<float>>{{0.0f, 1.0f}, {0.3f, 0.0f}},
                      [&scale](GameObject&, float v) { scale = v; });
    closing->addEvent(0.3f, "destroy");
    auto controller = std::make_shared<AnimatorController>();
    controller->addTrigger("closeMessage")
        .addState("open", nullptr)
        .addState("closing", closing)
        .addTransition({"", "closing", {{"closeMessage"}}});
    animator->setController(controller);
    // The reference turns false once the object is destroyed. The fixture's raw pointer would
    // dangle and could not be tested.
    Ref<GameObject> box(object);
    step(5);
    animator->setTrigger("closeMessage");
    // 17/60 is about 0.283 s, just short of the event at 0.3 s. The next frame makes 18/60 = 0.3 s
    // and reaches it.
    step(17);
    EXPECT_TRUE(box);
    step(1);
    EXPECT_FALSE(box) << "destroyed at the end of the frame its clip ended";
    // The final pose is written even though the same frame destroys the box. The value lives in
    // the test, so it can be read afterwards.
    EXPECT_EQ(scale, 0.0f);
}

TEST_F(AnimatorTest, AnUnknownEventNameIsLogged) {
    auto clip = std::make_shared<AnimationClip>("typo", 0.1f);
    // An event at time 0 lies on the starting point of the clip and must still be called, not
    // skipped as already passed.
    clip->addEvent(0.0f, "destory");
    auto controller = std::make_shared<AnimatorController>();
    controller->addState("typo", clip);
    animator->setController(controller);
    // 20 frames are about 0.33 s, more than three times the clip's length, so a call repeated
    // after the end would add lines.
    step(20);
    ASSERT_EQ(Log::lines().size(), 1u) << "called once, logged once";
    EXPECT_EQ(Log::lines()[0], "no operation 'destory' on 'panel'");
}

TEST_F(AnimatorTest, TheAnimationComponentPlaysItsClipOnRequest) {
    // A win-panel star: at rest until play(), then it grows, overshoots and settles.
    GameObject* star = createObject("star");
    auto* anim = star->addComponent<Animation>();
    auto clip = std::make_shared<AnimationClip>("appear", 0.5f);
    clip->addTrack(
        std::vector<Keyframe<Vec3>>{
            {0.0f, {0, 0, 0}}, {0.4f, {1.2f, 1.2f, 1.2f}}, {0.5f, {1, 1, 1}}},
        [](GameObject& o, Vec3 s) { o.transform().setLocalScale(s); });
    anim->setClip(clip);
    star->transform().setLocalScale({0, 0, 0});
    // These 30 frames last as long as the whole clip, so a component that started by itself would
    // have left the star at full size.
    step(30);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(star->transform().localScale(), (Vec3{0, 0, 0}));

    anim->play();
    EXPECT_TRUE(anim->isPlaying());
    // 24/60 = 0.4 s is the time of the middle key, where the overshoot peaks. Six more frames
    // reach 0.5 s, the last key and the end of playing.
    step(24);
    EXPECT_NEAR(star->transform().localScale().x, 1.2f, 1e-4);
    step(6);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(star->transform().localScale(), (Vec3{1, 1, 1}));
    step(10);
    EXPECT_EQ(star->transform().localScale(), (Vec3{1, 1, 1})) << "the last pose stays";
}
