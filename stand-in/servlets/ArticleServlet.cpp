#include "stand-in/servlets/ArticleServlet.h"

#include "stand-in/servlets/LiteratureListServlet.h"
#include "stand-in/servlets/Paths.h"

#include <map>
#include <mutex>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// The favourite uids of each login key, in the order they were added.
class FavoriteStore {
public:
    explicit FavoriteStore(std::shared_ptr<const Catalog> catalog) : catalog_(std::move(catalog)) {}

    json list(const std::string& key) {
        std::lock_guard lock(mutex_);
        return listLocked(key);
    }

    // Adds or removes uid; false when no article has that uid.
    bool change(const std::string& key, const std::string& uid, bool remove, json& after) {
        std::lock_guard lock(mutex_);
        if (!article(uid)) return false;
        auto& uids = uidsLocked(key);
        std::erase(uids, uid);
        if (!remove) uids.push_back(uid);
        after = listLocked(key);
        return true;
    }

private:
    const json* article(const std::string& uid) const {
        for (const auto& item : catalog_->articles()) {
            if (item.value("itemUID", "") == uid) return &item;
        }
        return nullptr;
    }
    std::vector<std::string>& uidsLocked(const std::string& key) {
        auto it = byKey_.find(key);
        if (it != byKey_.end()) return it->second;
        std::vector<std::string> start;
        for (const auto& item : LiteratureListServlet::favorites(*catalog_)) start.push_back(item.value("itemUID", ""));
        return byKey_.emplace(key, std::move(start)).first->second;
    }
    json listLocked(const std::string& key) {
        json out = json::array();
        for (const auto& uid : uidsLocked(key)) {
            if (const json* item = article(uid)) out.push_back(*item);
        }
        return out;
    }

    std::shared_ptr<const Catalog> catalog_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> byKey_;
};

}  // namespace

void ArticleServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    auto store = std::make_shared<FavoriteStore>(catalog);
    const std::string path = paths::kLiterature;

    server.handle(path, "SubmitUserFavData", [store](const Request& request) {
        const std::string key = request.param("sessionKey");
        if (LiteratureListServlet::isLoggedOutKey(key)) return Reply::failure("请先登录");
        if (request.param("groupName") != "literature") return Reply::failure("参数错误");
        json after;
        if (!store->change(key, request.param("uid"), request.param("type") == "cancel", after)) {
            return Reply::failure("文献不存在");
        }
        return Reply::success(after, static_cast<long long>(after.size()));
    });
    server.handle(path, "GetLiteratureListByUserFav", [store](const Request& request) {
        const std::string key = request.param("sessionKey");
        if (LiteratureListServlet::isLoggedOutKey(key)) return Reply::failure("请先登录");
        const json list = store->list(key);
        return Reply::success(list, static_cast<long long>(list.size()));
    });
}

}  // namespace standin
