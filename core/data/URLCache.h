#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

namespace paperlark {

// A response kept by the cache: the head and the body.
struct CachedURLResponse {
    platform::URLResponse response;
    std::string mimeType;
    std::string data;
};

// Web responses by address: GET answers of http/https/ftp addresses are kept in memory and on disk in
// the caches folder (one file per address, named by the SHA-1 of the address; the index
// "responsesInfo.plist" maps addresses to files). A lookup without a copy fetches the address itself,
// synchronously. Addresses with "vPage=" are fetched afresh whenever the network is up.
class URLCache {
public:
    static std::shared_ptr<URLCache> initWithMemoryCapacity(std::uint64_t memoryCapacity, std::uint64_t diskCapacity,
                                                            const std::string& diskPath);
    // No capacities.
    static std::shared_ptr<URLCache> init();

    std::shared_ptr<CachedURLResponse> cachedResponseForRequest(const platform::URLRequest& request);
    void removeCachedResponseForRequest(const platform::URLRequest& request);
    // Drops the memory copies; the index and the files stay.
    void removeAllCachedResponses();
    // Writes the index when it has entries.
    void saveInfo();

    std::uint64_t memoryCapacity() const;
    std::uint64_t diskCapacity() const;
    void setMemoryCapacity(std::uint64_t bytes);
    void setDiskCapacity(std::uint64_t bytes);

    std::size_t cachedResponseCount() const;
    platform::Json responsesInfo() const;

    static std::string indexPath();
    static std::string fileNameFor(const std::string& address);

private:
    URLCache() = default;
    std::shared_ptr<CachedURLResponse> fetch(const platform::URLRequest& request, const std::string& address);

    mutable std::mutex mutex_;
    std::uint64_t memoryCapacity_ = 0;
    std::uint64_t diskCapacity_ = 0;
    std::map<std::string, std::shared_ptr<CachedURLResponse>> cachedResponses_;
    platform::Json responsesInfo_ = platform::Json::object();
};

}  // namespace paperlark
