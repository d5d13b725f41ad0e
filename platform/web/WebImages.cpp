#include "platform/web/WebImages.h"

#include <cairo.h>

#include "platform/net/ImageLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageFitting.h"

namespace platform {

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
    auto it = sizes_.find(url);
    return it == sizes_.end() ? Size{} : it->second;
}

void WebImages::imageLoaderDidLoad(const std::string& url, const std::string& path) {
    if (!requested_.count(url) || surfaces_.count(url)) return;
    store(url, path);
    if (surfaces_.count(url) && onChange_) onChange_();
}

void WebImages::imageLoaderDidFail(const std::string& url, const NetError& error) {}

void WebImages::store(const std::string& url, const std::string& path) {
    // The page lays a picture out at its own size, but it is decoded no larger than a page can show it
    // (a few times the view's width), and a page's pictures together stay within a pixel budget: past
    // it, further pictures stay blank as if they had not loaded.
    auto image = ImageFitting::imageOfFileKeepingSize(path, kMaxPixelWidth, kMaxPixelHeight);
    if (!image) return;
    const std::size_t pixels = std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight());
    if (decodedPixels_ + pixels > kPagePixelBudget) return;
    cairo_surface_t* s = ImageSurfaceCache::surfaceFor(image);
    if (!s) return;
    surfaces_[url] = s;
    // The picture's own pixels, from its header (a scaled-down decode gives them back only within
    // rounding).
    const auto own = ImageFitting::pixelSizeOfFile(path);
    sizes_[url] = own ? Size{float(own->width), float(own->height)} : image->size();
    decodedPixels_ += pixels;
}

}  // namespace platform
