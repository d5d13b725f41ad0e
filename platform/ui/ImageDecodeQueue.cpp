#include "platform/ui/ImageDecodeQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

ImageDecoding::ImageDecoding(Decode decode, Done done) : decode_(std::move(decode)), done_(std::move(done)) {}

ImageDecodeQueue& ImageDecodeQueue::shared() {
    // Never destroyed: a worker still ending when the process exits must not lock a destroyed mutex.
    static auto* queue = new ImageDecodeQueue;
    return *queue;
}

std::shared_ptr<ImageDecoding> ImageDecodeQueue::add(ImageDecoding::Decode decode, ImageDecoding::Done done) {
    auto decoding = std::make_shared<ImageDecoding>(std::move(decode), std::move(done));
    {
        std::lock_guard lock(mutex_);
        // The decodings of views that went or moved on are not kept waiting.
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](const auto& d) { return d->isCancelled(); }),
                       waiting_.end());
        waiting_.push_front(decoding);
    }
    startWorkers();
    return decoding;
}

void ImageDecodeQueue::startWorkers() {
    std::size_t start = 0;
    {
        std::lock_guard lock(mutex_);
        if (held_) return;
        while (workers_ < kWorkers && workers_ < waiting_.size()) {
            ++workers_;
            ++start;
        }
    }
    for (std::size_t i = 0; i < start; ++i)
        BackgroundThreads::detachReusingThread("picture-decode", [this] { work(); });
}

std::size_t ImageDecodeQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    const auto waiting =
        std::size_t(std::count_if(waiting_.begin(), waiting_.end(), [](const auto& d) { return !d->isCancelled(); }));
    return waiting + running_ + handingOver_;
}

bool ImageDecodeQueue::waitUntilIdle(double timeoutSeconds) {
    if (isHeld()) return pendingCount() == 0;
    return RunLoop::main().runUntil([this] { return pendingCount() == 0; }, timeoutSeconds);
}

void ImageDecodeQueue::setHeld(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    if (!held) startWorkers();
}

bool ImageDecodeQueue::isHeld() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void ImageDecodeQueue::cancelAllAndWait() {
    std::unique_lock lock(mutex_);
    for (auto& decoding : waiting_) decoding->cancel();
    waiting_.clear();
    held_ = false;
    workersDone_.wait_for(lock, std::chrono::seconds(30), [this] { return busy_ == 0; });
}

void ImageDecodeQueue::finishedHandover() {
    std::lock_guard lock(mutex_);
    --handingOver_;
}

void ImageDecodeQueue::work() {
    for (;;) {
        std::shared_ptr<ImageDecoding> decoding;
        {
            std::lock_guard lock(mutex_);
            while (!waiting_.empty() && waiting_.front()->isCancelled()) waiting_.pop_front();
            if (held_ || waiting_.empty()) {
                --workers_;
                return;
            }
            decoding = std::move(waiting_.front());
            waiting_.pop_front();
            ++running_;
            ++busy_;
        }
        std::shared_ptr<const Image> picture;
        if (!decoding->isCancelled() && decoding->decode_) {
            try {
                picture = decoding->decode_();
                // Drawn soon: the drawing's words are made here, not when the row is first drawn.
                if (picture) picture->prepareForDrawing();
            } catch (...) {
                // Out of memory, say: the row keeps its placeholder.
                picture = nullptr;
            }
        }
        decoding->decode_ = nullptr;
        const bool deliver = !decoding->isCancelled();
        {
            // Counted as handed over from now until the main loop has run (or dropped) the delivery.
            std::lock_guard lock(mutex_);
            --running_;
            if (deliver) ++handingOver_;
        }
        if (deliver) {
            std::shared_ptr<void> handover(nullptr, [this](void*) { finishedHandover(); });
            RunLoop::main().post([decoding, picture = std::move(picture), handover = std::move(handover)]() mutable {
                if (decoding->isCancelled() || !decoding->done_) return;
                auto done = std::move(decoding->done_);
                decoding->done_ = nullptr;
                done(std::move(picture));
            });
        }
        // Only now: whoever waits for the workers to stop finds nothing more posted after.
        std::lock_guard lock(mutex_);
        --busy_;
        if (busy_ == 0) workersDone_.notify_all();
    }
}

}  // namespace platform
