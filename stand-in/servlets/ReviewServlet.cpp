/*
 * Serves article comments that are generated from the catalogue when first needed and then live in
 * memory, where new comments and votes change them. The three handlers share one ReviewStore,
 * whose mutex covers the comments, the votes and the next id. Listing may generate comments but
 * writes nothing to the kept state; creating and voting save the whole state after each change.
 * Generated comments depend only on the article's position, date and count, so unsaved ones come
 * out the same after a restart with the same catalogue.
 */
#include "stand-in/servlets/ReviewServlet.h"

#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/LiteratureListServlet.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

namespace standin {

using nlohmann::json;

namespace {

// generate picks from these three tables with fixed moduli, 6, 6 and 5, so adding or removing an
// entry means changing the modulus there.
const char* const kPlaces[] = {"北京市", "上海市", "广东省广州市", "四川省成都市", "湖北省武汉市", "浙江省杭州市"};
const char* const kNames[] = {"李医生", "王主任", "心内小张", "医学生小陈", "赵大夫", "刘老师"};
const char* const kTexts[] = {
    "样本量偏小，结论需要更多研究支持。",
    "很有临床意义的研究，随访时间足够长，值得推荐给科室同事。",
    "方法学部分写得很清楚。",
    "请问作者有没有考虑合并用药的影响？在我们医院的患者中这一点很常见，可能会影响主要终点的判断。",
    "收藏了，回头细读。",
};

// Counts go out as numbers for even comments and as texts for odd ones, as the services mix them.
json count(long long value, bool asText) {
    return asText ? json(std::to_string(value)) : json(value);
}

// Reads a count in either form. Null, fractions, text without a leading number and text too large
// for long long give 0, while "12abc" gives 12, as stoll stops at the first non-digit.
long long countOf(const json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
        }
    }
    return 0;
}

// Comment k of n under an article published on `published` ("yyyy-mm-dd"): the oldest (k = n - 1)
// comes the morning after, each newer one some hours later, newest first.
std::string dateOf(const std::string& published, long long k, long long n) {
    // With n = 3, comment 2 falls at 09:26 on the day after publication, comment 1 at 16:13 and
    // comment 0 at 23:00.
    int parts[3] = {};
    const char* at = published.data();
    const char* const end = published.data() + published.size();
    for (int& part : parts) {
        const auto [next, error] = std::from_chars(at, end, part);
        // A date that can't be read, an empty one included, is handed back unchanged in place of a
        // time.
        if (error != std::errc()) return published;
        at = next < end && *next == '-' ? next + 1 : next;
    }
    std::tm tm{};
    tm.tm_year = parts[0] - 1900;
    tm.tm_mon = parts[1] - 1;
    tm.tm_mday = parts[2];
    tm.tm_hour = 9;
    // The minutes, (k * 13) % 60, stay below the seven-hour step, so they vary the times without
    // upsetting the newest-first order. Working in UTC both ways keeps the result independent of
    // the machine's time zone.
    const std::time_t when = timegm(&tm) + 86400 + (n - 1 - k) * 7 * 3600 + (k * 13) % 60 * 60;
    std::tm out{};
    gmtime_r(&when, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &out);
    return text;
}

// Local time, in the same format as dateOf.
std::string now() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

// Public methods and restore take mutex_ themselves; commentsOf, findComment and saveLocked expect
// it to be held already. The mutex is not recursive, so a method holding it must not call one that
// locks.
class ReviewStore {
public:
    ReviewStore(std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts,
                std::shared_ptr<KeptState> kept)
        : catalog_(std::move(catalog)), accounts_(std::move(accounts)), kept_(std::move(kept)) {}

    static std::shared_ptr<ReviewStore> make(std::shared_ptr<const Catalog> catalog,
                                             std::shared_ptr<UserAccounts> accounts,
                                             const std::shared_ptr<KeptState>& kept) {
        auto store = std::make_shared<ReviewStore>(std::move(catalog), std::move(accounts), kept);
        if (kept) {
            // The restore callback holds a weak pointer, so registering it does not keep the store
            // alive. This needs an existing shared_ptr, which is why it happens here and not in
            // the constructor.
            std::weak_ptr<ReviewStore> weak = store;
            kept->add(kPart, [weak](const json& state) {
                if (auto self = weak.lock()) self->restore(state);
            });
        }
        return store;
    }

    // The article's comments, newest first; nullopt when no article has that uid.
    std::optional<json> list(const std::string& uid) {
        // Hands out a copy, so the caller can page through it after the lock is released.
        std::lock_guard lock(mutex_);
        json* comments = commentsOf(uid);
        if (!comments) return std::nullopt;
        return *comments;
    }

    Reply create(const Request& request) {
        const std::string key = request.param("sessionKey");
        if (LiteratureListServlet::isLoggedOutKey(key)) return Reply::failure("请先登录");
        if (auto refusal = accountrules::refusedUnknownKey(*accounts_, key)) return *refusal;
        const std::string content = request.param("content");
        if (content.empty()) return Reply::failure("评论内容不能为空");
        std::lock_guard lock(mutex_);
        json* comments = commentsOf(request.param("itemid"));
        if (!comments) return Reply::failure("文献不存在");
        // Signed with the name the user's own page shows: the real name, else the user name.
        json name = "Morvenleaf用户";
        // A key without an account (user 0) keeps the default name. In the loop truename comes
        // last and so overwrites username when it is not empty; swapping the two would reverse the
        // preference.
        if (const auto user = accounts_->userOf(key); user && *user > 0) {
            const json account = accounts_->account(*user);
            for (const char* field : {"username", "truename"})
                if (account.is_object() && account.value(field, json()).is_string() &&
                    !account[field].get<std::string>().empty())
                    name = account[field];
        }
        // New ids start at 8000000, above the generated 7000000 + article * 1000 + k as long as
        // there are at most 1000 articles with at most 1000 comments each.
        json comment = {{"id", nextId_++},    {"userName", name}, {"address", "北京市"}, {"dateStr", now()},
                        {"content", content}, {"support", 0},     {"oppose", 0}};
        // Goes in front because position is the order: nothing sorts the list by date later.
        comments->insert(comments->begin(), comment);
        saveLocked();
        return Reply::success(comment);
    }

    Reply vote(const Request& request) {
        const std::string key = request.param("sessionKey");
        if (LiteratureListServlet::isLoggedOutKey(key)) return Reply::failure("请先登录");
        if (auto refusal = accountrules::refusedUnknownKey(*accounts_, key)) return *refusal;
        const std::string attitude = request.param("attitude");
        if (attitude != "true" && attitude != "false") return Reply::failure("参数错误");
        const std::string id = request.param("commentItemId");
        std::lock_guard lock(mutex_);
        json* comment = findComment(id);
        if (!comment) return Reply::failure("评论不存在");
        // Recorded after the comment was found, so a vote on an unknown id leaves no trace. The
        // pair holds no attitude, so opposing after supporting is refused as well. Votes count per
        // login key, not per account.
        if (!votes_.insert({key, id}).second) return Reply::failure(ReviewServlet::kAlreadyVoted);
        // The count may be stored as text; it goes back as a number, so "5" becomes 6.
        const char* field = attitude == "true" ? "support" : "oppose";
        (*comment)[field] = countOf((*comment)[field]) + 1;
        saveLocked();
        return Reply::success(*comment);
    }

private:
    static constexpr const char* kPart = "comments";

    // The comments of every article this process listed or wrote to, the votes and the next id.
    void saveLocked() const {
        // Without kept state the store works in memory alone.
        if (!kept_) return;
        json votes = json::array();
        for (const auto& [key, id] : votes_) votes.push_back({key, id});
        kept_->write(kPart, {{"articles", byArticle_}, {"votes", votes}, {"nextId", nextId_}});
    }
    // Saved comments replace those of the same article, and saved votes join the present ones. A
    // missing part makes at() throw.
    void restore(const json& state) {
        std::lock_guard lock(mutex_);
        for (const auto& [uid, comments] : state.at("articles").items())
            if (comments.is_array()) byArticle_[uid] = comments;
        for (const auto& vote : state.at("votes"))
            votes_.emplace(vote.at(0).get<std::string>(), vote.at(1).get<std::string>());
        // Never moves backwards, so an id already given out in this process or in the saved one is
        // not used again.
        nextId_ = std::max(nextId_, state.at("nextId").get<long long>());
    }

    // Finds or generates an article's comments. The pointer leads into byArticle_ and may be used
    // only while the lock is held. An empty uid is refused first, since an article lacking itemUID
    // reads as "" and would match it.
    json* commentsOf(const std::string& uid) {
        if (uid.empty()) return nullptr;
        if (auto it = byArticle_.find(uid); it != byArticle_.end()) return &it->second;
        const json& articles = catalog_->articles();
        for (std::size_t i = 0; i < articles.size(); ++i) {
            if (articles[i].value("itemUID", "") != uid) continue;
            // As many comments as the lists say the article has.
            return &(byArticle_[uid] = generate(i, articles[i].value("showDate", ""),
                                                countOf(articles[i].value("commentNum", json()))));
        }
        return nullptr;
    }

    // Searches the comments already made, then generates article by article until the id turns up.
    // An unknown id therefore makes the comments of the whole catalogue, and the next save writes
    // them all.
    json* findComment(const std::string& id) {
        for (auto& [uid, comments] : byArticle_)
            for (auto& comment : comments)
                if (std::to_string(comment.value("id", 0LL)) == id) return &comment;
        // Comments of an article nobody listed yet are made on demand.
        const json& articles = catalog_->articles();
        for (const auto& article : articles) {
            json* comments = commentsOf(article.value("itemUID", ""));
            if (!comments) continue;
            for (auto& comment : *comments)
                if (std::to_string(comment.value("id", 0LL)) == id) return &comment;
        }
        return nullptr;
    }

    // Builds n comments with k = 0 the newest; zero or less gives an empty list. Article 2, k = 3
    // gets id 7002003. Support is text for odd k and oppose for even k, so k = 1 has support "7"
    // and oppose 3.
    static json generate(std::size_t article, const std::string& published, long long n) {
        json comments = json::array();
        for (long long k = 0; k < n; ++k) {
            const bool asText = k % 2 == 1;
            json comment = {{"id", 7000000 + static_cast<long long>(article) * 1000 + k},
                            {"userName", kNames[k % 6]},
                            {"address", kPlaces[(k + static_cast<long long>(article)) % 6]},
                            {"dateStr", dateOf(published, k, n)},
                            {"content", kTexts[(k + static_cast<long long>(article)) % 5]},
                            {"support", count((k * 7) % 11, asText)},
                            {"oppose", count((k * 3) % 5, !asText)}};
            if (k == 2) comment.erase("userName");  // the writer left no name
            // Turns the usual types round: this odd comment would have support "10" as text and
            // oppose 4 as a number.
            if (k == 3) {
                comment["support"] = 3;
                comment["oppose"] = "5";
            }
            comments.push_back(comment);
        }
        return comments;
    }

    std::shared_ptr<const Catalog> catalog_;
    std::shared_ptr<UserAccounts> accounts_;
    std::shared_ptr<KeptState> kept_;
    std::mutex mutex_;
    std::map<std::string, json> byArticle_;
    // Login key and comment id, the id as the text the request sent.
    std::set<std::pair<std::string, std::string>> votes_;
    long long nextId_ = 8000000;
};

}  // namespace

void ReviewServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                            std::shared_ptr<UserAccounts> accounts, const std::shared_ptr<KeptState>& kept) {
    auto store = ReviewStore::make(std::move(catalog), std::move(accounts), kept);
    const std::string path = paths::kReview;
    server.handle(path, "GetReviewList", [store](const Request& request) {
        const auto comments = store->list(request.param("itemid"));
        // An unknown article is answered as success with an empty list and a total of 0, not as a
        // failure.
        if (!comments) return Reply::success(json::array(), 0);
        long long size = request.intParam("pageSize", 20);
        // A size out of range falls back to 20 and is not cut to the limit: 500 gives 20.
        if (size < 1 || size > 100) size = 20;
        return Reply::success(Catalog::page(*comments, request.intParam("pageIndex", 0), size),
                              static_cast<long long>(comments->size()));
    });
    server.handle(path, "CreateReview", [store](const Request& request) { return store->create(request); });
    server.handle(path, "CommentAttitude", [store](const Request& request) { return store->vote(request); });
}

}  // namespace standin
