/*
 * Produces thumbnails one at a time on a background thread, from a stored PNG if there is one,
 * else by drawing the page and storing the result. addWork() fills a normal or a low lane and
 * starts the worker if none runs; work() calls run(), whose every way out goes through deliver()
 * to the main loop, where the cache and the waiting views get the picture. mutex_ guards the
 * lanes, running_ and the worker flag. Adding and cancelling may call the cache's forgetPending(),
 * which asserts the main thread.
 */
#include "platform/pdf/PdfThumbQueue.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbView.h"

namespace platform {

namespace {
constexpr std::string_view kPdfThumbQueueThread = "a thumbnail fetch's views";
constexpr unsigned kPruneEvery = 16;

// The file the viewer has open is drawn from, not opened again; the worker keeps the last one while it runs.
std::shared_ptr<PdfFile> workerFile(const std::string& path, const std::string& password) {
    thread_local std::shared_ptr<PdfFile> last;
    if (!last || last->path() != path) {
        // Let go before the next file is opened, so the worker does not hold two at once.
        last.reset();
        last = PdfFile::shared(path, password);
    }
    return last;
}

// Turns cairo's premultiplied 32-bit pixels into straight RGBA bytes. The flush makes sure that
// pending drawing has reached the memory read here.
std::shared_ptr<const Image> imageFromSurface(cairo_surface_t* surface, float scale) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows lie stride bytes apart, which need not be w * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint8_t a = p >> 24;
            auto channel = [&](int shift) -> std::uint8_t {
                const unsigned c = (p >> shift) & 0xff;
                // Undoes the premultiplication, rounding to nearest: c 64 with a 128 gives (16320
                // + 64) / 128 = 128. Alpha 0 would divide by zero, and the cap holds a channel
                // larger than its alpha to 255.
                return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            };
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            out[0] = channel(16);
            out[1] = channel(8);
            out[2] = channel(0);
            out[3] = a;
        }
    }
    return Image::withPixels(w, h, std::move(rgba), scale);
}

}  // namespace

void PdfThumbFetch::run() {
    // A cancelled fetch is delivered too, since that is what clears its pending entry in the
    // cache.
    if (isCancelled()) return deliver(nullptr);
    const std::string folder = PdfThumbCache::thumbCachePathForGUID(request_.guid);
    const std::string file = folder + "/" + request_.thumbName();
    std::shared_ptr<const Image> image;
    if (Sandbox::fileExists(file)) image = Image::imageWithContentsOfFile(file, request_.scale);
    if (!image) {
        auto pdf = workerFile(request_.fileURL, request_.password);
        if (!pdf || isCancelled()) return deliver(nullptr);
        // The picture takes the page's proportions within the asked size.
        const Size page = pdf->pageSize(request_.page);
        const Rect fit = PdfFile::fitRect(
            page, {0, 0, static_cast<float>(request_.pixelWidth()), static_cast<float>(request_.pixelHeight())});
        // The surface may be smaller than the size in the file's name: the name keeps the asked
        // size, so a stored picture is found without opening the PDF.
        const int w = std::max(1, static_cast<int>(fit.size.width)), h = std::max(1, static_cast<int>(fit.size.height));
        if (fit.size.width <= 0) return deliver(nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        pdf->render(cr, request_.page, {0, 0, static_cast<float>(w), static_cast<float>(h)});
        cairo_destroy(cr);
        // Cairo hands back a surface in an error state rather than null, and drawing on it does
        // nothing, so one check here covers creation and drawing.
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && !isCancelled()) {
            image = imageFromSurface(surface, request_.scale);
            // Encoded in memory and written owner-only, whatever the process's file mask.
            std::string png;
            const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            };
            // The image is already set, so a failure to encode or store it costs only the disk
            // copy.
            if (cairo_surface_write_to_png_stream(surface, append, &png) == CAIRO_STATUS_SUCCESS &&
                CacheFiles::write(file, png, 0600)) {
                // The stored thumbnails are trimmed now and then, not after every one.
                static std::atomic<unsigned> written{0};
                // Counts successful writes across all fetches, so the pruning comes at the 16th,
                // the 32nd and so on.
                if (++written % kPruneEvery == 0) PdfThumbCache::pruneDisk();
            }
        }
        cairo_surface_destroy(surface);
    }
    deliver(image);
}

// Cancels the fetch only when no other living view waits for it. The view stays listed; its target
// key decides at delivery whether it gets the picture.
void PdfThumbFetch::dropView(const PdfThumbView* view) {
    assertMainThread(kPdfThumbQueueThread);
    auto waits = [view](const std::weak_ptr<PdfThumbView>& weak) {
        auto other = weak.lock();
        return other && other.get() != view;
    };
    if (waits(request_.view) || std::any_of(views_.begin(), views_.end(), waits)) return;
    cancel();
}

void PdfThumbFetch::deliver(const std::shared_ptr<const Image>& image) {
    auto self = shared_from_this();
    RunLoop::main().post([self, image] {
        // Told to the cache before the early return, so that a failed or cancelled fetch does not
        // stay pending and block nothing but itself.
        PdfThumbCache::shared().fetchEnded(self, self->isCancelled() ? nullptr : image);
        if (self->isCancelled() || !image) return;
        // A copy, with the first requester in front, so that showImage() can lead to new views
        // being added without disturbing the loop.
        auto views = self->views_;
        views.insert(views.begin(), self->request_.view);
        const std::string key = self->request_.cacheKey();
        for (const auto& weak : views) {
            // A view reused for another page meanwhile keeps what it shows now.
            if (auto view = weak.lock(); view && view->targetKey() == key) view->showImage(image);
        }
    });
}

PdfThumbQueue& PdfThumbQueue::shared() {
    static PdfThumbQueue queue;
    return queue;
}

void PdfThumbQueue::addWork(const std::shared_ptr<PdfThumbFetch>& fetch, bool lowPriority) {
    if (!fetch) return;
    std::lock_guard lock(mutex_);
    // Requests of views gone meanwhile are not left queued ahead of the ones in view.
    auto cancelled = [](const auto& queued) { return queued->isCancelled(); };
    for (auto* lane : {&normal_, &low_}) {
        // Forgotten before the erase below, which drops the queue's hold on them. Without run()
        // they never reach deliver(), which clears the entry otherwise.
        for (auto& queued : *lane)
            if (queued->isCancelled()) PdfThumbCache::shared().forgetPending(queued);
        lane->erase(std::remove_if(lane->begin(), lane->end(), cancelled), lane->end());
    }
    (lowPriority ? low_ : normal_).push_back(fetch);
    if (workerRunning_) return;
    workerRunning_ = true;
    detachThread("pdf-thumbs", [this] { work(); });
}

void PdfThumbQueue::work() {
    for (;;) {
        std::shared_ptr<PdfThumbFetch> fetch;
        {
            std::lock_guard lock(mutex_);
            // Chosen anew for each fetch: with five low ones waiting, a normal one added now runs
            // right after the current one.
            auto& lane = normal_.empty() ? low_ : normal_;
            if (lane.empty()) {
                workerRunning_ = false;
                return;
            }
            fetch = lane.front();
            lane.pop_front();
            // Moved from lane to running_ in one locked step, so cancelling by document finds the
            // fetch in one or the other.
            running_.push_back(fetch);
        }
        // Outside the lock, so the main thread can add and cancel while a page is drawn.
        fetch->run();
        std::lock_guard lock(mutex_);
        running_.erase(std::remove(running_.begin(), running_.end(), fetch), running_.end());
    }
}

void PdfThumbQueue::cancelOperationsWithGUID(const std::string& guid) {
    std::lock_guard lock(mutex_);
    for (auto* lane : {
             &normal_,
             &low_,
         }) {
        for (auto& fetch : *lane)
            if (fetch->guid() == guid) fetch->cancel();
    }
    // A running fetch is only marked: run() notices at its next check, and its pending entry goes
    // with the delivery.
    for (auto& fetch : running_)
        if (fetch->guid() == guid) fetch->cancel();
    auto cancelled = [](const auto& fetch) { return fetch->isCancelled(); };
    for (auto* lane : {&normal_, &low_}) {
        for (auto& fetch : *lane)
            if (fetch->isCancelled()) PdfThumbCache::shared().forgetPending(fetch);
        lane->erase(std::remove_if(lane->begin(), lane->end(), cancelled), lane->end());
    }
}

void PdfThumbQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    for (auto* lane : {&normal_, &low_}) {
        for (auto& fetch : *lane) {
            fetch->cancel();
            PdfThumbCache::shared().forgetPending(fetch);
        }
        // The worker is left to find the lanes empty and end by itself.
        lane->clear();
    }
    for (auto& fetch : running_) fetch->cancel();
}

std::size_t PdfThumbQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return normal_.size() + low_.size() + running_.size();
}

}  // namespace platform
