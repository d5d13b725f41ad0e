#pragma once

#include <cstdint>
#include <string>

#include "platform/net/NetError.h"

namespace platform {

// Hears about the image loader's fetches on the main loop. All optional.
class ImageLoaderObserver {
public:
    virtual ~ImageLoaderObserver() = default;
    // The picture of url is now in the disk cache at path.
    virtual void imageLoaderDidLoad(const std::string& url, const std::string& path) {}
    virtual void imageLoaderDidFail(const std::string& url, const NetError& error) {}
    virtual void imageLoaderProgress(const std::string& url, std::int64_t received, std::int64_t total) {}
};

}  // namespace platform
