#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class PdfThumbView;

// What one thumbnail is asked for: the page of a file, fitted into size (points) at scale pixels per
// point, for a view. The key names the picture in the memory and disk caches.
struct PdfThumbRequest {
    std::weak_ptr<PdfThumbView> view;
    std::string fileURL;
    std::string password;
    std::string guid;
    int page = 0;
    Size size;
    float scale = 1;

    static PdfThumbRequest make(const std::shared_ptr<PdfThumbView>& view, const std::string& fileURL,
                                const std::string& password, const std::string& guid, int page, Size size);
    int pixelWidth() const;
    int pixelHeight() const;
    std::string cacheKey() const;   // "guid/page-WxH"
    std::string thumbName() const;  // "page-WxH.png"
};

}  // namespace platform
