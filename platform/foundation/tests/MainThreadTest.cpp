/*
 * Checks two opposite thread guards, one that stops the process off the main thread and one that
 * stops it on that thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

TEST(MainThreadDeathTest, PassesOnTheMainThreadAndStopsAnyOther) {
    // The threadsafe style runs the test again in a fresh process, so the deadly statement does
    // not inherit threads from this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RunLoop::reset(true);
    assertMainThread("the favourites");
    EXPECT_DEATH(std::thread([] { assertMainThread("the favourites"); }).join(),
                 "the favourites used off the main thread");
}

TEST(MainThreadDeathTest, WorkThatWaitsRunsOffTheMainThreadAndStopsOnIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RunLoop::reset(true);
    std::thread([] { refuseOnMainThread("the registration"); }).join();
    EXPECT_DEATH(refuseOnMainThread("the registration"), "the registration asked for on the main thread");
}

}  // namespace
}  // namespace platform
