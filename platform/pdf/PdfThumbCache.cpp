#include "platform/pdf/PdfThumbCache.h"

#include <filesystem>

#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/pdf/PdfThumbView.h"
#include "platform/ui/Screen.h"

namespace platform {

PdfThumbRequest PdfThumbRequest::make(const std::shared_ptr<PdfThumbView>& view, const std::string& fileURL,
                                      const std::string& password, const std::string& guid, int page, Size size) {
    PdfThumbRequest request;
    request.view = view;
    request.fileURL = fileURL;
    request.password = password;
    request.guid = guid;
    request.page = page;
    request.size = size;
    request.scale = Screen::main().scale();
    return request;
}

int PdfThumbRequest::pixelWidth() const { return std::max(1, static_cast<int>(size.width * scale)); }
int PdfThumbRequest::pixelHeight() const { return std::max(1, static_cast<int>(size.height * scale)); }

std::string PdfThumbRequest::thumbName() const {
    return std::to_string(page) + "-" + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight()) + ".png";
}

std::string PdfThumbRequest::cacheKey() const { return guid + "/" + thumbName(); }

PdfThumbCache& PdfThumbCache::shared() {
    static PdfThumbCache cache;
    return cache;
}

std::string PdfThumbCache::thumbCachePathForGUID(const std::string& guid) {
    return Sandbox::caches() + "/PdfThumbs/" + Sandbox::safeFileName(guid);
}

void PdfThumbCache::touchThumbCacheWithGUID(const std::string& guid) {
    std::error_code ec;
    const std::string folder = thumbCachePathForGUID(guid);
    if (std::filesystem::is_directory(folder, ec))
        std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now(), ec);
}

void PdfThumbCache::removeThumbCacheWithGUID(const std::string& guid) { Sandbox::removePath(thumbCachePathForGUID(guid)); }

std::shared_ptr<const Image> PdfThumbCache::thumbRequest(const PdfThumbRequest& request, bool lowPriority) {
    const std::string key = request.cacheKey();
    auto view = request.view.lock();
    if (view) view->setTargetKey(key);
    if (auto image = objectForKey(key)) return image;
    if (request.guid.empty() || request.page < 1) return nullptr;
    auto pending = pending_.find(key);
    if (pending != pending_.end()) {
        if (auto fetch = pending->second.lock(); fetch && !fetch->isCancelled()) {
            fetch->addView(request.view);
            if (view) view->setOperation(fetch);
            return nullptr;
        }
    }
    auto fetch = std::make_shared<PdfThumbFetch>(request);
    pending_[key] = fetch;
    if (view) view->setOperation(fetch);
    PdfThumbQueue::shared().addWork(fetch, lowPriority);
    return nullptr;
}

std::shared_ptr<const Image> PdfThumbCache::objectForKey(const std::string& key) {
    auto it = images_.find(key);
    if (it == images_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.second);
    return it->second.first;
}

void PdfThumbCache::setObject(const std::shared_ptr<const Image>& image, const std::string& key) {
    if (!image) return;
    removeObjectForKey(key);
    order_.push_front(key);
    images_[key] = {image, order_.begin()};
    while (images_.size() > kMemoryLimit) {
        images_.erase(order_.back());
        order_.pop_back();
    }
}

void PdfThumbCache::removeObjectForKey(const std::string& key) {
    auto it = images_.find(key);
    if (it == images_.end()) return;
    order_.erase(it->second.second);
    images_.erase(it);
}

void PdfThumbCache::removeAllObjects() {
    images_.clear();
    order_.clear();
}

void PdfThumbCache::fetchEnded(const std::shared_ptr<PdfThumbFetch>& fetch, const std::shared_ptr<const Image>& image) {
    forgetPending(fetch);
    if (image) setObject(image, fetch->request().cacheKey());
}

void PdfThumbCache::forgetPending(const std::shared_ptr<PdfThumbFetch>& fetch) {
    auto it = pending_.find(fetch->request().cacheKey());
    if (it == pending_.end()) return;
    auto current = it->second.lock();
    if (!current || current == fetch) pending_.erase(it);
}

}  // namespace platform
