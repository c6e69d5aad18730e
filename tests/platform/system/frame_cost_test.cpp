// The cost figures: nearest-rank quantiles of frame times and the JSON line's shape.
#include "platform/system/frame_cost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// FrameCost collects frame times in seconds and reports them in milliseconds, as quantiles and as
// one line of JSON. The tests feed it by hand where exact figures are needed, and through
// measureFrames where the loop itself is the subject. Figures that depend on the machine are
// checked by bounds or by the presence of their key.
struct QuantileCase {
    std::vector<double> frameMs;
    double q;
    double expectedMs;
};

TEST(FrameCost, QuantilesAreNearestRank) {
    // Nearest rank takes the sorted value at position ceil(q * n), kept within 1 and n. For four
    // frames, q 0.5 gives position 2 and so 2.0, and q 0.99 gives ceil(3.96) = 4 and so 4.0. A q
    // of 0 or 1.5 lands on the smallest or largest value, and no frames give 0.
    const QuantileCase cases[] = {
        {{}, 0.5, 0.0},
        {{7.0}, 0.5, 7.0},
        {{7.0}, 0.99, 7.0},
        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0},
        {{4.0, 1.0, 3.0, 2.0}, 0.99, 4.0},
        {{4.0, 1.0, 3.0, 2.0}, 0.0, 1.0},
        {{4.0, 1.0, 3.0, 2.0}, 1.5, 4.0},
    };
    for (const QuantileCase& c : cases) {
        lb::FrameCost cost;
        for (const double ms : c.frameMs) cost.addFrameSeconds(ms / 1000.0);
        EXPECT_NEAR(cost.frameCpuMs(c.q), c.expectedMs, 1e-9)
            << c.frameMs.size() << " frames, q " << c.q;
    }
}

TEST(FrameCost, OneSlowFrameInAHundredIsThePercentile) {
    lb::FrameCost cost;
    for (int i = 0; i < 99; ++i) cost.addFrameSeconds(0.002);
    cost.addFrameSeconds(0.050);
    EXPECT_NEAR(cost.frameCpuMs(0.5), 2.0, 1e-9);
    // With 100 frames the position is 99, still a fast one. The second slow frame makes it
    // ceil(0.99 * 101) = 100, the first of the two slow ones.
    EXPECT_NEAR(cost.frameCpuMs(0.99), 2.0, 1e-9);
    cost.addFrameSeconds(0.050);
    EXPECT_NEAR(cost.frameCpuMs(0.99), 50.0, 1e-9);
}

TEST(FrameCost, JsonLineNamesEveryFigure) {
    lb::FrameCost cost;
    cost.addFrameSeconds(0.001);
    cost.markFirstFrame();
    const std::string line = cost.json("lookabout", "le\"vel", 12);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    for (const char* part :
         {"{\"program\":\"lookabout\"", "\"scene\":\"le\\\"vel\"", "\"level\":12", "\"frames\":1",
          "\"first_frame_ms\":", "\"frame_cpu_median_ms\":1.000", "\"frame_cpu_p99_ms\":1.000",
          "\"peak_rss_kib\":"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    // Level 0 leaves the key out altogether.
    EXPECT_EQ(cost.json("floor", "start_menu", 0).find("\"level\""), std::string::npos);
    EXPECT_GT(lb::peakResidentKiB(), 0);
    EXPECT_GE(lb::peakResidentKiB(), lb::residentKiB());
    EXPECT_GT(lb::secondsSinceProcessStart(), 0.0);
}

}  // namespace

namespace {

TEST(FrameCost, MeasuringStopsWhenTheLoopEnds) {
    int ran = 0;
    // The fourth call returns false and ends the loop well before the limit of 10, yet that frame
    // is counted too.
    const lb::FrameCost cost = lb::measureFrames(10, [&] { return ++ran < 4; });
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(cost.frames(), 4);
    EXPECT_GT(cost.firstFrameMs(), 0.0);
}

}  // namespace

namespace {

TEST(FrameCost, ProcessAndPixelFiguresAppearOnceMeasured) {
    lb::FrameCost replayed;
    replayed.addFrameSeconds(0.001);
    const std::string bare = replayed.json("floor", "level", 1);
    // Times added by hand carry no process or pixel figures, so their keys must be absent instead
    // of reading zero.
    EXPECT_EQ(bare.find("process_cpu"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("pixels_drawn"), std::string::npos) << bare;

    double screens = 0.0;
    const lb::FrameCost cost = lb::measureFrames(
        4, [] { return true; }, [&] { return screens += 0.5; });
    EXPECT_NEAR(cost.pixelsDrawn(0.5), 1.0, 1e-9);
    EXPECT_NEAR(cost.pixelsDrawn(1.0), 2.0, 1e-9);
    EXPECT_GE(cost.frameProcessCpuMs(0.5), 0.0);
    const std::string line = cost.json("lookabout", "level", 1);
    for (const char* part : {"\"process_cpu_median_ms\":", "\"process_cpu_p99_ms\":",
                             "\"pixels_drawn_median\":1.000", "\"pixels_drawn_max\":2.000"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_EQ(line.back(), '}');
}

}  // namespace
