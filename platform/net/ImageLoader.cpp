#include "platform/net/ImageLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {
constexpr std::string_view kImageLoaderThread = "the image loader";
}  // namespace

namespace fs = std::filesystem;

namespace {

bool sameObserver(const std::weak_ptr<ImageLoaderObserver>& held, const std::shared_ptr<ImageLoaderObserver>& o) {
    return !held.owner_before(o) && !o.owner_before(held);
}

// The picture cache folder, made owner-only; one an earlier version made open to others is narrowed.
void makeOwnerOnlyFolder(const std::string& path) {
    Sandbox::ensureDirectory(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(path.c_str(), info.st_mode & 0700);
}

}  // namespace

// Collects one address's bytes for the loader.
class ImageLoader::FetchDelegate : public URLConnectionDelegate {
public:
    explicit FetchDelegate(std::string url) : url_(std::move(url)) {}

    void connectionDidReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        response_ = response;
        body_.clear();
    }
    void connectionDidReceiveData(const std::shared_ptr<URLConnection>&, const std::string& data) override {
        body_ += data;
        ImageLoader::shared().fetchProgress(url_, static_cast<std::int64_t>(body_.size()),
                                            response_.expectedContentLength);
    }
    void connectionDidFinishLoading(const std::shared_ptr<URLConnection>&) override {
        auto& loader = ImageLoader::shared();
        // Only a real picture answer goes into the cache; an error page must not be shown as one.
        if (response_.statusCode < 200 || response_.statusCode >= 300 || body_.empty()) {
            loader.fetchEnded(url_, std::nullopt, NetError::make(NetError::BadServerResponse));
            return;
        }
        std::string path = loader.cachePathFor(url_);
        if (path.empty()) {
            loader.fetchEnded(url_, std::nullopt, NetError::make(NetError::CannotWriteToFile));
            return;
        }
        makeOwnerOnlyFolder(loader.cacheDirectory());
        // Written (flushed and renamed into place) by the writer thread, so the main thread never waits
        // for the disk; until then the picture is read from memory at its path, by its observers now and
        // by whoever asks for it again. A write that fails reaches StorageFailure, and the next request
        // fetches the picture again.
        Sandbox::writeFileAtomicLater(path, std::move(body_));
        body_.clear();
        loader.fetchEnded(url_, path, NetError{});
    }
    void connectionDidFailWithError(const std::shared_ptr<URLConnection>&, const NetError& error) override {
        ImageLoader::shared().fetchEnded(url_, std::nullopt, error);
    }

private:
    std::string url_;
    URLResponse response_;
    std::string body_;
};

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

void ImageLoader::setCacheDirectory(const std::string& path) {
    assertMainThread(kImageLoaderThread);
    cacheDirectory_ = path;
}

std::string ImageLoader::cachePathFor(const std::string& url) const {
    if (cacheDirectory_.empty()) return {};
    // Hex MD5 of the address: a fixed-length file name whatever the address holds.
    std::string name = md5Hex(url);
    if (name.empty()) return {};
    return (fs::path(cacheDirectory_) / name).string();
}

std::optional<std::string> ImageLoader::cachedPath(const std::string& url) const {
    std::string path = cachePathFor(url);
    if (path.empty()) return std::nullopt;
    // A picture still queued for the writer is there already (its size is that of the bytes queued); a
    // folder by that name has no size, so it is no picture.
    const auto size = Sandbox::fileSize(path);
    if (!size || *size == 0) return std::nullopt;
    return path;
}

std::optional<std::string> ImageLoader::load(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer) {
    assertMainThread(kImageLoaderThread);
    if (auto path = cachedPath(url)) return path;
    auto it = fetches_.find(url);
    if (it != fetches_.end()) {
        it->second.observers.push_back(std::move(observer));
        return std::nullopt;
    }
    Fetch& fetch = fetches_[url];
    fetch.observers.push_back(std::move(observer));
    if (cacheDirectory_.empty()) {
        RunLoop::main().post(
            [url] { ImageLoader::shared().fetchEnded(url, std::nullopt, NetError::make(NetError::CannotCreateFile)); });
        return std::nullopt;
    }
    auto delegate = std::make_shared<FetchDelegate>(url);
    fetch.delegate = delegate;
    fetch.connection = URLConnection::start(URLRequest::requestWithURL(url, timeoutSeconds_), delegate);
    return std::nullopt;
}

void ImageLoader::removeObserver(const std::shared_ptr<ImageLoaderObserver>& observer) {
    assertMainThread(kImageLoaderThread);
    for (auto& [url, fetch] : fetches_)
        std::erase_if(fetch.observers, [&](const auto& held) { return sameObserver(held, observer); });
}

void ImageLoader::removeObserver(const std::shared_ptr<ImageLoaderObserver>& observer, const std::string& url) {
    assertMainThread(kImageLoaderThread);
    auto it = fetches_.find(url);
    if (it == fetches_.end()) return;
    std::erase_if(it->second.observers, [&](const auto& held) { return sameObserver(held, observer); });
}

void ImageLoader::cancel(const std::string& url) {
    assertMainThread(kImageLoaderThread);
    auto it = fetches_.find(url);
    if (it == fetches_.end()) return;
    auto connection = it->second.connection;
    fetches_.erase(it);
    if (connection) connection->cancel();
}

void ImageLoader::cancelAll() {
    assertMainThread(kImageLoaderThread);
    auto fetches = std::move(fetches_);
    fetches_.clear();
    for (auto& [url, fetch] : fetches)
        if (fetch.connection) fetch.connection->cancel();
}

void ImageLoader::fetchProgress(const std::string& url, std::int64_t received, std::int64_t total) {
    auto it = fetches_.find(url);
    if (it == fetches_.end()) return;
    auto observers = it->second.observers;
    for (const auto& held : observers)
        if (auto observer = held.lock()) observer->imageLoaderProgress(url, received, total);
}

void ImageLoader::fetchEnded(std::string url, const std::optional<std::string>& path, const NetError& error) {
    auto it = fetches_.find(url);
    if (it == fetches_.end()) return;
    auto observers = std::move(it->second.observers);
    fetches_.erase(it);  // observers may load the same address again from their callback
    for (const auto& held : observers) {
        auto observer = held.lock();
        if (!observer) continue;
        if (path)
            observer->imageLoaderDidLoad(url, *path);
        else
            observer->imageLoaderDidFail(url, error);
    }
}

}  // namespace platform
