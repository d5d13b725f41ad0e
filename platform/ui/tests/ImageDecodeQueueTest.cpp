/*
 * Runs the shared decode queue with real worker threads and a main loop that moves only when a
 * test lets it. The first closure given to add decodes on a worker; the second receives the
 * picture on the main loop, here while waitUntilIdle runs. State written by decoding closures is
 * therefore atomic, while state written on delivery is plain. The queue outlives each test, so
 * pending work has to be cleared between them.
 */
#include "platform/ui/ImageDecodeQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

class ImageDecodeQueueTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
    void TearDown() override {
        // Decoding closures capture locals of the test body by reference, so running work is
        // stopped before anything else. Resetting the loop then drops pictures posted but not yet
        // handed over.
        queue.cancelAllAndWait();
        RunLoop::reset(true);
        BackgroundThreads::waitAll();
    }
    static std::shared_ptr<const Image> picture() { return Image::withPixels(2, 2, std::vector<std::uint8_t>(16, 90)); }
    // Waits in real time, without running the main loop, until condition holds.
    static bool waitFor(const std::function<bool()>& condition) {
        // At least 2000 x 5 ms, so ten seconds, pass before the wait gives up.
        for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Asked once more, so a condition that turned true during the last sleep still counts.
        return condition();
    }

    ImageDecodeQueue& queue = ImageDecodeQueue::shared();
};

TEST_F(ImageDecodeQueueTest, DecodesOnAWorkerAndHandsThePictureReadyForDrawingToTheMainLoop) {
    // Starts as true: only a decoding that ran off the main thread ends the wait below, and one on
    // the main thread lets it time out.
    std::atomic<bool> decodedOnMain{true};
    std::shared_ptr<const Image> shown;
    int delivered = 0;
    bool deliveredOnMain = false;
    queue.add(
        [&] {
            decodedOnMain = RunLoop::main().isMainThread();
            return picture();
        },
        [&](std::shared_ptr<const Image> p) {
            ++delivered;
            deliveredOnMain = RunLoop::main().isMainThread();
            shown = std::move(p);
        });
    // A decoding counts as pending from add until its delivery, whether or not a worker has begun
    // it.
    EXPECT_EQ(queue.pendingCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return !decodedOnMain.load(); }));
    EXPECT_EQ(delivered, 0) << "handed over only when the main loop runs";
    EXPECT_EQ(queue.pendingCount(), 1u) << "decoded, not yet handed over";
    ASSERT_TRUE(queue.waitUntilIdle());
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(deliveredOnMain);
    ASSERT_TRUE(shown);
    // The decoding closure returns plain pixels, yet the words for drawing must exist by the time
    // of delivery.
    EXPECT_TRUE(shown->preparedArgb());
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(ImageDecodeQueueTest, ACancelledDecodingIsNotStartedAndOneUnderWayDeliversNothing) {
    // Held, the queue starts nothing, so the cancel below surely comes before the first decoding
    // begins.
    queue.setHeld(true);
    std::atomic<int> decodedA{0}, decodedB{0};
    int deliveredA = 0, deliveredB = 0;
    auto a = queue.add(
        [&] {
            ++decodedA;
            return picture();
        },
        [&](const std::shared_ptr<const Image>&) { ++deliveredA; });
    queue.add(
        [&] {
            ++decodedB;
            return picture();
        },
        [&](const std::shared_ptr<const Image>&) { ++deliveredB; });
    EXPECT_EQ(queue.pendingCount(), 2u);
    a->cancel();
    // Cancelling lowers the count at once, without waiting for a worker or the main loop.
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.setHeld(false);
    ASSERT_TRUE(queue.waitUntilIdle());
    EXPECT_EQ(decodedA.load(), 0);
    EXPECT_EQ(deliveredA, 0);
    EXPECT_EQ(deliveredB, 1);

    // Cancelled after its decoding, before the main loop took the picture.
    std::atomic<bool> decoded{false};
    int delivered = 0;
    auto c = queue.add(
        [&] {
            // Set before the picture is returned, so the cancel may fall while the closure still
            // runs or after it. Neither may deliver.
            decoded = true;
            return picture();
        },
        [&](const std::shared_ptr<const Image>&) { ++delivered; });
    ASSERT_TRUE(waitFor([&] { return decoded.load(); }));
    c->cancel();
    ASSERT_TRUE(queue.waitUntilIdle());
    EXPECT_EQ(delivered, 0);
}

TEST_F(ImageDecodeQueueTest, ManyDecodingsShareAFewWorkersNewestFirst) {
    // All 40 must be waiting before the first is taken, or the early ones would start first and
    // the order would say nothing.
    queue.setHeld(true);
    std::atomic<int> running{0}, most{0};
    std::vector<int> order;
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i)
        queue.add(
            [&] {
                const int now = ++running;
                int seen = most.load();
                // Raises the maximum without a lock: a failed exchange reloads seen, and the loop
                // ends once now is stored or another worker has recorded as much.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Keeps decodings overlapping, so that running can reach the number of workers.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --running;
                return picture();
            },
            [&order, i](const std::shared_ptr<const Image>&) { order.push_back(i); });
    queue.setHeld(false);
    ASSERT_TRUE(queue.waitUntilIdle());
    ASSERT_EQ(order.size(), std::size_t(kCount));
    EXPECT_LE(most.load(), int(ImageDecodeQueue::kWorkers));
    // Each worker takes the newest waiting first: the rows that came into view last.
    EXPECT_GE(order.front(), kCount - int(ImageDecodeQueue::kWorkers));
}

TEST_F(ImageDecodeQueueTest, APictureDroppedWithTheMainLoopIsNoLongerPending) {
    std::atomic<bool> decoded{false};
    queue.add(
        [&] {
            decoded = true;
            return picture();
        },
        [](const std::shared_ptr<const Image>&) { ADD_FAILURE() << "delivered into another loop"; });
    ASSERT_TRUE(waitFor([&] { return decoded.load(); }));
    // Waits for the worker to finish. The picture is by then posted to the main loop and still
    // counts as pending.
    queue.cancelAllAndWait();
    EXPECT_EQ(queue.pendingCount(), 1u);
    // Dropping the posted delivery must lower the count although it never ran; otherwise the
    // shared queue would carry it into the next test.
    RunLoop::reset(true);
    EXPECT_EQ(queue.pendingCount(), 0u);
    RunLoop::main().runPending();
}

TEST_F(ImageDecodeQueueTest, ADecodingThatFindsNoPictureHandsOverNull) {
    bool delivered = false;
    // Starts as a real picture, so the null at the end can only have come from the delivery.
    std::shared_ptr<const Image> shown = picture();
    queue.add([] { return std::shared_ptr<const Image>(); },
              [&](std::shared_ptr<const Image> p) {
                  delivered = true;
                  shown = std::move(p);
              });
    ASSERT_TRUE(queue.waitUntilIdle());
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(shown);
}

}  // namespace
