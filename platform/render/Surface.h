#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// An owned cairo picture in device pixels (premultiplied ARGB). Move-only; frees the surface.
class Surface {
public:
    Surface() = default;
    // Takes over a surface the caller created (its one reference).
    explicit Surface(cairo_surface_t* adopted) : surface_(adopted) {}
    // A transparent picture; null if the size is not positive or too large. A large one (a screen)
    // takes the memory of one of the same size freed lately, when there is one.
    static Surface create(int pixelWidth, int pixelHeight);
    // How many times a large picture's memory was newly mapped in this process.
    static int mappedCount();
    // A picture in memory the caller provides (premultiplied ARGB words, rows rowBytes apart), which
    // stays valid until release runs: when the last reference to the surface goes, or at once when no
    // surface could be made (then null).
    static Surface overMemory(std::uint8_t* data, int pixelWidth, int pixelHeight, int rowBytes,
                              std::function<void()> release);
    ~Surface();
    Surface(Surface&& other) noexcept : surface_(other.release()) {}
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* get() const { return surface_; }
    cairo_surface_t* release() {
        cairo_surface_t* s = surface_;
        surface_ = nullptr;
        return s;
    }
    bool isNull() const { return surface_ == nullptr; }
    explicit operator bool() const { return surface_ != nullptr; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The colour at a device pixel, not premultiplied; clear outside the picture.
    Color pixelAt(int x, int y) const;
    // Writes a PNG; false on any failure (the file is then not left half written).
    bool writeToPNG(const std::string& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace platform
