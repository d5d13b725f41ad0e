#include "core/net/ListReplyStore.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/data/ApplicationLists.h"
#include "core/data/ReadPlist.h"
#include "platform/foundation/CacheFiles.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kLongKeys[] = {"descriptionchn", "description", "literaturereference", "url", "mapUrl"};

std::string fileIn(const std::string& folder, const std::string& name) {
    return folder + "/" + ReadPlist::fileNameFor(name);
}

// Cache files are copies of what the service sends again: replaced atomically, not flushed to disk.
// A page's item files are independent of each other: a few helper threads write them beside the
// calling thread, which meanwhile slims the list (slim) and then helps. All are written when this
// returns, so no one can ask for an item before its file is there. Of items with one file name the
// last is written, as in order.
constexpr std::size_t kHelpers = 3;
constexpr std::size_t kItemsPerHelper = 5;

void writeItemFiles(const std::string& folder, const Json& list, const std::function<void()>& slim) {
    std::vector<std::pair<std::string, const Json*>> files;
    std::unordered_map<std::string, std::size_t> byPath;
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        const auto itemId = platform::jsonText(item, "itemID");
        if (!itemId || itemId->empty()) continue;  // no id, no file of its own
        // An id that names one of the application's lists would replace that list.
        if (ApplicationLists::contains(*itemId)) continue;
        std::string path = fileIn(folder, *itemId);
        if (auto found = byPath.find(path); found != byPath.end()) {
            files[found->second].second = &item;
        } else {
            byPath.emplace(path, files.size());
            files.emplace_back(std::move(path), &item);
        }
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            try {
                platform::CacheFiles::writePropertyList(files[i].first, *files[i].second);
            } catch (...) {
                // A file that cannot be written is skipped.
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t n = std::min(kHelpers, files.size() / kItemsPerHelper); helpers.size() < n;) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to be had: fewer hands
        }
    }
    auto joinHelpers = [&] {
        next = files.size();
        for (auto& helper : helpers) helper.join();
    };
    try {
        slim();
    } catch (...) {
        joinHelpers();
        throw;
    }
    work();
    joinHelpers();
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
    // Each write makes its folder when missing.
    const std::string replies = ReadPlist::replyFolder();
    const bool isList = reply.is_object() && reply.contains("obj") && reply.at("obj").is_array();
    // Every method of the service answers with a list: an accepted reply without one is handed over
    // but never replaces the page stored for the query.
    if (!isList) return reply;
    if (keepsWhole(method)) {
        platform::CacheFiles::writePropertyList(fileIn(replies, cacheKey), reply);
        return reply;
    }
    const Json& list = reply.at("obj");
    Json slim = Json::array();
    writeItemFiles(ReadPlist::listFolder(), list, [&] {
        for (const auto& item : list) slim.push_back(slimmed(item));
    });
    // The reply without its list, then the slimmed list: no copy of the long texts.
    Json copy = Json::object();
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        if (it.key() != "obj") copy.emplace(it.key(), it.value());
    }
    copy["obj"] = std::move(slim);
    platform::CacheFiles::writePropertyList(fileIn(replies, cacheKey), copy);
    return copy;
}

Json ListReplyStore::cached(const std::string& cacheKey) { return ReadPlist().getCatchPlistData(cacheKey); }

}  // namespace paperlark
