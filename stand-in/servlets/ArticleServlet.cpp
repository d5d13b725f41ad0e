/*
 * Answers the article page's favourites requests from one store that both handlers share. Each
 * request goes through the unknown-key refusal, then ownerOf, and only then reaches the store with
 * an owner instead of a key. The store fills an owner's list on first use, changes it under a
 * mutex and, when state is kept, writes all lists after each change; restore puts such a state
 * back.
 */
#include "stand-in/servlets/ArticleServlet.h"

#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/LiteratureListServlet.h"
#include "stand-in/servlets/Paths.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// The favourite uids of each owner (see ownerOf), in the order they were added.
class FavoriteStore {
public:
    FavoriteStore(std::shared_ptr<const Catalog> catalog, std::shared_ptr<const UserAccounts> accounts,
                  std::shared_ptr<KeptState> kept)
        : catalog_(std::move(catalog)), accounts_(std::move(accounts)), kept_(std::move(kept)) {}

    // Creation is separate from the constructor because the callback needs a weak pointer to a
    // store already held by a shared_ptr. The store holds kept, so a strong pointer in the
    // callback would tie the two together and neither would be freed.
    static std::shared_ptr<FavoriteStore> make(std::shared_ptr<const Catalog> catalog,
                                               std::shared_ptr<const UserAccounts> accounts,
                                               const std::shared_ptr<KeptState>& kept) {
        auto store = std::make_shared<FavoriteStore>(std::move(catalog), std::move(accounts), kept);
        if (kept) {
            std::weak_ptr<FavoriteStore> weak = store;
            kept->add(kPart, [weak](const json& state) {
                if (auto self = weak.lock()) self->restore(state);
            });
        }
        return store;
    }

    json list(const std::string& key) {
        std::lock_guard lock(mutex_);
        return listLocked(key);
    }

    // Adds or removes uid; false when no article has that uid.
    bool change(const std::string& key, const std::string& uid, bool remove, json& after) {
        std::lock_guard lock(mutex_);
        if (!article(uid)) return false;
        auto& uids = uidsLocked(key);
        // Erasing first keeps a uid from appearing twice: adding A to [A, B] gives [B, A].
        // Cancelling a uid that is not in the list changes nothing and still succeeds.
        std::erase(uids, uid);
        if (!remove) uids.push_back(uid);
        // Read under the same lock as the change, so the answer cannot include another request's
        // later change.
        after = listLocked(key);
        // Writes every owner's list, not just this one. Holding the lock keeps the writes in the
        // order of the changes.
        if (kept_) kept_->write(kPart, byKey_);
        return true;
    }

private:
    static constexpr const char* kPart = "favourites";

    // The uids of each owner as written: they replace what this process held.
    void restore(const json& state) {
        std::lock_guard lock(mutex_);
        byKey_.clear();
        for (const auto& [owner, uids] : state.items()) byKey_[owner] = uids.get<std::vector<std::string>>();
    }

    // Whether an owner (see ownerOf) starts with the sample favourites: a seeded account that has
    // chosen its identity does; an account registered here, or one still without an identity, starts
    // with none.
    bool startsWithSamples(const std::string& owner) const {
        static const std::string prefix = "user:";
        if (owner.rfind(prefix, 0) != 0) return true;
        // std::stoll throws when the rest is not a number or is too large; such an owner starts
        // without samples instead of failing the request.
        try {
            const long long id = std::stoll(owner.substr(prefix.size()));
            if (!UserAccounts::isSeeded(id)) return false;
            const json account = accounts_->account(id);
            // The null default makes a record without a status compare unequal to 1.
            return account.is_object() && account.value("status", json()) == 1;
        } catch (...) {
            return false;
        }
    }
    // The returned pointer refers into the catalog, which catalog_ keeps alive; it is null when no
    // article matches.
    const json* article(const std::string& uid) const {
        for (const auto& item : catalog_->articles()) {
            if (item.value("itemUID", "") == uid) return &item;
        }
        return nullptr;
    }
    // The caller must hold mutex_ while using the returned reference. The starting list is chosen
    // once, when the owner is first seen: a user who removes every favourite keeps an empty list
    // and does not get the samples back.
    std::vector<std::string>& uidsLocked(const std::string& key) {
        auto it = byKey_.find(key);
        if (it != byKey_.end()) return it->second;
        std::vector<std::string> start;
        if (startsWithSamples(key))
            for (const auto& item : LiteratureListServlet::favorites(*catalog_))
                start.push_back(item.value("itemUID", ""));
        return byKey_.emplace(key, std::move(start)).first->second;
    }
    json listLocked(const std::string& key) {
        json out = json::array();
        for (const auto& uid : uidsLocked(key)) {
            // A stored uid without an article in the catalog is left out of the answer but stays
            // in the owner's list.
            if (const json* item = article(uid)) out.push_back(*item);
        }
        return out;
    }

    std::shared_ptr<const Catalog> catalog_;
    std::shared_ptr<const UserAccounts> accounts_;
    std::shared_ptr<KeptState> kept_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> byKey_;
};

}  // namespace

// Whose favourites a key names: the logged-in user's (the same on every device and after a new
// log-in); nothing for a device key or a key the accounts do not hold.
std::optional<std::string> ArticleServlet::ownerOf(const UserAccounts& accounts, const std::string& key) {
    if (LiteratureListServlet::isLoggedOutKey(key)) return std::nullopt;
    const auto user = accounts.userOf(key);
    // userOf gives no value for an unknown key and 0 for a device key, so both must be tested
    // before the id is used.
    if (!user || *user == 0) return std::nullopt;
    return "user:" + std::to_string(*user);
}

void ArticleServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                             std::shared_ptr<UserAccounts> accounts, const std::shared_ptr<KeptState>& kept) {
    // The catalog is moved because only the store needs it; accounts is copied, as the handlers
    // below capture it too.
    auto store = FavoriteStore::make(std::move(catalog), accounts, kept);
    const std::string path = paths::kLiterature;

    server.handle(path, "SubmitUserFavData", [store, accounts](const Request& request) {
        // An unknown key is told that its login has lapsed, whereas a missing key or a device key
        // gets past this check and is asked to log in.
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const auto owner = ownerOf(*accounts, request.param("sessionKey"));
        if (!owner) return Reply::failure("请先登录");
        if (request.param("groupName") != "literature") return Reply::failure("参数错误");
        json after;
        // Only "cancel" removes; any other type, or none, adds.
        if (!store->change(*owner, request.param("uid"), request.param("type") == "cancel", after)) {
            return Reply::failure("文献不存在");
        }
        return Reply::success(after, static_cast<long long>(after.size()));
    });
    server.handle(path, "GetLiteratureListByUserFav", [store, accounts](const Request& request) {
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const auto owner = ownerOf(*accounts, request.param("sessionKey"));
        if (!owner) return Reply::failure("请先登录");
        const json list = store->list(*owner);
        return Reply::success(list, static_cast<long long>(list.size()));
    });
}

}  // namespace standin
