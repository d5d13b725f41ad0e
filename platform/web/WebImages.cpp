#include "platform/web/WebImages.h"

#include <cairo.h>

#include "platform/net/ImageLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/ui/Image.h"

namespace platform {

cairo_surface_t* webSurfaceFromFile(const std::string& path) {
    // A new reference owned by the caller; the converted copy is not kept in the shared cache
    // once the decoded picture goes.
    return ImageSurfaceCache::surfaceFor(Image::imageWithContentsOfFile(path, 1));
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
