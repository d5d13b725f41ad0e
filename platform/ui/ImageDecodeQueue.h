#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui/Image.h"

namespace platform {

// One picture to be decoded away from the main thread: decode runs on a worker of the queue, and its
// picture (null when there is none) goes to done on the main loop. A cancelled decoding is not started
// if it still waits, and one under way delivers nothing.
class ImageDecoding : public std::enable_shared_from_this<ImageDecoding> {
public:
    using Decode = std::function<std::shared_ptr<const Image>()>;
    using Done = std::function<void(std::shared_ptr<const Image> picture)>;
    ImageDecoding(Decode decode, Done done);
    // Any thread.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    friend class ImageDecodeQueue;
    Decode decode_;  // the worker's
    Done done_;      // the main thread's
    std::atomic<bool> cancelled_{false};
};

// Decodes the pictures of views (the rows of lists) on a few worker threads of their own (started when
// work comes, ending when none is left) and hands them back on the main loop. The newest decoding
// goes first: the rows that have just come into view. The pictures are made ready for drawing there
// too, so that neither showing nor drawing them decodes on the main thread. Memory stays bounded by
// the views waiting: each holds at most one decoding and cancels it when it shows something else or
// goes, and cancelled decodings are dropped unstarted.
class ImageDecodeQueue {
public:
    static constexpr std::size_t kWorkers = 2;
    static ImageDecodeQueue& shared();

    // Main thread.
    std::shared_ptr<ImageDecoding> add(ImageDecoding::Decode decode, ImageDecoding::Done done);
    // Decodings waiting (and not cancelled), under way, or decoded and not yet handed over to the main
    // loop. Any thread.
    std::size_t pendingCount() const;
    // Main thread: runs the main loop until nothing is pending (a reader waiting for the pictures);
    // false after timeoutSeconds of real time. Returns at once while the workers are held.
    bool waitUntilIdle(double timeoutSeconds = 10);

    // Tests: a held queue starts no decoding (a machine too busy to decode yet) until let go.
    void setHeld(bool held);
    bool isHeld() const;
    // Tests, between two: cancels everything, lets the queue go and waits (without running the main
    // loop) until no worker is decoding.
    void cancelAllAndWait();

private:
    ImageDecodeQueue() = default;
    void startWorkers();
    void work();
    void finishedHandover();

    mutable std::mutex mutex_;
    std::condition_variable workersDone_;
    std::deque<std::shared_ptr<ImageDecoding>> waiting_;
    std::size_t workers_ = 0;
    // Decodings under way.
    std::size_t running_ = 0;
    // Workers decoding or handing a picture over (nothing is posted once it is zero).
    std::size_t busy_ = 0;
    // Pictures posted to the main loop and not yet delivered (or dropped with the loop).
    std::size_t handingOver_ = 0;
    bool held_ = false;
};

}  // namespace platform
