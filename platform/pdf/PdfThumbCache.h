#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/pdf/PdfThumbRequest.h"
#include "platform/ui/Image.h"

namespace platform {

class PdfThumbFetch;

// Page thumbnails in memory (a least-recently-used set bounded by its pixels' bytes) and on disk under
// Caches/PdfThumbs/<document id>/ (the oldest files removed beyond a total size). A request is answered at once from
// memory; otherwise a background fetch is started (unless one for the same picture is pending, which then serves this
// view too) and the picture reaches the view later on the main loop. Main thread only.
class PdfThumbCache {
public:
    static PdfThumbCache& shared();
    static std::string thumbCachePathForGUID(const std::string& guid);
    // Marks a document's stored thumbnails as used now.
    static void touchThumbCacheWithGUID(const std::string& guid);
    static void removeThumbCacheWithGUID(const std::string& guid);

    std::shared_ptr<const Image> thumbRequest(const PdfThumbRequest& request, bool lowPriority);
    std::shared_ptr<const Image> objectForKey(const std::string& key);
    // The largest picture of a document's page held in memory, whatever size it was made at; null when none.
    std::shared_ptr<const Image> anyObjectForPage(const std::string& guid, int page);
    void setObject(const std::shared_ptr<const Image>& image, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Empties the memory (the disk copies stay).
    void removeAllObjects();
    std::size_t count() const { return images_.size(); }
    // The bytes of the pictures held in memory.
    std::size_t bytes() const { return bytes_; }
    bool isPending(const std::string& key) const { return pending_.count(key) != 0; }

    // From the fetches.
    void fetchEnded(const std::shared_ptr<PdfThumbFetch>& fetch, const std::shared_ptr<const Image>& image);
    void forgetPending(const std::shared_ptr<PdfThumbFetch>& fetch);

    static constexpr std::size_t kMemoryBytes = 16u << 20;
    static constexpr std::uintmax_t kDiskBytes = 32u << 20;
    // Removes the least recently written thumbnails of all documents until they take at most limit bytes.
    static void pruneDisk(std::uintmax_t limit = kDiskBytes);

private:
    PdfThumbCache() = default;

    std::map<std::string, std::pair<std::shared_ptr<const Image>, std::list<std::string>::iterator>> images_;
    std::list<std::string> order_;  // most recent first
    std::size_t bytes_ = 0;
    std::map<std::string, std::weak_ptr<PdfThumbFetch>> pending_;
};

}  // namespace platform
