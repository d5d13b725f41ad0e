#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ImageLoaderObserver.h"
#include "platform/net/URLConnection.h"

namespace platform {

// Remote pictures through a disk cache. Files are named by a hex hash of their address; decoding is
// left to the caller. One fetch per address however many observers wait for it. Main thread only.
class ImageLoader {
public:
    static ImageLoader& shared();

    void setCacheDirectory(const std::string& path);
    const std::string& cacheDirectory() const { return cacheDirectory_; }
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }

    // The cached file at once when there is one; otherwise starts (or joins) the fetch and returns
    // nothing; the observer (held weakly) hears the outcome later on the main loop.
    std::optional<std::string> load(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer);
    // Cache only; never fetches.
    std::optional<std::string> cachedPath(const std::string& url) const;
    // Where the picture of url is (or would be) cached; "" without a cache folder.
    std::string cachePathFor(const std::string& url) const;

    // Stop listening: for every address, or for one.
    void removeObserver(const std::shared_ptr<ImageLoaderObserver>& observer);
    void removeObserver(const std::shared_ptr<ImageLoaderObserver>& observer, const std::string& url);
    // Stops fetching url; its observers hear nothing more.
    void cancel(const std::string& url);
    void cancelAll();
    bool isLoading(const std::string& url) const { return fetches_.count(url) != 0; }

private:
    struct Fetch {
        std::shared_ptr<URLConnection> connection;
        std::shared_ptr<URLConnectionDelegate> delegate;
        std::vector<std::weak_ptr<ImageLoaderObserver>> observers;
    };
    class FetchDelegate;

    ImageLoader() = default;
    void fetchEnded(std::string url, const std::optional<std::string>& path, const NetError& error);
    void fetchProgress(const std::string& url, std::int64_t received, std::int64_t total);

    std::string cacheDirectory_;
    double timeoutSeconds_ = 30.0;
    std::map<std::string, Fetch> fetches_;
};

}  // namespace platform
