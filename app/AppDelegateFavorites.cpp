/*
 * Holds the delegate's favourites and its two picture lists, and decides when the favourites are
 * loaded again. Setting the item list also derives the list of ids that hasFavoriteID searches.
 * The lists are read and written under mutex_, and getters return copies, so callers never hold a
 * reference into them.
 */
#include "app/AppDelegate.h"

#include <cmath>

#include "platform/foundation/DateFormat.h"

namespace paperlark {

using platform::Json;

namespace {

Json copyOfList(const Json& list) { return list.is_array() ? list : Json::array(); }

bool isEmptyList(const Json& list) { return !list.is_array() || list.empty(); }

}  // namespace

void AppDelegate::NeedReloadFav() { loadFavoriteData(); }

void AppDelegate::reloadAllData() {
    const double now = platform::DateFormat::now();
    if (requestDate_) {
        // Whole days, rounded down: 7.9 days count as 7 and still pass the test below, while 8
        // days (691200 seconds) do not.
        const double days = std::floor((now - *requestDate_) / 86400.0);
        if (isEmptyList(titlePicArray()) && !isEmptyList(adPicArray()) && days <= 7) return;
    }
    requestDate_ = now;
    loadFavoriteData();
}

void AppDelegate::favoriteListArray(const Json& items) {
    Json ids = Json::array();
    {
        std::lock_guard guard(mutex_);
        favoriteListArray_ = copyOfList(items);
        for (const auto& item : favoriteListArray_) {
            // An item without an itemUID stays in the list but adds no id, so three items can give
            // two ids.
            if (item.is_object() && item.contains("itemUID")) ids.push_back(item["itemUID"]);
        }
    }
    // Called after the block above has released mutex_, because favoriteArray locks it again.
    favoriteArray(ids);
}

Json AppDelegate::favoriteListArray() {
    std::lock_guard guard(mutex_);
    return favoriteListArray_;
}

void AppDelegate::favoriteArray(const Json& ids) {
    std::lock_guard guard(mutex_);
    favoriteArrayId_ = copyOfList(ids);
    favoriteArray_ = copyOfList(ids);
}

Json AppDelegate::favoriteArray() {
    std::lock_guard guard(mutex_);
    return favoriteArray_;
}

bool AppDelegate::hasFavoriteID(const std::string& itemUID) {
    std::lock_guard guard(mutex_);
    if (favoriteArrayId_.empty()) return false;
    for (const auto& id : favoriteArray_) {
        if (id.is_string() && id.get<std::string>() == itemUID) return true;
    }
    // The first pass matches only ids stored as strings; this one compares their text form, so an
    // id of another type can match too.
    for (const auto& id : favoriteArrayId_) {
        if (platform::jsonTextValue(id) == itemUID) return true;
    }
    return false;
}

void AppDelegate::titlePicArray(const Json& list) {
    std::lock_guard guard(mutex_);
    tpicArray_ = copyOfList(list);
}

void AppDelegate::adPicArray(const Json& list) {
    std::lock_guard guard(mutex_);
    apicArray_ = copyOfList(list);
}

Json AppDelegate::titlePicArray() {
    std::lock_guard guard(mutex_);
    return tpicArray_.is_null() ? Json::array() : tpicArray_;
}

Json AppDelegate::adPicArray() {
    std::lock_guard guard(mutex_);
    return apicArray_.is_null() ? Json::array() : apicArray_;
}

}  // namespace paperlark
