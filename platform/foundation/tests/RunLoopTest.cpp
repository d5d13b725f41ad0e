/*
 * Tests the main run loop and its timers on a clock the tests control, so seconds of delay pass
 * without waiting. Each test starts with a fresh loop; tests queue work as posted tasks, scheduled
 * calls or timers and then drive the loop themselves. Queued work runs on the test's own thread
 * during those driving calls, so plain locals can record it. Atomics appear where a second thread
 * takes part.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

using platform::RunLoop;
using platform::Timer;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
    // Looks the loop up on each call, so after a reset inside a test it gives the new loop.
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTest, VirtualClockRunsDueWorkInTimeOrderWithPostedWorkBetween) {
    std::vector<std::string> order;
    loop().schedule(2.0, [&] { order.push_back("b@" + std::to_string(int(loop().now()))); });
    loop().schedule(1.0, [&] {
        order.push_back("a@" + std::to_string(int(loop().now())));
        loop().post([&] { order.push_back("posted-by-a"); });
    });
    loop().schedule(5.0, [&] { order.push_back("late"); });
    loop().post([&] { order.push_back("posted"); });

    // One advance covers several steps: the posted task, then a at 1, what a posted, and b at 2.
    // Inside a callback now() is its due time, not 2.5. The call for 5 remains, hence the count of
    // 1.
    loop().advance(2.5);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@1", "posted-by-a", "b@2"}));
    EXPECT_DOUBLE_EQ(loop().now(), 2.5);
    EXPECT_EQ(loop().scheduledCount(), 1u);
}

TEST_F(RunLoopTest, DueScheduledWorkRunsAloneAndOnlyWhatWasDueBeforeTheCall) {
    std::vector<std::string> order;
    int ticks = 0;
    auto timer = Timer::scheduledTimer(1.0, true, [&] { ++ticks; });
    loop().schedule(1.0, [&] {
        order.push_back("due");
        loop().schedule(0, [&] { order.push_back("scheduled-by-due"); });
    });
    loop().schedule(3.0, [&] { order.push_back("later"); });
    loop().post([&] { order.push_back("posted"); });
    // Moves the time without running anything, unlike advance(), so the passes below can be
    // examined one by one.
    loop().clock().setNow(1.5);
    // The two are the timer's tick and the call due at 1; the call for 3 is still ahead of 1.5.
    EXPECT_EQ(loop().runDueScheduled(), 2);
    // The posted work waits, and so does what the due work scheduled, even for now.
    EXPECT_EQ(order, (std::vector<std::string>{"due"}));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(loop().runDueScheduled(), 1);
    EXPECT_EQ(ticks, 1) << "the timer's next time is a second on";
    EXPECT_EQ(order, (std::vector<std::string>{"due", "scheduled-by-due"}));
    timer->invalidate();
    loop().runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"due", "scheduled-by-due", "posted"}));
}

TEST_F(RunLoopTest, EveryLoopHasItsOwnSerial) {
    const auto first = loop().serial();
    RunLoop::reset(true);
    EXPECT_NE(loop().serial(), first);
}

TEST_F(RunLoopTest, CancelledDelayedCallNeverRuns) {
    bool ran = false;
    auto id = loop().schedule(1.0, [&] { ran = true; });
    loop().cancel(id);
    loop().advance(10);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(1.0, true, [&] { ++fired; });
    // 3.5 seconds hold the ticks at 1, 2 and 3; the next would be at 4.
    loop().advance(3.5);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
    loop().advance(5);
    EXPECT_EQ(fired, 3);
}

TEST_F(RunLoopTest, OneShotTimerStaysAliveWithoutOwnerAndCanInvalidateItself) {
    int fired = 0;
    Timer::scheduledTimer(0.5, false, [&] { ++fired; });
    // Declared before the timer is made, because the callback captures it by reference and reads
    // it when it fires, after the assignment.
    std::shared_ptr<Timer> self;
    self = Timer::scheduledTimer(1.0, true, [&] {
        ++fired;
        self->invalidate();
    });
    loop().advance(10);
    // One count comes from the one-shot timer at 0.5, whose returned handle was discarded, and one
    // from the repeating timer, which stops itself at 1.
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, PostFromOtherThreadAndPerformAndWait) {
    std::atomic<bool> inlineRan{false};
    loop().performAndWait([&] { inlineRan = true; });  // on the main thread: inline
    EXPECT_TRUE(inlineRan);

    std::atomic<int> value{0};
    std::thread worker([&] {
        loop().post([&] { value = 1; });
        loop().performAndWait([&] { value = value + 10; });
    });
    // The loop must run here before the join, since the worker blocks until its block has run on
    // this thread. The result also proves the order: 1, then 1 + 10 = 11; the other way round
    // would end at 1.
    EXPECT_TRUE(loop().runUntil([&] { return value.load() == 11; }));
    worker.join();
}

// A thread keeps the loop it started beside (a transfer's worker) while the loop is replaced: what it
// hands over later, posted, scheduled or waited for, is dropped at once and never runs, in the old loop
// or the new one; nothing of it stays held.
TEST_F(RunLoopTest, WorkHandedToAReplacedLoopIsDropped) {
    RunLoop& old = loop();
    old.post([] {});  // left pending when the loop is replaced
    RunLoop::reset(true);
    auto held = std::make_shared<int>(0);
    bool ran = false;
    std::thread worker([&old, held, &ran] {
        old.post([held, &ran] { ran = true; });
        old.schedule(0, [held, &ran] { ran = true; });
        old.performAndWait([&ran] { ran = true; });
    });
    // No loop is driven during this join, so performAndWait() on the replaced loop has to return
    // without running its block, or the test would hang.
    worker.join();
    // Gives work that had strayed into the new loop its chance to run and be noticed.
    loop().advance(1);
    EXPECT_FALSE(ran);
    // A count of 1 means just the local pointer is left: the dropped tasks' copies and the
    // thread's own are gone.
    EXPECT_EQ(held.use_count(), 1);
}
