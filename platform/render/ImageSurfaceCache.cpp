/*
 * Converts pictures to cairo surfaces and keeps them in one map shared by the whole process, keyed
 * by the picture's address and holding the picture itself only weakly. The map owns one reference
 * to each surface and every lookup hands out another, so dropping an entry never takes a surface
 * away from a caller still drawing with it. The map is changed without a lock, which is why the
 * calls that change it assert the main thread.
 */
#include "platform/render/ImageSurfaceCache.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/foundation/MainThread.h"
#include "platform/render/Surface.h"

namespace platform {

namespace {
constexpr std::string_view kImageSurfaceCacheThread = "the picture surface cache";
struct Entry {
    std::weak_ptr<const Image> image;
    cairo_surface_t* surface = nullptr;
};

// Entries are checked against the weak pointer, so an address reused by a new picture never
// returns the old picture's surface.
struct Cache {
    std::unordered_map<const Image*, Entry> entries;
    ~Cache() { clear(); }
    void clear() {
        for (auto& [key, entry] : entries) cairo_surface_destroy(entry.surface);
        entries.clear();
    }
    void dropExpired() {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.image.expired()) {
                cairo_surface_destroy(it->second.surface);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// From 256 entries on, each insert first sweeps out dead pictures; if 1024 (4 * 256) are still
// left after that, the whole map is emptied.
constexpr std::size_t kSweepAt = 256;

cairo_surface_t* convert(const Image& image) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    // Words made ahead for drawing are drawn from where they are (the surface holds them), not copied.
    if (auto words = image.preparedArgb(); words && cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) == w * 4) {
        auto* data = const_cast<std::uint8_t*>(words.get());
        // The lambda does nothing when called; it is there for its capture, which shares ownership
        // of the pixel memory. If no surface comes back, the copying path below is used instead.
        if (Surface held = Surface::overMemory(data, w, h, w * 4, [words] {})) return held.release();
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through the surface's status, not by returning null, so the status has
    // to be read before the pixels are touched.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards,
    // or it may go on using what it had cached.
    cairo_surface_flush(s);
    image.copyPremultipliedArgb(cairo_image_surface_get_data(s), std::size_t(cairo_image_surface_get_stride(s)));
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

cairo_surface_t* ImageSurfaceCache::surfaceFor(const std::shared_ptr<const Image>& image) {
    assertMainThread(kImageSurfaceCacheThread);
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    auto& c = cache();
    auto it = c.entries.find(image.get());
    if (it != c.entries.end()) {
        // A hit adds a reference for the caller. If the weak pointer no longer leads to this
        // picture, the address has been reused, and the old entry is removed before a new one is
        // made.
        if (auto held = it->second.image.lock(); held == image) return cairo_surface_reference(it->second.surface);
        cairo_surface_destroy(it->second.surface);
        c.entries.erase(it);
    }
    cairo_surface_t* s = convert(*image);
    if (!s) return nullptr;
    if (c.entries.size() >= kSweepAt) c.dropExpired();
    if (c.entries.size() >= 4 * kSweepAt) c.clear();  // many live pictures: start afresh, bounded
    // Two references now exist: the extra one belongs to the map, the original goes to the caller.
    c.entries[image.get()] = {image, cairo_surface_reference(s)};
    return s;
}

void ImageSurfaceCache::dropExpired() {
    assertMainThread(kImageSurfaceCacheThread);
    cache().dropExpired();
}

void ImageSurfaceCache::clear() {
    assertMainThread(kImageSurfaceCacheThread);
    cache().clear();
}

std::size_t ImageSurfaceCache::size() {
    return cache().entries.size();
}

}  // namespace platform
