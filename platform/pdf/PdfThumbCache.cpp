/*
 * Answers thumbnail requests from a memory set in least-recently-used order and, on a miss, joins
 * a pending fetch or queues a new one. The fetch reports back through fetchEnded(), which drops
 * its pending entry and stores the picture. images_, order_ and bytes_ describe the same pictures
 * and have to change together. They are used without a lock, which is why the methods touching
 * them assert the main thread; the folder helpers and pruneDisk() work on files alone.
 */
#include "platform/pdf/PdfThumbCache.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/pdf/PdfThumbView.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
constexpr std::string_view kPdfThumbCacheThread = "the PDF thumbnail cache";
// Four bytes a pixel: 100 by 150 pixels cost 60000. The same sum is added on storing and taken off
// on removal, so it must not change for a held picture.
std::size_t imageBytes(const Image& image) {
    return std::size_t(std::max(1, image.pixelWidth())) * std::size_t(std::max(1, image.pixelHeight())) * 4;
}

}  // namespace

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

// Fractions are cut off, not rounded: a width of 50.5 at scale 1.5 is 75.75, so 75 pixels.
int PdfThumbRequest::pixelWidth() const {
    return std::max(1, static_cast<int>(size.width * scale));
}
int PdfThumbRequest::pixelHeight() const {
    return std::max(1, static_cast<int>(size.height * scale));
}

// Page 3 at 100 by 140 points and scale 2 is "3-200x280.png". The name serves both as the file's
// name on disk and as the end of the memory key.
std::string PdfThumbRequest::thumbName() const {
    return std::to_string(page) + "-" + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight()) + ".png";
}

std::string PdfThumbRequest::cacheKey() const {
    return guid + "/" + thumbName();
}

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

void PdfThumbCache::removeThumbCacheWithGUID(const std::string& guid) {
    Sandbox::removePath(thumbCachePathForGUID(guid));
}

std::shared_ptr<const Image> PdfThumbCache::thumbRequest(const PdfThumbRequest& request, bool lowPriority) {
    assertMainThread(kPdfThumbCacheThread);
    const std::string key = request.cacheKey();
    auto view = request.view.lock();
    // Set before the lookup, so that even a view answered from memory has its new key, and a late
    // picture from its earlier request is passed over.
    if (view) view->setTargetKey(key);
    if (auto image = objectForKey(key)) return image;
    if (request.guid.empty() || request.page < 1) return nullptr;
    auto pending = pending_.find(key);
    if (pending != pending_.end()) {
        // A fetch that is gone or cancelled cannot serve this view; a new one then takes over its
        // entry below.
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
    assertMainThread(kPdfThumbCacheThread);
    auto it = images_.find(key);
    if (it == images_.end()) return nullptr;
    // Splicing moves the list node without invalidating the iterator kept in images_.
    order_.splice(order_.begin(), order_, it->second.second);
    return it->second.first;
}

std::shared_ptr<const Image> PdfThumbCache::anyObjectForPage(const std::string& guid, int page) {
    assertMainThread(kPdfThumbCacheThread);
    // The closing dash keeps page 1 from matching page 12. Keys with one prefix lie side by side
    // in the sorted map, so the walk ends at the first that differs.
    const std::string prefix = guid + "/" + std::to_string(page) + "-";
    std::shared_ptr<const Image> best;
    std::string bestKey;
    for (auto it = images_.lower_bound(prefix); it != images_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        const auto& image = it->second.first;
        if (!best ||
            double(image->pixelWidth()) * image->pixelHeight() > double(best->pixelWidth()) * best->pixelHeight()) {
            best = image;
            bestKey = it->first;
        }
    }
    // Looked up again by key so that the picture also counts as just used.
    return best ? objectForKey(bestKey) : nullptr;
}

void PdfThumbCache::setObject(const std::shared_ptr<const Image>& image, const std::string& key) {
    assertMainThread(kPdfThumbCacheThread);
    if (!image) return;
    // The old picture goes first, taking its bytes off the total. It is gone even when the new one
    // turns out too large to keep.
    removeObjectForKey(key);
    const std::size_t cost = imageBytes(*image);
    // A picture over the whole limit would push out everything else: 2048 by 2048 pixels just fit
    // in 16 MiB, one more row does not.
    if (cost > kMemoryBytes) return;
    order_.push_front(key);
    images_[key] = {image, order_.begin()};
    bytes_ += cost;
    while (bytes_ > kMemoryBytes && order_.size() > 1) removeObjectForKey(order_.back());
}

void PdfThumbCache::removeObjectForKey(const std::string& key) {
    assertMainThread(kPdfThumbCacheThread);
    auto it = images_.find(key);
    if (it == images_.end()) return;
    bytes_ -= imageBytes(*it->second.first);
    // key may be this very list element, as when the oldest is evicted, so it must not be read
    // after this.
    order_.erase(it->second.second);
    images_.erase(it);
}

void PdfThumbCache::removeAllObjects() {
    assertMainThread(kPdfThumbCacheThread);
    images_.clear();
    order_.clear();
    bytes_ = 0;
}

void PdfThumbCache::pruneDisk(std::uintmax_t limit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    struct Stored {
        fs::file_time_type written;
        std::uintmax_t size;
        fs::path path;
    };
    std::vector<Stored> files;
    std::uintmax_t total = 0;
    const fs::path root = Sandbox::caches() + "/PdfThumbs";
    // A missing folder sets ec and ends the loop at once. An error on a single file only skips it,
    // as the next increment sets ec anew.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        if (ec) continue;
        files.push_back({it->last_write_time(ec), size, it->path()});
        total += size;
    }
    if (total <= limit) return;
    std::sort(files.begin(), files.end(), [](const Stored& a, const Stored& b) { return a.written < b.written; });
    for (const auto& file : files) {
        if (total <= limit) break;
        // Only files really removed count. With 20, 10 and 8 MiB from oldest to newest and a limit
        // of 32, removing the first leaves 18 and ends the work.
        if (fs::remove(file.path, ec)) total -= file.size;
    }
}

void PdfThumbCache::fetchEnded(const std::shared_ptr<PdfThumbFetch>& fetch, const std::shared_ptr<const Image>& image) {
    assertMainThread(kPdfThumbCacheThread);
    forgetPending(fetch);
    if (image) setObject(image, fetch->request().cacheKey());
}

void PdfThumbCache::forgetPending(const std::shared_ptr<PdfThumbFetch>& fetch) {
    assertMainThread(kPdfThumbCacheThread);
    auto it = pending_.find(fetch->request().cacheKey());
    if (it == pending_.end()) return;
    auto current = it->second.lock();
    // A newer fetch may have taken over the key after this one was cancelled; its entry stays.
    if (!current || current == fetch) pending_.erase(it);
}

}  // namespace platform
