/*
 * Draws parts of PDF pages into cairo bitmaps on one detached worker thread and hands each result
 * back on the main loop. add() queues a drawing and starts the worker if none runs; work() takes
 * the front one, calls its run() outside the lock, and ends when nothing waits. The queue, the
 * running count and the worker flag change only under mutex_.
 */
#include "platform/pdf/PdfPageDrawer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Surface.h"

namespace platform {

PdfPageDrawing::PdfPageDrawing(std::shared_ptr<PdfFile> file, int page, const Rect& pageRect, const Rect& part,
                               float scale, Done done)
    : file_(std::move(file)), page_(page), pageRect_(pageRect), part_(part), scale_(scale), done_(std::move(done)) {}

// The flag is set before the stop, so a render cut short by it already counts as cancelled when
// its result reaches the main loop.
void PdfPageDrawing::cancel() {
    cancelled_.store(true);
    stop_.stop();
}

void PdfPageDrawing::run() {
    cairo_surface_t* surface = nullptr;
    if (!isCancelled() && file_) {
        // Rounded up so that a partly covered last pixel is kept: 100.2 points at scale 2 give
        // 200.4, so 201 pixels. An empty part still gives 1.
        const int w = std::max(1, int(std::ceil(part_.width() * scale_)));
        const int h = std::max(1, int(std::ceil(part_.height() * scale_)));
        // A bitmap of a page's size is mapped on its own and returned to the system when dropped.
        surface = Surface::create(w, h).release();
        if (surface) {
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, scale_, scale_);
            // Coming after the scale, the shift is in page points: with part_ starting at x 50 and
            // scale 2, point 60 lands on pixel 20.
            cairo_translate(cr, -part_.x(), -part_.y());
            file_->render(cr, page_, pageRect_, &stop_);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
        }
    }
    // A drawing cut short by its time limit shows what it drew; one cancelled delivers nothing.
    RunLoop::main().post([self = shared_from_this(), surface] {
        if (self->isCancelled() || !self->done_) {
            if (surface) cairo_surface_destroy(surface);
            return;
        }
        auto done = std::move(self->done_);
        self->done_ = nullptr;
        done(surface);
    });
}

PdfPageDrawer& PdfPageDrawer::shared() {
    static PdfPageDrawer drawer;
    return drawer;
}

void PdfPageDrawer::add(const std::shared_ptr<PdfPageDrawing>& drawing, bool first) {
    if (!drawing) return;
    std::lock_guard lock(mutex_);
    // Drawings of views gone meanwhile are not left waiting ahead of the ones in view.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](const auto& d) { return d->isCancelled(); }),
                   waiting_.end());
    if (first)
        waiting_.push_front(drawing);
    else
        waiting_.push_back(drawing);
    if (workerRunning_) return;
    workerRunning_ = true;
    detachThread("pdf-pages", [this] { work(); });
}

void PdfPageDrawer::hurry(const std::shared_ptr<PdfPageDrawing>& drawing) {
    std::lock_guard lock(mutex_);
    auto it = std::find(waiting_.begin(), waiting_.end(), drawing);
    if (it == waiting_.end() || it == waiting_.begin()) return;
    waiting_.erase(it);
    waiting_.push_front(drawing);
}

std::size_t PdfPageDrawer::pendingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

void PdfPageDrawer::work() {
    for (;;) {
        std::shared_ptr<PdfPageDrawing> drawing;
        {
            std::lock_guard lock(mutex_);
            while (!waiting_.empty() && waiting_.front()->isCancelled()) waiting_.pop_front();
            if (waiting_.empty()) {
                // Cleared under the lock that found the queue empty, so a drawing added next
                // starts a new worker instead of waiting for this one.
                workerRunning_ = false;
                return;
            }
            drawing = waiting_.front();
            waiting_.pop_front();
            ++running_;
        }
        drawing->run();
        std::lock_guard lock(mutex_);
        --running_;
    }
}

}  // namespace platform
