// The component model: lifecycle order, routines, delayed calls, destruction and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

using namespace lb;

namespace {

// Components under test record what happens to them in g_events or in their own fields, and the
// tests compare those records after driving an Engine by hand. Time moves only through the
// fixture's step(), 1/60 s a frame, so a wait can be checked to the exact frame. The recorders
// share one list, which also shows the order of events between objects, and SetUp() empties it
// because it outlives a single test.
std::vector<std::string> g_events;

class Recorder : public Component {
public:
    std::string tag = "r";
    void ping() { g_events.push_back(tag + ".ping"); }
    // invoke() finds a method by its text name through this table. The static is built on the
    // first call and shared by all recorders.
    const MethodTable& methodTable() const override {
        static const MethodTable t = MethodTable::of<Recorder>({{"ping", &Recorder::ping}});
        return t;
    }

protected:
    void awake() override { g_events.push_back(tag + ".awake"); }
    void onEnable() override { g_events.push_back(tag + ".enable"); }
    void start() override { g_events.push_back(tag + ".start"); }
    void update() override { g_events.push_back(tag + ".update"); }
    void onDisable() override { g_events.push_back(tag + ".disable"); }
    void onDestroy() override { g_events.push_back(tag + ".destroy"); }
};

class Stepper : public Component {
public:
    int steps = 0;
    std::vector<uint64_t> frames;
    // Counts before it waits, so one step is due as soon as the routine starts. The loop has no
    // exit of its own, so something outside must end it.
    Routine everyFrame() {
        for (;;) {
            ++steps;
            frames.push_back(Time::frameCount());
            co_await nextFrame();
        }
    }
    // Both parameters are taken by value, which copies them into the coroutine's state, so they
    // stay valid across the wait.
    Routine waitThenMark(float s, bool real) {
        if (real)
            co_await realSeconds(s);
        else
            co_await seconds(s);
        frames.push_back(Time::frameCount());
    }
};

class CoreTest : public ::testing::Test {
protected:
    // The log is reached through static calls, so lines of an earlier test could satisfy a check
    // here. The engine member is built before SetUp() runs, so anything it logged goes too.
    void SetUp() override {
        g_events.clear();
        Log::setEcho(false);
        Log::clear();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    Engine engine;
};

}  // namespace

TEST_F(CoreTest, LifecycleRunsInOrderAndStartComesBeforeTheFirstUpdate) {
    engine.scenes().registerScene("a", [](Scene&) {
        GameObject* o = createObject("o");
        // The tag is set after addComponent, yet the expected "x.awake" carries it: objects of a
        // scene wake only once the builder has returned.
        o->addComponent<Recorder>()->tag = "x";
    });
    engine.scenes().loadSceneNow("a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"x.awake", "x.enable"}));
    step(2);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"x.awake", "x.enable", "x.start", "x.update", "x.update"}));
    g_events.clear();
    find("o")->setActive(false);
    find("missing");
    EXPECT_EQ(g_events, (std::vector<std::string>{"x.disable"}));
    g_events.clear();
    engine.scenes().loadSceneNow("a");  // reload: the old object is torn down first
    // No second "x.disable" is expected, because the object was already inactive when the reload
    // destroyed it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"x.destroy", "x.awake", "x.enable"}));
}

TEST_F(CoreTest, InactiveObjectsWakeWhenFirstActivated) {
    GameObject* o = createObject("o");
    o->setActive(false);
    o->addComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    o->setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.awake", "r.enable"}));
    EXPECT_EQ(find("o"), o);
    o->setActive(false);
    EXPECT_EQ(find("o"), nullptr) << "find sees active objects only";
}

TEST_F(CoreTest, RoutineRunsToItsFirstWaitInsideStartAndThenOncePerFrame) {
    GameObject* o = createObject("o");
    auto* s = o->addComponent<Stepper>();
    step();
    s->startRoutine(s->everyFrame());
    EXPECT_EQ(s->steps, 1);
    step(3);
    EXPECT_EQ(s->steps, 4);
    // Frame 1 was over when the routine started, so its first entry is 1 and the three steps add
    // 2, 3 and 4.
    EXPECT_EQ(s->frames, (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST_F(CoreTest, RoutineIsNeverResumedAfterItsOwnerIsDeactivatedOrDestroyed) {
    GameObject* a = createObject("a");
    GameObject* b = createObject("b");
    auto* sa = a->addComponent<Stepper>();
    auto* sb = b->addComponent<Stepper>();
    sa->startRoutine(sa->everyFrame());
    sb->startRoutine(sb->everyFrame());
    step();
    a->setActive(false);
    destroy(b);
    // Taken after destroy(), while the component still exists; it must turn empty during the steps
    // that follow.
    Ref<Stepper> refB(sb);
    step(3);
    // One step came from startRoutine() and one from the single frame before the deactivation.
    EXPECT_EQ(sa->steps, 2);
    EXPECT_FALSE(refB) << "destroyed at the end of the frame";
    a->setActive(true);
    step(2);
    EXPECT_EQ(sa->steps, 2) << "reactivation does not bring a routine back";
}

TEST_F(CoreTest, TimedWaitsEndOnTheFrameTheTimeIsReached) {
    GameObject* o = createObject("o");
    auto* s = o->addComponent<Stepper>();
    s->startRoutine(s->waitThenMark(2.0f, false));
    s->startRoutine(s->waitThenMark(0.5f, true));
    engine.setGameTimeStopped(true);
    step(60);
    // 0.5 s is 30 frames of 1/60 s. Rounding in the summed time must not push the wait to frame
    // 31.
    EXPECT_EQ(s->frames, (std::vector<uint64_t>{30})) << "real time runs on while game time stops";
    engine.setGameTimeStopped(false);
    step(120);
    // The 60 stopped frames add nothing to the 2 s wait, which needs 120 running frames: 60 + 120
    // = 180.
    EXPECT_EQ(s->frames, (std::vector<uint64_t>{30, 180}));
}

TEST_F(CoreTest, DelayedCallsFireOnceByNameAndDieWithTheirOwner) {
    GameObject* a = createObject("a");
    GameObject* b = createObject("b");
    auto* ra = a->addComponent<Recorder>();
    auto* rb = b->addComponent<Recorder>();
    ra->tag = "a";
    rb->tag = "b";
    step();
    g_events.clear();
    ra->invoke("ping", 1.0f);
    rb->invoke("ping", 1.0f);
    // An unknown name must not stop the test. It leaves a log line, looked for at the end, when
    // the 0.5 s delay is long past.
    ra->invoke("nonsense", 0.5f);
    destroy(b);
    // 59 frames fall just short of the 1 s delay, and the next one reaches it.
    step(59);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.ping"), 0);
    step(1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.ping"), 1);
    step(120);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.ping"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.ping"), 0);
    const auto& lines = Log::lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "unknown operation 'nonsense' on Component"),
              lines.end());
}

TEST_F(CoreTest, DestroyedObjectIsInactiveAtOnceAndGoneAtTheEndOfTheFrame) {
    GameObject* parent = createObject("parent");
    GameObject* child = createObject("child", parent);
    child->addComponent<Recorder>();
    step();
    g_events.clear();
    Ref<GameObject> ref(child);
    destroy(child);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(find("child"), nullptr);
    EXPECT_TRUE(ref);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.disable"}));
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(g_events.back(), "r.destroy");

    Ref<GameObject> later(createObject("later"));
    destroy(later.get(), 0.5f);
    // The 0.5 s delay ends on the 30th frame, so the object must outlive 29.
    step(29);
    EXPECT_TRUE(later);
    step(1);
    EXPECT_FALSE(later);
}

TEST_F(CoreTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    int builds = 0;
    engine.scenes().registerScene("one", [&](Scene&) {
        ++builds;
        createObject("scene_object");
        // Built the first time only, so after the reload find("kept") cannot meet a second object
        // of that name.
        if (builds == 1) createObject("kept")->addComponent<Stepper>();
    });
    engine.scenes().loadSceneNow("one");
    GameObject* kept = find("kept");
    dontDestroyOnLoad(kept);
    auto* s = kept->getComponent<Stepper>();
    s->startRoutine(s->everyFrame());
    Ref<GameObject> sceneObject(find("scene_object"));
    loadScene("one");
    EXPECT_EQ(builds, 1) << "queued until the end of the frame";
    step();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(sceneObject);
    EXPECT_EQ(find("kept"), kept);
    step(2);
    // One step at the start, one in the frame that ended with the load, and two after it.
    EXPECT_EQ(s->steps, 4) << "routines of kept objects survive the load";
    loadScene("nowhere");
    EXPECT_EQ(Log::lines().back(), "unknown scene 'nowhere'");
}

TEST_F(CoreTest, TemplatesWakeAfterTheyAreBuiltAndKeepOrDropWorldPlacement) {
    Prefab prefab{"thing", [](GameObject& root) {
                      createObject("inner", &root);
                      root.addComponent<Recorder>()->tag = "built";
                  }};
    GameObject* parent = createObject("parent");
    parent->transform().setLocalPosition({100, 50, 0});
    parent->transform().setLocalScale({2, 2, 1});

    GameObject* kept = instantiate(prefab, parent, true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"built.awake", "built.enable"}));
    EXPECT_EQ(kept->transform().position(), (Vec3{0, 0, 0}));
    // Keeping the world position (0, 0) under a parent at (100, 50) with scale 2 gives (0 - 100) /
    // 2 = -50 and (0 - 50) / 2 = -25. The scale is halved for the same reason.
    EXPECT_EQ(kept->transform().localPosition(), (Vec3{-50, -25, 0}));
    EXPECT_EQ(kept->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(kept->childCount(), 1);

    GameObject* local = instantiate(prefab, parent, false);
    EXPECT_EQ(local->transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(local->siblingIndex(), 1);
}

TEST_F(CoreTest, RectanglesFollowTheirParentThroughAnchors) {
    GameObject* canvas = createObject("canvas");
    canvas->transform().setSizeDelta({1920, 1080});
    GameObject* top = createObject("top", canvas);
    top->transform().setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    top->transform().setPivot({0.5f, 1.0f});
    top->transform().setSizeDelta({200, 100});
    top->transform().setAnchoredPosition({10, -20});
    // The anchor is the middle of the canvas's top edge, 1080 / 2 = 540 above its centre, so y is
    // 540 - 20 = 520.
    EXPECT_EQ(top->transform().localPosition(), (Vec3{10, 520, 0}));
    canvas->transform().setSizeDelta({2160, 1080});
    EXPECT_EQ(top->transform().anchoredPosition(), (Vec2{10, -20}));
    top->transform().setLocalPosition({0, 0, -1});
    // The inverse of the sum above: 0 - 540 = -540, and x loses its offset of 10. The depth of -1
    // plays no part.
    EXPECT_EQ(top->transform().anchoredPosition(), (Vec2{0, -540}));

    GameObject* fill = createObject("fill", canvas);
    fill->transform().stretchToParent();
    EXPECT_EQ(fill->transform().rectSize(), (Vec2{2160, 1080}));
}

TEST_F(CoreTest, RotateAroundTurnsPositionAndOrientation) {
    GameObject* centre = createObject("centre");
    centre->transform().setLocalPosition({10, 10, 0});
    GameObject* cloud = createObject("cloud", centre);
    cloud->transform().setLocalPosition({5, 0, 0});
    cloud->transform().rotateAround(centre->transform().position(), 90.0f);
    const Vec3 p = cloud->transform().localPosition();
    // The offset (5, 0) turns a quarter circle into (0, 5). The pivot is given in world space and
    // the result read relative to the parent. A tolerance is needed because the sine and cosine
    // are rounded.
    EXPECT_NEAR(p.x, 0.0f, 1e-4);
    EXPECT_NEAR(p.y, 5.0f, 1e-4);
    EXPECT_FLOAT_EQ(cloud->transform().localRotation(), 90.0f);
}
