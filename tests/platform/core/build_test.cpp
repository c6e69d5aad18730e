// The test binary links the whole game; this checks it starts.
#include <gtest/gtest.h>

TEST(Build, Links) {
    SUCCEED();
}
