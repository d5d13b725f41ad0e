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
    // The decoded picture, or null while loading or after a failure; it may have fewer pixels than
    // the picture (see store).
    cairo_surface_t* surface(const std::string& url) const;
    // The picture's own size in pixels, which the page lays it out at.
    Size size(const std::string& url) const;
    std::size_t decodedPixels() const { return decodedPixels_; }

    static constexpr int kMaxPixelWidth = 1280;
    static constexpr int kMaxPixelHeight = 2560;
    static constexpr std::size_t kPagePixelBudget = 48'000'000;
    std::size_t loadedCount() const { return surfaces_.size(); }

    void imageLoaderDidLoad(const std::string& url, const std::string& path) override;
    void imageLoaderDidFail(const std::string& url, const NetError& error) override;

private:
    explicit WebImages(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
    void store(const std::string& url, const std::string& path);

    std::function<void()> onChange_;
    std::map<std::string, cairo_surface_t*> surfaces_;
    std::map<std::string, Size> sizes_;
    std::size_t decodedPixels_ = 0;
    std::set<std::string> requested_;
};

}  // namespace platform
