/*
 * Keeps three kinds of data for the application delegate: replies in the user defaults, picture
 * bytes in a map guarded by mutex_, and read marks. Both reply methods shorten the key in the same
 * way, so a reply is found under the key it was stored with. Read marks take two separate routes,
 * the shared database or a named property list, and neither route updates the other here.
 */
#include "app/AppDelegate.h"

#include "core/data/ReadMarkDatabase.h"
#include "core/data/ReadPlist.h"
#include "core/data/ReplyKey.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark {

using platform::Json;

// --- Reply store: parsed replies in the user defaults, under keys that never hold a login key.

void AppDelegate::catchRequestData(const Json& value, const std::string& key) {
    platform::UserDefaults::standard().set(queryWithoutSessionKey(key), value);
}

Json AppDelegate::catchRequestDataWithKey(const std::string& key) {
    return platform::UserDefaults::standard().get(queryWithoutSessionKey(key));
}

// --- Picture store, in memory only.

void AppDelegate::catchImageData(const std::string& bytes, const std::string& key) {
    std::lock_guard guard(mutex_);
    // The map is created by the first store; until then a lookup ends at its check for an empty
    // optional.
    if (!catchImageData_) catchImageData_.emplace();
    (*catchImageData_)[key] = bytes;
}

std::optional<std::string> AppDelegate::catchImageDataWithKey(const std::string& key) {
    std::lock_guard guard(mutex_);
    if (!catchImageData_) return std::nullopt;
    const auto it = catchImageData_->find(key);
    if (it == catchImageData_->end()) return std::nullopt;
    // The bytes are copied while the lock is still held, so a later store under this key cannot
    // change the caller's result.
    return it->second;
}

// --- Read marks.

void AppDelegate::openDatabase() { ReadMarkDatabase::shared().open(); }
void AppDelegate::closeDatabase() { ReadMarkDatabase::shared().close(); }
void AppDelegate::readDic(const std::string& articleId) { ReadMarkDatabase::shared().readDic(articleId); }
bool AppDelegate::hasRead(const std::string& articleId) { return ReadMarkDatabase::shared().hasRead(articleId); }

void AppDelegate::writeReadHistoryWithID(const std::string& articleId, const std::string& listName) {
    ReadPlist store;
    const std::string path = store.getListPath(listName);
    Json list = store.getPlistList(listName);
    // A value of another shape is replaced by an empty array, so the search and the append have an
    // array to work on.
    if (!list.is_array()) list = Json::array();
    for (const auto& entry : list) {
        // A listed id ends the call without a write: with [a, b], adding b changes nothing and
        // adding c writes [a, b, c].
        if (platform::jsonTextValue(entry) == articleId) return;
    }
    list.push_back(articleId);
    platform::PropertyList::write(path, list);
}

}  // namespace paperlark
