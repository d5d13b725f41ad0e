/*
 * Three handlers share one in-memory store of keyword lists, which lives as long as they hold it.
 * A handler first turns the request's session key into an owner, refusing an unknown key or a
 * missing login, then reads or changes that owner's list. The reply is built by reading the store
 * again, so it shows the list after the change, with article counts taken from the site search.
 * When kept state is given, a change also writes the whole map to it, and a registered callback
 * loads it back.
 */
#include "stand-in/servlets/KeywordServlet.h"

#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/ArticleServlet.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/SearchServlet.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace standin {

using nlohmann::json;

namespace {

// Counted in bytes, not characters: a Chinese character usually takes three bytes in UTF-8, so 20
// of them reach the limit.
constexpr std::size_t kMaxKeywordBytes = 60;
constexpr std::size_t kMaxKeywords = 50;

class KeywordStore {
public:
    explicit KeywordStore(std::shared_ptr<KeptState> kept) : kept_(std::move(kept)) {}

    static std::shared_ptr<KeywordStore> make(const std::shared_ptr<KeptState>& kept) {
        auto store = std::make_shared<KeywordStore>(kept);
        if (kept) {
            // The callback holds the store weakly because the store itself owns `kept_`; a strong
            // pointer here would make the two keep each other alive. Once the store is gone the
            // callback does nothing.
            std::weak_ptr<KeywordStore> weak = store;
            kept->add(kPart, [weak](const json& state) {
                if (auto self = weak.lock()) self->restore(state);
            });
        }
        return store;
    }

    std::vector<std::string> list(const std::string& owner) {
        std::lock_guard lock(mutex_);
        return of(owner);
    }
    void add(const std::string& owner, const std::string& keyword) {
        std::lock_guard lock(mutex_);
        auto& words = of(owner);
        if (std::find(words.begin(), words.end(), keyword) == words.end()) words.push_back(keyword);
        // Written under the lock, so saved states follow the order of the changes. A duplicate
        // keeps its old place in the list, yet the map is still written.
        if (kept_) kept_->write(kPart, byOwner_);
    }
    void remove(const std::string& owner, const std::string& keyword) {
        std::lock_guard lock(mutex_);
        std::erase(of(owner), keyword);
        if (kept_) kept_->write(kPart, byOwner_);
    }

private:
    static constexpr const char* kPart = "keywords";

    void restore(const json& state) {
        std::lock_guard lock(mutex_);
        // Owners missing from the loaded state lose their entry and get the sample words again on
        // their next call.
        byOwner_.clear();
        for (const auto& [owner, words] : state.items()) byOwner_[owner] = words.get<std::vector<std::string>>();
    }

    // The caller must hold `mutex_` for as long as it uses the reference. The samples are copied
    // in only when the owner has no entry, so a user who removed every word keeps an empty list.
    std::vector<std::string>& of(const std::string& owner) {
        auto it = byOwner_.find(owner);
        if (it == byOwner_.end()) it = byOwner_.emplace(owner, KeywordServlet::sampleKeywords()).first;
        return it->second;
    }

    std::shared_ptr<KeptState> kept_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> byOwner_;
};

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

const std::vector<std::string>& KeywordServlet::sampleKeywords() {
    static const std::vector<std::string> words = {"糖尿病", "高血压", "肺癌"};
    return words;
}

json KeywordServlet::articlesFor(const Catalog& catalog, const std::string& keyword) {
    // A keyword's articles are what the site search finds for it.
    return SearchServlet::siteMatches(SearchServlet::siteRows(catalog), keyword);
}

void KeywordServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                             std::shared_ptr<UserAccounts> accounts, const std::shared_ptr<KeptState>& kept) {
    auto store = KeywordStore::make(kept);
    const std::string path = paths::kLiterature;

    auto listReply = [catalog, store](const std::string& owner) {
        json rows = json::array();
        for (const auto& word : store->list(owner))
            rows.push_back({{"keyword", word}, {"numrelationfiles", articlesFor(*catalog, word).size()}});
        return Reply::success(rows, static_cast<long long>(rows.size()));
    };

    server.handle(path, "GetUserKeywordList", [accounts, listReply](const Request& request) {
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const auto owner = ArticleServlet::ownerOf(*accounts, request.param("sessionKey"));
        if (!owner) return Reply::failure("请先登录");
        return listReply(*owner);
    });
    server.handle(path, "AddKeyword", [accounts, store, listReply](const Request& request) {
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const auto owner = ArticleServlet::ownerOf(*accounts, request.param("sessionKey"));
        if (!owner) return Reply::failure("请先登录");
        const std::string keyword = request.param("keyword");
        if (isBlank(keyword)) return Reply::failure("关键词不能为空");
        if (keyword.size() > kMaxKeywordBytes) return Reply::failure("关键词太长");
        // The sample words count too: a new user starts with 3 and can add 47 before this refuses.
        if (store->list(*owner).size() >= kMaxKeywords) return Reply::failure("关键词太多");
        store->add(*owner, keyword);
        return listReply(*owner);
    });
    server.handle(path, "RemoveKeyword", [accounts, store, listReply](const Request& request) {
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const auto owner = ArticleServlet::ownerOf(*accounts, request.param("sessionKey"));
        if (!owner) return Reply::failure("请先登录");
        store->remove(*owner, request.param("keyword"));
        return listReply(*owner);
    });
}

}  // namespace standin
