// Building a scene when a root leaves the scene's list while it wakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace lb;

namespace {

// Loads one scene whose components keep or destroy their own object from inside awake(), and
// records the names in waking order. Either act can take a root out of the scene's list while the
// loader is still going through it, so the test requires that each later root still wakes, once
// and in creation order.
std::vector<std::string> g_woken;

class Waker : public Component {
public:
    bool keep = false;
    bool leave = false;

protected:
    void awake() override {
        g_woken.push_back(gameObject().name());
        if (keep) dontDestroyOnLoad(&gameObject());
        if (leave) destroy(&gameObject());
    }
};

}  // namespace

TEST(SceneBuild, EveryRootWakesWhenAnEarlierOneIsKeptOrDestroyedAsItWakes) {
    Log::setEcho(false);
    g_woken.clear();
    Engine engine;
    engine.scenes().registerScene("menu", [](Scene&) {
        createObject("first")->addComponent<Waker>();
        createObject("kept")->addComponent<Waker>()->keep = true;
        createObject("after_kept")->addComponent<Waker>();
        createObject("gone")->addComponent<Waker>()->leave = true;
        createObject("after_gone")->addComponent<Waker>();
    });
    engine.scenes().loadSceneNow("menu");
    EXPECT_EQ(g_woken,
              (std::vector<std::string>{"first", "kept", "after_kept", "gone", "after_gone"}));
    EXPECT_NE(find("kept"), nullptr);
    // A destroyed object is inactive at once, so find() misses it without a frame having run.
    EXPECT_EQ(find("gone"), nullptr);
}
