#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/pdf/PdfFile.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier): cairo's own name

namespace platform {

// One bitmap of a page to be drawn in the background: part (in the coordinates pageRect is given in)
// at scale pixels per point. When done, the bitmap (an image surface, or null when none could be
// made) goes to done on the main loop, which then owns it; a cancelled drawing delivers nothing and
// stops where it is.
class PdfPageDrawing : public std::enable_shared_from_this<PdfPageDrawing> {
public:
    using Done = std::function<void(cairo_surface_t* surface)>;
    PdfPageDrawing(std::shared_ptr<PdfFile> file, int page, const Rect& pageRect, const Rect& part, float scale,
                   Done done);
    float scale() const { return scale_; }
    const Rect& part() const { return part_; }
    // Any thread.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

    // The drawer's thread.
    void run();

private:
    std::shared_ptr<PdfFile> file_;
    int page_;
    Rect pageRect_;
    Rect part_;
    float scale_;
    Done done_;  // main thread
    std::atomic<bool> cancelled_{false};
    PdfDrawStop stop_;
};

// Draws page bitmaps on a thread of its own (started when work comes, ending when none is left), the
// most wanted first: a page in view goes before the pages drawn ahead of a turn. Main thread.
class PdfPageDrawer {
public:
    static PdfPageDrawer& shared();
    // first: before everything waiting (a page in view); else after it (drawing ahead).
    void add(const std::shared_ptr<PdfPageDrawing>& drawing, bool first);
    // A drawing still waiting goes first.
    void hurry(const std::shared_ptr<PdfPageDrawing>& drawing);
    // Drawings waiting or under way.
    std::size_t pendingCount() const;

private:
    PdfPageDrawer() = default;
    void work();

    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<PdfPageDrawing>> waiting_;
    std::size_t running_ = 0;
    bool workerRunning_ = false;
};

}  // namespace platform
