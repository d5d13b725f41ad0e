#include "core/net/ListReplyStore.h"

#include <algorithm>
#include <iterator>

#include "core/data/ReadPlist.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kLongKeys[] = {"descriptionchn", "description", "literaturereference", "url", "mapUrl"};

std::string fileIn(const std::string& folder, const std::string& name) {
    return folder + "/" + ReadPlist::fileNameFor(name);
}

// A file of the value queued with the others; nothing when it cannot be written as a property list.
void addFile(platform::CacheFiles::Files& files, std::string path, const Json& value) {
    if (auto xml = platform::PropertyList::toXml(value)) files.emplace_back(std::move(path), std::move(*xml));
}

// Every list item whole in a file of its own, in the list's order (of items with one file name the
// last wins).
void addItemFiles(platform::CacheFiles::Files& files, const std::string& folder, const Json& list) {
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        const auto itemId = platform::jsonText(item, "itemID");
        if (!itemId || itemId->empty()) continue;  // no id, no file of its own
        // On the item shelf: no id can name one of the application's own lists.
        addFile(files, fileIn(folder, *itemId), item);
    }
}

}  // namespace

bool ListReplyStore::keepsWhole(const std::string& method) {
    return method == "getLiteraturegroupBySpecialty" || method == "getLiteraturegroupByLoginStatus";
}

Json ListReplyStore::slimmed(const Json& item) {
    if (!item.is_object()) return item;
    // Built without the long texts rather than copied whole and cut.
    Json copy = Json::object();
    for (auto it = item.begin(); it != item.end(); ++it) {
        if (std::find(std::begin(kLongKeys), std::end(kLongKeys), it.key()) == std::end(kLongKeys)) {
            copy.emplace(it.key(), it.value());
        }
    }
    return copy;
}

Json ListReplyStore::store(const Json& reply, const std::string& method, const std::string& cacheKey) {
    const bool isList = reply.is_object() && reply.contains("obj") && reply.at("obj").is_array();
    // Every method of the service answers with a list: an accepted reply without one is handed over
    // but never replaces the page stored for the query.
    if (!isList) return reply;
    // Cache files are copies of what the service sends again: replaced atomically, not flushed, and
    // written by the cache writer in the background; whoever reads them waits for it (CacheFiles).
    // Each write makes its folder when missing.
    platform::CacheFiles::Files files;
    const std::string listFile = fileIn(ReadPlist::replyFolder(), cacheKey);
    if (keepsWhole(method)) {
        addFile(files, listFile, reply);
        platform::CacheFiles::writeLater(std::move(files));
        return reply;
    }
    const Json& list = reply.at("obj");
    addItemFiles(files, ReadPlist::shelfFolder(ReadPlist::kItemShelf), list);
    // The reply without its list, then the slimmed list: no copy of the long texts.
    Json copy = Json::object();
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        if (it.key() != "obj") copy.emplace(it.key(), it.value());
    }
    Json slim = Json::array();
    for (const auto& item : list) slim.push_back(slimmed(item));
    copy["obj"] = std::move(slim);
    addFile(files, listFile, copy);
    platform::CacheFiles::writeLater(std::move(files));
    return copy;
}

void ListReplyStore::storeItems(const Json& list) {
    if (!list.is_array()) return;
    platform::CacheFiles::Files files;
    addItemFiles(files, ReadPlist::shelfFolder(ReadPlist::kItemShelf), list);
    platform::CacheFiles::writeLater(std::move(files));
}

void ListReplyStore::countComment(const std::string& itemID) {
    Json item = ReadPlist().getPlistPic(itemID);
    if (!item.is_object()) return;
    item["itemID"] = itemID;
    const auto count = platform::jsonTextValue(item.contains("commentNum") ? item["commentNum"] : Json());
    item["commentNum"] = (count ? platform::jsonIntValue(Json(*count)) : 0) + 1;
    storeItems(Json::array({item}));
}

Json ListReplyStore::cached(const std::string& cacheKey) {
    return ReadPlist().getCatchPlistData(cacheKey);
}

}  // namespace paperlark
