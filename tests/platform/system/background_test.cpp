// Background work: its answer, its failure and its thread's last step all come back as promised.
#include "platform/system/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

std::atomic<int> g_threadEnds{0};
thread_local bool t_ended = false;

void countThreadEnd() {
    t_ended = true;
    ++g_threadEnds;
}

TEST(Background, AnswersThroughTheFutureAndEndsItsThreadOnce) {
    ASSERT_TRUE(lb::threadsAvailable()) << "native builds have threads";
    g_threadEnds = 0;
    const auto caller = std::this_thread::get_id();
    // A move-only capture: the work is carried to the thread whole, not copied.
    auto owned = std::make_unique<std::string>("pixels");
    auto answer = lb::runInBackground(
        [owned = std::move(owned), caller] {
            EXPECT_NE(std::this_thread::get_id(), caller);
            return *owned + " decoded";
        },
        &countThreadEnd);
    EXPECT_EQ(answer.get(), "pixels decoded");
    EXPECT_EQ(g_threadEnds.load(), 1);
    EXPECT_FALSE(t_ended) << "the thread's last step never runs on the caller's thread";

    // What the work throws reaches whoever waits for it; work without an answer is waited for.
    auto failing = lb::runInBackground([]() -> int { throw std::runtime_error("broken file"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    bool ran = false;
    lb::runInBackground([&ran] { ran = true; }).get();
    EXPECT_TRUE(ran);
}

TEST(Background, ItsLastCopyWaitsForTheWork) {
    // Whatever the work reads must outlive it: letting the future go waits for the thread.
    std::atomic<bool> finished{false};
    {
        auto pending = lb::runInBackground([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
