#include "platform/web/WebImages.h"

#include <cairo.h>

#include "platform/net/ImageLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Image.h"

namespace platform {

cairo_surface_t* webSurfaceFromFile(const std::string& path) {
    auto image = Image::imageWithContentsOfFile(path, 1);
    if (!image) return nullptr;
    int w = image->pixelWidth(), h = image->pixelHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const auto& rgba = image->rgba();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            std::uint32_t a = p[3];
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::shared_ptr<WebImages> WebImages::create(std::function<void()> onChange) {
    return std::shared_ptr<WebImages>(new WebImages(std::move(onChange)));
}

WebImages::~WebImages() {
    for (auto& [url, surface] : surfaces_) cairo_surface_destroy(surface);
}

void WebImages::request(const std::string& url) {
    if (!isFetchableURL(url) || !requested_.insert(url).second) return;
    if (auto path = ImageLoader::shared().load(url, weak_from_this())) store(url, *path);
}

cairo_surface_t* WebImages::surface(const std::string& url) const {
    auto it = surfaces_.find(url);
    return it == surfaces_.end() ? nullptr : it->second;
}

Size WebImages::size(const std::string& url) const {
    cairo_surface_t* s = surface(url);
    if (!s) return {};
    return {float(cairo_image_surface_get_width(s)), float(cairo_image_surface_get_height(s))};
}

void WebImages::imageLoaderDidLoad(const std::string& url, const std::string& path) {
    if (!requested_.count(url) || surfaces_.count(url)) return;
    store(url, path);
    if (surfaces_.count(url) && onChange_) onChange_();
}

void WebImages::imageLoaderDidFail(const std::string& url, const NetError& error) {}

void WebImages::store(const std::string& url, const std::string& path) {
    if (cairo_surface_t* s = webSurfaceFromFile(path)) surfaces_[url] = s;
}

}  // namespace platform
