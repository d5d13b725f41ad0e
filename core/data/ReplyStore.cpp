/*
 * Keeps what was fetched or read: replies in the user defaults, pictures in a map in memory, read
 * marks in their database and history lists in property-list files. The picture map and the shared
 * URL cache are made on first use and belong to the main thread. releaseCaches empties both, and
 * the next picture stored makes the map anew.
 */
#include "core/data/ReplyStore.h"

#include "core/data/ReadPlist.h"
#include "core/data/ReplyKey.h"
#include "core/data/URLCache.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark {

using platform::Json;

namespace {
constexpr std::uint64_t kURLCacheMemoryCapacity = 1048576;
}

// --- Reply store: parsed replies in the user defaults, under keys that never hold a login key.

void ReplyStore::catchRequestData(const Json& value, const std::string& key) {
    platform::UserDefaults::standard().set(queryWithoutSessionKey(key), value);
}

Json ReplyStore::catchRequestDataWithKey(const std::string& key) {
    // The same filter as on writing, so a reply stored under "a=1&sessionKey=K" is found again
    // with "a=1&sessionKey=L": both become "a=1".
    return platform::UserDefaults::standard().get(queryWithoutSessionKey(key));
}

// --- Picture store, in memory only.

void ReplyStore::catchImageData(const std::string& bytes, const std::string& key) {
    platform::assertMainThread("the picture store");
    if (!catchImageData_) catchImageData_.emplace();
    (*catchImageData_)[key] = bytes;
}

std::optional<std::string> ReplyStore::catchImageDataWithKey(const std::string& key) {
    platform::assertMainThread("the picture store");
    if (!catchImageData_) return std::nullopt;
    const auto it = catchImageData_->find(key);
    if (it == catchImageData_->end()) return std::nullopt;
    // A copy, so the caller's bytes outlive releaseCaches and a later picture under the same key.
    return it->second;
}

// --- URL cache object and clearing.

std::shared_ptr<URLCache> ReplyStore::shareCatch() {
    platform::assertMainThread("the URL cache");
    if (!sharedCache_) sharedCache_ = URLCache::initWithMemoryCapacity(kURLCacheMemoryCapacity, 0, std::string());
    return sharedCache_;
}

void ReplyStore::dropALLHistory() {
    ReadPlist().removeAllList(readMarks_);
    URLCache::init()->removeAllCachedResponses();
}

void ReplyStore::releaseCaches() {
    platform::assertMainThread("the picture store");
    catchImageData_.reset();
    // A cache nobody asked for is not made here. An existing one is emptied but stays in its slot,
    // so pointers from shareCatch still share one object.
    if (sharedCache_) {
        sharedCache_->removeAllCachedResponses();
        sharedCache_->setMemoryCapacity(0);
        sharedCache_->setDiskCapacity(0);
    }
}

// --- Read marks and read-history lists.

void ReplyStore::openDatabase() {
    readMarks_.open();
}
void ReplyStore::closeDatabase() {
    readMarks_.close();
}
void ReplyStore::readDic(const std::string& articleId) {
    readMarks_.readDic(articleId);
}
bool ReplyStore::hasRead(const std::string& articleId) {
    return readMarks_.hasRead(articleId);
}

void ReplyStore::writeReadHistoryWithID(const std::string& articleId, const std::string& listName) {
    ReadPlist store;
    const std::string path = store.getListPath(listName);
    Json list = store.getPlistList(listName);
    if (!list.is_array()) list = Json::array();
    for (const auto& entry : list) {
        // A known id ends the call before any write, so entries stay unique and in order of first
        // reading: to 7, 9 the id 7 adds nothing, while 8 gives 7, 9, 8.
        if (platform::jsonTextValue(entry) == articleId) return;
    }
    list.push_back(articleId);
    platform::PropertyList::writeLater(path, list);
}

}  // namespace paperlark
