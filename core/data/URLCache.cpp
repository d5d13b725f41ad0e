/*
 * Answers web requests from memory first, then from disk, then from the network.
 * cachedResponseForRequest walks those steps, and fetch fills the memory copy, the file and the
 * index entry, so that the next lookup can stop earlier. One mutex guards the shared state but is
 * not held during a load, which can block the calling thread until it ends or times out. New index
 * entries reach the disk only through saveInfo; without that call the next run doesn't know them
 * and loads the addresses again.
 */
#include "core/data/URLCache.h"

#include "core/data/Services.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

using platform::Json;
using platform::Sandbox;

namespace {

std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    return colon == std::string::npos ? std::string() : address.substr(0, colon);
}

bool isCacheableScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

bool isConnect() {
    return services::device()->isConnect();
}

// Keeps only the type itself: "text/html ; charset=utf-8" is cut at the semicolon and then loses
// its trailing space, leaving "text/html".
std::string mimeTypeOf(const platform::URLResponse& response) {
    std::string type = response.valueForHeader("Content-Type");
    if (const auto semicolon = type.find(';'); semicolon != std::string::npos) type.resize(semicolon);
    while (!type.empty() && type.back() == ' ') type.pop_back();
    return type;
}

std::string cachesPath(const std::string& name) {
    return Sandbox::caches() + "/" + name;
}

}  // namespace

std::shared_ptr<URLCache> URLCache::initWithMemoryCapacity(std::uint64_t memoryCapacity, std::uint64_t diskCapacity,
                                                           const std::string&) {
    std::shared_ptr<URLCache> cache(new URLCache());
    cache->memoryCapacity_ = memoryCapacity;
    cache->diskCapacity_ = diskCapacity;
    // An unreadable index, or one that isn't a dictionary, leaves the empty object in place, so
    // the cache starts with no known files instead of failing.
    auto index = platform::PropertyList::read(indexPath());
    if (index && index->is_object()) cache->responsesInfo_ = std::move(*index);
    return cache;
}

std::shared_ptr<URLCache> URLCache::init() {
    return initWithMemoryCapacity(0, 0, std::string());
}

std::string URLCache::indexPath() {
    return cachesPath("responsesInfo.plist");
}
std::string URLCache::fileNameFor(const std::string& address) {
    return platform::sha1Hex(address);
}

std::shared_ptr<CachedURLResponse> URLCache::cachedResponseForRequest(const platform::URLRequest& request) {
    const std::string& address = request.url;
    // Anything else is the platform's own cache, which keeps nothing here.
    if (request.method != "GET" || !isCacheableScheme(schemeOf(address))) return nullptr;

    // A fresh address skips both the memory and the disk copy. Offline, the same address falls
    // back to whatever copy is kept.
    const bool fresh = address.find("vPage=") != std::string::npos && isConnect();
    if (!fresh) {
        // This lock must end with the block, because fetch takes the same non-recursive mutex and
        // would deadlock under it. Two threads that miss the same address at once therefore both
        // load it, and the later one's copy stays.
        std::lock_guard guard(mutex_);
        if (auto it = cachedResponses_.find(address); it != cachedResponses_.end()) return it->second;
        const Json& entry = platform::jsonObject(responsesInfo_, address);
        const auto fileName = platform::jsonText(entry, "filename");
        // Index entries name their file by digest; anything else is not trusted as a path.
        if (fileName && *fileName == fileNameFor(address)) {
            // If the file can't be read, control falls through to fetch, which replaces both the
            // file and the entry.
            if (auto data = Sandbox::readFile(cachesPath(*fileName))) {
                auto cached = std::make_shared<CachedURLResponse>();
                cached->mimeType = platform::jsonText(entry, "MIMEType").value_or("");
                cached->response.url = address;
                // The disk keeps just the body and the index just the MIME type, so the rest of
                // the head is rebuilt: a status of 200, the length of the file, and no headers.
                cached->response.statusCode = 200;
                cached->response.expectedContentLength = static_cast<std::int64_t>(data->size());
                cached->data = std::move(*data);
                cachedResponses_[address] = cached;
                return cached;
            }
        }
    }
    return fetch(request, address);
}

std::shared_ptr<CachedURLResponse> URLCache::fetch(const platform::URLRequest& request, const std::string& address) {
    platform::URLRequest load = platform::URLRequest::requestWithURL(address, request.timeoutSeconds);
    // Keeps the platform's own cache from answering, so what is stored here comes from the server.
    load.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    load.headers = request.headers;
    const auto result = platform::URLConnection::sendSynchronous(load);
    if (result.error) {
        platform::log("%@", result.error->description);
        platform::log("not cached: %@", address);
        return nullptr;
    }
    auto cached = std::make_shared<CachedURLResponse>();
    cached->mimeType = mimeTypeOf(result.response);
    cached->response = result.response;
    // The length is taken from the body actually received, so a memory copy and one rebuilt from
    // disk report it the same way.
    cached->response.expectedContentLength = static_cast<std::int64_t>(result.body.size());
    cached->data = result.body;
    const std::string fileName = fileNameFor(address);
    Sandbox::writeFileAtomicLater(cachesPath(fileName), result.body);
    std::lock_guard guard(mutex_);
    responsesInfo_[address] = Json{{"filename", fileName}, {"MIMEType", cached->mimeType}};
    cachedResponses_[address] = cached;
    return cached;
}

// Only the memory copy goes. The index entry and the file stay, so the next lookup may be answered
// from disk.
void URLCache::removeCachedResponseForRequest(const platform::URLRequest& request) {
    std::lock_guard guard(mutex_);
    cachedResponses_.erase(request.url);
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard guard(mutex_);
    cachedResponses_.clear();
}

void URLCache::saveInfo() {
    std::lock_guard guard(mutex_);
    // An empty index is not written, so an index file from an earlier run is left as it was.
    if (!responsesInfo_.empty()) platform::PropertyList::writeLater(indexPath(), responsesInfo_);
}

std::uint64_t URLCache::memoryCapacity() const {
    std::lock_guard guard(mutex_);
    return memoryCapacity_;
}

std::uint64_t URLCache::diskCapacity() const {
    std::lock_guard guard(mutex_);
    return diskCapacity_;
}

void URLCache::setMemoryCapacity(std::uint64_t bytes) {
    std::lock_guard guard(mutex_);
    memoryCapacity_ = bytes;
}

void URLCache::setDiskCapacity(std::uint64_t bytes) {
    std::lock_guard guard(mutex_);
    diskCapacity_ = bytes;
}

std::size_t URLCache::cachedResponseCount() const {
    std::lock_guard guard(mutex_);
    return cachedResponses_.size();
}

Json URLCache::responsesInfo() const {
    std::lock_guard guard(mutex_);
    return responsesInfo_;
}

}  // namespace paperlark
