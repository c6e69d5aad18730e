// 2D contacts: shape overlaps, contacts that begin once, follow moving objects and end.
#include "platform/physics/physics_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider_2d.h"

using namespace lb;

namespace {

// Places box colliders in an otherwise empty scene, moves, resizes or disables them, and steps
// frames so that contacts are worked out anew. Each recorder notes the name of the object it met,
// so the length of its list is the number of contacts that began, not the frames they lasted. A
// change has to be followed by a frame to be noticed, which is why the tests step between moving
// shapes apart and together again. The overlap test at the start needs no engine.
class ContactRecorder : public Component, public TriggerListener2D {
public:
    std::vector<std::string> heard;
    bool destroyOther = false;
    void onTriggerEnter2D(Collider2D& other) override {
        heard.push_back(other.gameObject().name());
        if (destroyOther) destroy(&other.gameObject());
    }
};

// (x, y) is the lowest corner and the others follow round the outline. A width or height of 0
// gives a line or a point with repeated corners.
Quad2D box(float x, float y, float w, float h) {
    return {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}};
}

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        engine.scenes().registerScene("s", [](Scene&) {});
        engine.scenes().loadSceneNow("s");
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    // An object at (x, y) with a box collider of the given size and a recorder.
    GameObject* body(const std::string& name, Vec2 at, Vec2 size, bool trigger) {
        GameObject* o = createObject(name);
        o->transform().setPosition({at.x, at.y, 0});
        auto* c = o->addComponent<BoxCollider2D>();
        // The box is centred on the object: at x = 1 with width 2 it covers 0 to 2.
        c->size = size;
        c->isTrigger = trigger;
        o->addComponent<ContactRecorder>();
        return o;
    }
    // Returns the live list, not a copy. The object must have a recorder, as those made by body()
    // do, because the pointer is not checked.
    static std::vector<std::string>& heard(GameObject* o) {
        return o->getComponent<ContactRecorder>()->heard;
    }
    Engine engine;
};

}  // namespace

TEST(Physics2DOverlap, SeparatingAxesDecide) {
    const Quad2D unit = box(0, 0, 1, 1);
    // A diamond whose bounding box covers the unit square's corner but whose edge passes it by.
    const Quad2D diamond = {Vec2{1.5f, 0.9f}, Vec2{2.1f, 1.5f}, Vec2{1.5f, 2.1f}, Vec2{0.9f, 1.5f}};
    const Quad2D flatCrossing = box(0.5f, -1.0f, 0.0f, 3.0f);  // squashed to a vertical line
    const Quad2D flatBeside = box(2.0f, -1.0f, 0.0f, 3.0f);
    const Quad2D pointInside = box(0.5f, 0.5f, 0.0f, 0.0f);
    // Two flat boxes on one line cannot be told apart across the line, only along it, so the
    // overlap check has to look in that direction as well.
    const Quad2D lineA = box(0.0f, 5.0f, 1.0f, 0.0f);
    const Quad2D lineB = box(1.5f, 5.0f, 1.0f, 0.0f);  // on the same line, further along
    struct Case {
        const char* what;
        Quad2D a, b;
        bool overlap;
    } cases[] = {
        {"apart", unit, box(2, 0, 1, 1), false},
        {"sharing an edge", unit, box(1, 0, 1, 1), true},
        {"sharing a corner", unit, box(1, 1, 1, 1), true},
        {"overlapping", unit, box(0.5f, 0.5f, 1, 1), true},
        {"one inside the other", box(-5, -5, 10, 10), unit, true},
        {"diamond past the corner", unit, diamond, false},
        {"diamond pushed in", box(0, 0, 1.6f, 1.6f), diamond, true},
        {"flat box through the square", unit, flatCrossing, true},
        {"flat box beside it", unit, flatBeside, false},
        {"point inside", unit, pointInside, true},
        {"collinear lines apart", lineA, lineB, false},
        {"collinear lines overlapping", lineA, box(0.5f, 5.0f, 1.0f, 0.0f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics2D::overlaps(c.a, c.b), c.overlap) << c.what;
        // The answer must not depend on which shape comes first.
        EXPECT_EQ(Physics2D::overlaps(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

TEST_F(Physics2DTest, ContactBeginsOnceAndAgainOnlyAfterItEnded) {
    GameObject* a = body("a", {0, 0}, {2, 2}, true);
    GameObject* b = body("b", {1, 0}, {2, 2}, false);
    step(5);
    EXPECT_EQ(heard(a), std::vector<std::string>{"b"});
    EXPECT_EQ(heard(b), std::vector<std::string>{"a"}) << "both objects hear of it";

    // b now covers 4 to 6 and a still -1 to 1. The end of a contact calls nobody, so the count
    // stays at 1.
    b->transform().setPosition({5, 0, 0});
    step(3);
    EXPECT_EQ(heard(a).size(), 1u);
    // b covers 1 to 3 and meets a exactly at x = 1. Touching counts, so a second contact begins.
    b->transform().setPosition({2, 0, 0});  // edges touch
    step(3);
    EXPECT_EQ(heard(a), (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(heard(b), (std::vector<std::string>{"a", "a"}));
}

TEST_F(Physics2DTest, ContactsFollowLayoutThroughParentsAndRectangles) {
    // A frame whose rectangle grows (as a canvas does when its scale changes), with a strip
    // pinned to its top edge, and a fixed trigger region above the frame's first top edge.
    GameObject* frame = createObject("frame");
    frame->transform().setSizeDelta({100, 100});
    GameObject* edge = createObject("edge", frame);
    // Anchored to both top corners with no extra width, the strip stays as wide as the frame. Its
    // pivot makes it hang down from the edge.
    edge->transform().setAnchors({0, 1}, {1, 1});
    edge->transform().setPivot({0.5f, 1.0f});
    edge->transform().setSizeDelta({0, 1});
    edge->addComponent<BoxCollider2D>();
    GameObject* region = body("region", {0, 80}, {20, 40}, true);  // y from 60 to 100
    step(2);
    EXPECT_TRUE(heard(region).empty());

    frame->transform().setSizeDelta({100, 110});  // top edge now at 55
    step(1);
    EXPECT_TRUE(heard(region).empty());
    frame->transform().setLocalScale({1.2f, 1.2f, 1});  // top edge at 66
    step(1);
    EXPECT_EQ(heard(region), std::vector<std::string>{"edge"});
    frame->transform().setLocalRotation(180.0f);  // the top edge swings to the bottom
    // Without this frame the turn there and back would leave the strip where it was and no contact
    // would have ended.
    step(1);
    frame->transform().setLocalRotation(0.0f);
    step(1);
    EXPECT_EQ(heard(region), (std::vector<std::string>{"edge", "edge"}));
}

TEST_F(Physics2DTest, OnlyPairsWithATriggerOnDifferentObjectsAndLiveListenersAreHeard) {
    GameObject* a = body("a", {0, 0}, {2, 2}, false);
    GameObject* b = body("b", {0, 0}, {2, 2}, false);
    GameObject* c = body("c", {0, 0}, {2, 2}, true);
    c->addComponent<BoxCollider2D>()->isTrigger = true;  // a second shape on the same object
    // Only the listener is turned off. The collider of b stays live, so c must still hear of it.
    b->getComponent<ContactRecorder>()->setEnabled(false);
    step(2);
    EXPECT_EQ(heard(a), (std::vector<std::string>{"c", "c"})) << "once per collider of c";
    EXPECT_TRUE(heard(b).empty()) << "a disabled listener hears nothing";
    // Two colliders of c against one each of a and b make four contacts. The two on c itself do
    // not report each other, though both are triggers.
    EXPECT_EQ(heard(c), (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST_F(Physics2DTest, DisablingAColliderEndsItsContacts) {
    GameObject* a = body("a", {0, 0}, {2, 2}, true);
    GameObject* b = body("b", {0, 0}, {2, 2}, false);
    step(1);
    b->getComponent<BoxCollider2D>()->setEnabled(false);
    step(1);
    b->getComponent<BoxCollider2D>()->setEnabled(true);
    step(1);
    b->setActive(false);
    step(1);
    b->setActive(true);
    step(1);
    // One contact at the start, one after the collider is enabled again and one after the object
    // is active again.
    EXPECT_EQ(heard(a).size(), 3u);
    // Counts the contacts that exist now, not those that have begun so far.
    EXPECT_EQ(engine.ownedSubsystem<Physics2D>().contactCount(), 1u);
}

TEST_F(Physics2DTest, AListenerDestroyingTheOtherObjectStopsItsCall) {
    GameObject* a = body("a", {0, 0}, {2, 2}, true);
    body("b", {0, 0}, {2, 2}, false);
    // The recorder of a destroys b in the middle of reporting the contact, before the frame is
    // over.
    a->getComponent<ContactRecorder>()->destroyOther = true;
    step(3);
    EXPECT_EQ(heard(a), std::vector<std::string>{"b"});
    EXPECT_EQ(find("b"), nullptr);
    // The contact must go along with the destroyed object, or it would still refer to a collider
    // that no longer exists.
    EXPECT_EQ(engine.ownedSubsystem<Physics2D>().contactCount(), 0u);
}
