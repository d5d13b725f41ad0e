#include "platform/render/Surface.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
// Beyond this a screen picture is a mistake, not a request (about 16k x 16k pixels).
constexpr long long kMaxPixels = 1LL << 28;
}  // namespace

Surface Surface::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || (long long)pixelWidth * pixelHeight > kMaxPixels) return {};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    return Surface(s);
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.release();
    }
    return *this;
}

int Surface::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int Surface::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

Color Surface::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data) return Color::clear();
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4);
    float a = float((px >> 24) & 0xff) / 255.f;
    if (a <= 0) return Color::clear();
    auto channel = [a](std::uint32_t v) { return std::min(1.f, float(v & 0xff) / 255.f / a); };
    return Color::rgba(channel(px >> 16), channel(px >> 8), channel(px), a);
}

bool Surface::writeToPNG(const std::string& path) const {
    if (!surface_ || path.empty()) return false;
    namespace fs = std::filesystem;
    // Written beside the target, then renamed, so a reader never sees half a file.
    std::string temp = path + ".part";
    if (cairo_surface_write_to_png(surface_, temp.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace platform
