#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/CacheFiles.h"

// Holds the disk writer for a test, so that what it is given stays queued, and lets it go however the
// test ends. A main thread that waited for the writer meanwhile would wait for ever: the writer is then
// let go after a long while all the same, and waitedOut() says so (the test fails on it rather than hang).
class HeldWriter {
public:
    HeldWriter() {
        platform::CacheFiles::holdWritesForTesting(true);
        watch_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; })) return;
            waitedOut_ = true;
            platform::CacheFiles::holdWritesForTesting(false);
        });
    }
    ~HeldWriter() {
        release();
        watch_.join();
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        platform::CacheFiles::holdWritesForTesting(false);
    }
    // Whether the writer had to be let go because the test waited for it while it was held.
    bool waitedOut() {
        std::lock_guard lock(mutex_);
        return waitedOut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool waitedOut_ = false;
    std::thread watch_;
};
