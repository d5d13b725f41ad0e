#include "core/net/ListReplyStore.h"

#include "core/data/ApplicationLists.h"
#include "core/data/ReadPlist.h"
#include "platform/foundation/PropertyList.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kLongKeys[] = {"descriptionchn", "description", "literaturereference", "url", "mapUrl"};

void writeItemFile(const ReadPlist& store, const Json& item) {
    const auto itemId = platform::jsonText(item, "itemID");
    if (!itemId || itemId->empty()) return;  // no id, no file of its own
    // An id that names one of the application's lists would replace that list.
    if (ApplicationLists::contains(*itemId)) return;
    platform::PropertyList::write(store.getListPath(*itemId), item);
}

}  // namespace

bool ListReplyStore::keepsWhole(const std::string& method) {
    return method == "getLiteraturegroupBySpecialty" || method == "getLiteraturegroupByLoginStatus";
}

Json ListReplyStore::slimmed(const Json& item) {
    if (!item.is_object()) return item;
    Json copy = item;
    for (const char* key : kLongKeys) copy.erase(key);
    return copy;
}

Json ListReplyStore::store(const Json& reply, const std::string& method, const std::string& cacheKey) {
    ReadPlist store;
    const bool isList = reply.is_object() && reply.contains("obj") && reply.at("obj").is_array();
    // Every method of the service answers with a list: an accepted reply without one is handed over
    // but never replaces the page stored for the query.
    if (!isList) return reply;
    if (keepsWhole(method)) {
        platform::PropertyList::write(store.getCatchPath(cacheKey), reply);
        return reply;
    }
    Json slim = Json::array();
    for (const auto& item : reply.at("obj")) {
        slim.push_back(slimmed(item));
        if (item.is_object()) writeItemFile(store, item);
    }
    Json copy = reply;
    copy["obj"] = std::move(slim);
    platform::PropertyList::write(store.getCatchPath(cacheKey), copy);
    return copy;
}

Json ListReplyStore::cached(const std::string& cacheKey) { return ReadPlist().getCatchPlistData(cacheKey); }

}  // namespace paperlark
