#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SerialQueue.h"

using platform::SerialQueue;

namespace {

TEST(SerialQueueTest, RunsTasksInOrderOffTheCallingThread) {
    SerialQueue queue("db");
    std::vector<int> order;
    std::thread::id worker;
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            order.push_back(i);
            worker = std::this_thread::get_id();
        });
    queue.waitIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, NestedSyncDoesNotDeadlock) {
    SerialQueue a("a");
    SerialQueue b("b");
    std::vector<std::string> steps;
    a.sync([&] {
        steps.push_back("a");
        EXPECT_TRUE(a.isCurrent());
        a.sync([&] { steps.push_back("a-inline"); });
        b.sync([&] {
            steps.push_back("b");
            a.sync([&] { steps.push_back("a-again"); });  // a is held further up this call chain
        });
    });
    a.async([&] { a.sync([&] { steps.push_back("async-then-sync"); }); });
    a.waitIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "a-inline", "b", "a-again", "async-then-sync"}));
}

TEST(SerialQueueTest, SyncWaitsForQueuedWorkAndSurvivesThrowingTasks) {
    SerialQueue queue("q");
    std::atomic<int> done{0};
    for (int i = 0; i < 10; ++i) queue.async([&] { ++done; });
    queue.async([] { throw 1; });
    int seen = -1;
    queue.sync([&] { seen = done.load(); });
    EXPECT_EQ(seen, 10);
    queue.sync([] { throw 2; });
    queue.async([&] { ++done; });
    queue.waitIdle();
    EXPECT_EQ(done.load(), 11);
}

TEST(SerialQueueTest, DestroyingFinishesQueuedTasks) {
    std::atomic<int> done{0};
    {
        SerialQueue queue("short");
        for (int i = 0; i < 20; ++i) queue.async([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 20);
}

TEST(SerialQueueTest, LastOwnerReleasedFromInsideATask) {
    std::atomic<bool> ran{false};
    auto queue = std::make_shared<SerialQueue>("self");
    queue->async([&ran, keep = queue]() mutable {
        keep.reset();
        ran = true;
    });
    queue.reset();  // the task now holds the last reference
    platform::RunLoop::reset(true);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ran.load(); }));
}

// The caller holds no reference while it hands over the task that drops the last one, so async() must
// not touch the queue once the task may run.
TEST(SerialQueueTest, AsyncFromANonOwnerWhoseTaskReleasesTheQueue) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> ran{false};
        auto queue = std::make_shared<SerialQueue>("handover");
        auto* raw = queue.get();
        raw->async([&ran, keep = std::move(queue)]() mutable {
            keep.reset();
            ran = true;
        });
        platform::RunLoop::reset(true);
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ran.load(); }));
    }
}

TEST(BackgroundThreadsTest, WaitAllKeepsTheMainLoopRunning) {
    platform::RunLoop::reset(true);
    std::atomic<int> finished{0};
    int mainSide = 0;
    for (int i = 0; i < 4; ++i)
        platform::detachThread("worker", [&] {
            // Needs the main loop to run while the test waits.
            platform::RunLoop::main().performAndWait([&] { ++mainSide; });
            ++finished;
        });
    platform::detachThread("thrower", [] { throw 3; });
    EXPECT_TRUE(platform::BackgroundThreads::waitAll(30));
    EXPECT_EQ(platform::BackgroundThreads::running(), 0u);
    EXPECT_EQ(finished.load(), 4);
    EXPECT_EQ(mainSide, 4);
}

TEST(BackgroundThreadsTest, ReusingThreadsStartEveryTaskAtOnceAndKeepIdleThreads) {
    platform::RunLoop::reset(true);
    // Each task waits until all have started: a task queued behind another would never start.
    constexpr int kTasks = 6;
    std::atomic<int> started{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < kTasks; ++i)
        platform::BackgroundThreads::detachReusingThread("together", [&] {
            ++started;
            while (started.load() < kTasks) std::this_thread::yield();
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    ASSERT_TRUE(platform::BackgroundThreads::waitAll(30));
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(kTasks));

    // Later tasks, one at a time, run on the threads left idle; a throwing one leaves its thread usable.
    platform::BackgroundThreads::detachReusingThread("thrower", [] { throw 3; });
    ASSERT_TRUE(platform::BackgroundThreads::waitAll(30));
    for (int i = 0; i < 3; ++i) {
        std::thread::id ranOn;
        platform::BackgroundThreads::detachReusingThread("again", [&] { ranOn = std::this_thread::get_id(); });
        ASSERT_TRUE(platform::BackgroundThreads::waitAll(30));
        EXPECT_TRUE(threads.count(ranOn)) << "task " << i << " started a new thread";
    }
    EXPECT_EQ(platform::BackgroundThreads::running(), 0u);
}

// The threads of this process, from /proc.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST(BackgroundThreadsTest, IdleThreadsStartedAheadTakeTheNextTasksWithoutNewThreads) {
    platform::RunLoop::reset(true);
    constexpr int kTasks = 3;
    platform::BackgroundThreads::startIdleThreads(kTasks);
    // Waiting threads are no tasks: nothing counts as running, and nobody waits for them.
    EXPECT_EQ(platform::BackgroundThreads::running(), 0u);
    EXPECT_TRUE(platform::BackgroundThreads::waitAll(1));

    // Handed over at once, before the threads may even have begun to wait; each task waits until all
    // have started, so all run together, and no thread is made for them.
    const std::size_t before = threadCount();
    std::atomic<int> started{0};
    std::atomic<std::size_t> during{0};
    for (int i = 0; i < kTasks; ++i)
        platform::BackgroundThreads::detachReusingThread("ahead", [&] {
            if (++started == kTasks) during = threadCount();
            while (started.load() < kTasks) std::this_thread::yield();
        });
    ASSERT_TRUE(platform::BackgroundThreads::waitAll(30));
    EXPECT_EQ(started.load(), kTasks);
    EXPECT_LE(during.load(), before);
}

}  // namespace
