#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/net/ImageLoaderObserver.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The pictures of one page: fetched through the shared image loader, decoded once into cairo
// surfaces. Tells its owner when a picture arrived so the page can be laid out again.
class WebImages : public ImageLoaderObserver, public std::enable_shared_from_this<WebImages> {
public:
    static std::shared_ptr<WebImages> create(std::function<void()> onChange);
    ~WebImages() override;
    WebImages(const WebImages&) = delete;
    WebImages& operator=(const WebImages&) = delete;

    // Starts fetching url (http or https only) unless it is known already.
    void request(const std::string& url);
    // The decoded picture, or null while loading or after a failure.
    cairo_surface_t* surface(const std::string& url) const;
    Size size(const std::string& url) const;
    std::size_t loadedCount() const { return surfaces_.size(); }

    void imageLoaderDidLoad(const std::string& url, const std::string& path) override;
    void imageLoaderDidFail(const std::string& url, const NetError& error) override;

private:
    explicit WebImages(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
    void store(const std::string& url, const std::string& path);

    std::function<void()> onChange_;
    std::map<std::string, cairo_surface_t*> surfaces_;
    std::set<std::string> requested_;
};

// A cairo surface (premultiplied ARGB) of the picture file at path; null if it is not a picture.
cairo_surface_t* webSurfaceFromFile(const std::string& path);

}  // namespace platform
