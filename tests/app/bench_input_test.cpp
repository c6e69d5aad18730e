// The measured runs' fingers, fed as the system's own finger events: a pinch cycle spreads two
// fingers on the picture from its first frame and lifts both at its last, a pan drags one.
#include "app/bench_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_factory.h"

using lookabout::BenchGesture;
using lookabout::benchFingers;

namespace {

// Covers the screen and writes down what reaches it.
class GestureRecorder : public lb::Component, public lb::PinchHandler, public lb::DragHandler {
public:
    std::vector<std::string> heard;
    std::vector<float> scales;
    void onBeginPinch(const lb::PinchEvent&) override { heard.push_back("beginPinch"); }
    void onPinch(const lb::PinchEvent& e) override { scales.push_back(e.scale); }
    void onEndPinch(const lb::PinchEvent&) override { heard.push_back("endPinch"); }
    void onBeginDrag(const lb::PointerEvent&) override { heard.push_back("beginDrag"); }
    void onDrag(const lb::PointerEvent&) override {}
    void onEndDrag(const lb::PointerEvent&) override { heard.push_back("endDrag"); }
};

TEST(BenchFingers, APinchCycleSpreadsTwoFingersAndLiftsThemAndAPanDragsOne) {
    struct Case {
        BenchGesture gesture;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {BenchGesture::Pinch, {"beginPinch", "endPinch"}},
        {BenchGesture::Pan, {"beginDrag", "endDrag"}},
    };
    constexpr int kCycle = 120;
    for (const Case& c : cases) {
        lb::HeadlessApp app;
        GestureRecorder* recorder = nullptr;
        app.registerScene("t", [&](lb::Scene&) {
            lb::Canvas* canvas = lb::ui::makeCanvas("c", 0);
            lb::Image* area = lb::ui::makeImage(&canvas->gameObject(), "area", {1920, 1080}, {});
            recorder = area->gameObject().addComponent<GestureRecorder>();
        });
        ASSERT_TRUE(app.loadScene("t"));
        app.stepFrames(1);
        bool pinchedMidway = false;
        for (int i = 0; i < kCycle; ++i) {
            for (const lb::FingerTouch& f : benchFingers(c.gesture, i, kCycle)) app.pushFinger(f);
            app.stepFrames(1);
            if (i == kCycle / 2) pinchedMidway = app.input().pinching();
        }
        EXPECT_EQ(recorder->heard, c.heard) << static_cast<int>(c.gesture);
        EXPECT_EQ(pinchedMidway, c.gesture == BenchGesture::Pinch);
        EXPECT_FALSE(app.input().pinching()) << "every finger is up at the cycle's end";
        if (c.gesture == BenchGesture::Pinch) {
            // Spread out for the first half of the cycle, then drawn together again.
            ASSERT_GT(recorder->scales.size(), 4u);
            EXPECT_GT(recorder->scales[1], 1.0f);
            EXPECT_LT(recorder->scales.back(), 1.0f);
        }
    }
}

}  // namespace
