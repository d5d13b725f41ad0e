#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pdf/PdfThumbRequest.h"
#include "platform/ui/Image.h"

namespace platform {

// One thumbnail being made: read from the disk cache or drawn from the file on the queue's worker,
// then handed to the cache and the waiting views on the main loop. Cancelling means no delivery.
class PdfThumbFetch : public std::enable_shared_from_this<PdfThumbFetch> {
public:
    explicit PdfThumbFetch(PdfThumbRequest request) : request_(std::move(request)) {}
    const PdfThumbRequest& request() const { return request_; }
    const std::string& guid() const { return request_.guid; }
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    // Main thread: another view waits for the same picture.
    void addView(const std::weak_ptr<class PdfThumbView>& view) { views_.push_back(view); }
    // Main thread: view no longer waits; the fetch is cancelled when no other view does.
    void dropView(const class PdfThumbView* view);

    // Worker thread.
    void run();

private:
    void deliver(const std::shared_ptr<const Image>& image);

    PdfThumbRequest request_;
    std::vector<std::weak_ptr<class PdfThumbView>> views_;  // main thread only
    std::atomic<bool> cancelled_{false};
};

// The background work of thumbnails: one worker thread, started when work arrives and ending when
// none is left; normal-priority work runs before low-priority work.
class PdfThumbQueue {
public:
    static PdfThumbQueue& shared();

    // Main thread. Cancelled work still queued is dropped here too.
    void addWork(const std::shared_ptr<PdfThumbFetch>& fetch, bool lowPriority);
    // Pending work of that document is dropped and its running fetch delivers nothing.
    void cancelOperationsWithGUID(const std::string& guid);
    void cancelAllOperations();
    std::size_t pendingCount() const;

private:
    PdfThumbQueue() = default;
    void work();

    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<PdfThumbFetch>> normal_;
    std::deque<std::shared_ptr<PdfThumbFetch>> low_;
    std::vector<std::shared_ptr<PdfThumbFetch>> running_;
    bool workerRunning_ = false;
};

}  // namespace platform
