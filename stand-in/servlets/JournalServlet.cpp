#include "stand-in/servlets/JournalServlet.h"

#include "stand-in/servlets/AccountRules.h"

#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/SpecialtyServlet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace standin {

using nlohmann::json;

namespace {

// What the journal methods share while the server runs.
struct JournalBook {
    static constexpr const char* kPart = "subscriptions";

    std::mutex mutex;
    std::map<long long, std::set<std::string>> subscriptions;  // by user id
    std::string datestr = JournalServlet::kDefaultDate;
    std::shared_ptr<KeptState> kept;

    // With mutex held.
    void saveLocked() const {
        if (!kept) return;
        json state = json::object();
        for (const auto& [user, ids] : subscriptions) state[std::to_string(user)] = ids;
        kept->write(kPart, state);
    }
    // The subscriptions as written replace the seeded ones.
    void restore(const json& state) {
        std::lock_guard lock(mutex);
        subscriptions.clear();
        for (const auto& [user, ids] : state.items())
            subscriptions[std::stoll(user)] = ids.get<std::set<std::string>>();
    }
};

using Book = std::shared_ptr<JournalBook>;
using Accounts = std::shared_ptr<UserAccounts>;

// The field variants of journal number `index` (0-based, in catalogue order).
void decorate(json& journal, size_t index) {
    switch (index % 6) {
        case 0:
            journal["updateNum"] = "0";
            break;
        case 1:
            journal["updateNum"] = 3;
            break;
        case 2:
            journal["updateNum"] = "12";
            break;
        case 3:
            journal.erase("updateNum");
            break;
        case 4:
            journal["updateNum"] = nullptr;
            break;
        default:
            journal["updateNum"] = "1";
            break;
    }
    if (index % 3 == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", 1.5 + static_cast<double>(index) * 0.371);
        journal["impact_f_forIOS"] = text;
    } else if (index % 3 == 1) {
        journal["impact_f_forIOS"] = "null";
    }
    journal["isNew"] = index % 4 == 1 ? 1 : 0;
    journal["isRecommend"] = index % 5 == 2;
    journal.erase("time");
}

// The subscriber count of every journal: a number mostly, a text now and then.
json subscriberCount(size_t index, size_t extra) {
    const long long count = 120 + static_cast<long long>(index) * 37 + static_cast<long long>(extra);
    if (index % 7 == 5) return std::to_string(count);
    return count;
}

std::optional<size_t> indexOf(const json& journals, const std::string& id) {
    for (size_t i = 0; i < journals.size(); ++i) {
        if (journals[i].value("itemID", "") == id) return i;
    }
    return std::nullopt;
}

// The user of a request's key: nullopt with the refusal when it is unknown or a device key.
std::optional<long long> userOf(const UserAccounts& accounts, const Request& request, Reply& refusal) {
    const auto user = accounts.userOf(request.param("sessionKey"));
    if (!user) {
        refusal = Reply::failure(accountrules::kUnknownKey);
        return std::nullopt;
    }
    if (*user == 0) {
        refusal = Reply::failure("请先登录");
        return std::nullopt;
    }
    return user;
}

// A list reply with the update period's date beside the rows.
Reply listWithDate(const json& list, const std::string& datestr, std::optional<long long> numRows) {
    auto reply = Reply::envelope(true, "", list, numRows);
    reply["datestr"] = datestr;
    return Reply::json(reply);
}

}  // namespace

json JournalServlet::journals(const Catalog& catalog) {
    json list = json::array();
    for (const auto& journal : catalog.journals()) list.push_back(journal);
    const size_t base = list.size();
    for (int i = 0; i < kEditions && base > 0; ++i) {
        json edition = list[static_cast<size_t>(i) % base];
        edition["itemID"] = std::to_string(Catalog::kFirstJournalId + static_cast<long long>(base) + i);
        edition["itemName"] = edition.value("itemName", "") + "（英文版）";
        list.push_back(edition);
    }
    for (size_t i = 0; i < list.size(); ++i) decorate(list[i], i);
    return list;
}

json JournalServlet::articlesOf(const Catalog& catalog, const std::string& magazineId) {
    const json all = journals(catalog);
    const auto index = indexOf(all, magazineId);
    if (!index) return nullptr;
    // An English edition lists its journal's articles. Each row is the article as every list sends
    // it: under its own journal's name.
    const size_t base = catalog.journals().size();
    const size_t journal = *index >= base && base > 0 ? (*index - base) % base : *index;
    const std::string own = all[journal].value("itemID", "");
    json out = json::array();
    for (const auto& article : catalog.articles()) {
        if (article.value("journalID", "") == own) out.push_back(article);
    }
    return out;
}

std::vector<std::string> JournalServlet::seededSubscriptions(long long userId) {
    auto id = [](long long n) { return std::to_string(Catalog::kFirstJournalId + n); };
    if (userId == UserAccounts::kDoctorId) return {id(0), id(1), id(2), id(3), id(4), id(5), id(7)};
    if (userId == UserAccounts::kStudentId) return {id(1), id(3)};
    return {};
}

JournalServlet::Rows JournalServlet::install(Server& server, std::shared_ptr<const Catalog> catalog, Accounts accounts,
                                             const std::shared_ptr<KeptState>& kept) {
    const std::string path = paths::kLiterature;
    // Lists show an article's first picture by its middle-sized variant "<path>.m.<extension>".
    std::error_code error;
    const auto pictures = server.files().root() / "files" / "pictures";
    for (const auto& entry : std::filesystem::directory_iterator(pictures, error)) {
        const auto name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || name.find(".m.") != std::string::npos) continue;
        const auto variant = entry.path().string() + ".m" + entry.path().extension().string();
        if (!std::filesystem::exists(variant, error)) std::filesystem::copy_file(entry.path(), variant, error);
    }
    auto book = std::make_shared<JournalBook>();
    for (long long user : {UserAccounts::kDoctorId, UserAccounts::kStudentId}) {
        for (const auto& id : seededSubscriptions(user)) book->subscriptions[user].insert(id);
    }
    if (kept) {
        book->kept = kept;
        std::weak_ptr<JournalBook> weak = book;
        kept->add(JournalBook::kPart, [weak](const json& state) {
            if (auto held = weak.lock()) held->restore(state);
        });
    }
    const json all = journals(*catalog);

    // A journal row for the user (0: nobody): subscribed flag and a count that follows subscriptions.
    auto rowFor = [book, all](size_t index, long long user) {
        json row = all[index];
        const std::string id = row.value("itemID", "");
        size_t subscribers = 0;
        bool mine = false;
        for (const auto& [owner, ids] : book->subscriptions) {
            if (!ids.count(id)) continue;
            ++subscribers;
            if (owner == user) mine = true;
        }
        row["subscibe"] = subscriberCount(index, subscribers);
        row["isSubscibe"] = mine ? 1 : 0;
        return row;
    };
    // A page of rows; the page size comes from the request (20 when absent or not positive).
    auto page = [](const Request& request, const json& list) {
        const long long pageIndex = std::max(0LL, request.intParam("pageIndex", 0));
        long long pageSize = request.intParam("pageSize", 20);
        if (pageSize <= 0) pageSize = 20;
        return Reply::success(Catalog::page(list, pageIndex, std::min(pageSize, 100LL)),
                              static_cast<long long>(list.size()));
    };

    // The Journals tab, logged in: the user's subscribed journals in catalogue order.
    server.handle(path, "getJournalByDefineSpecialty2", [book, accounts, all, rowFor](const Request& request) {
        Reply refusal;
        const auto user = userOf(*accounts, request, refusal);
        if (!user) return refusal;
        if (request.param("rtype") != "3") return Reply::failure("参数错误");
        std::lock_guard lock(book->mutex);
        json list = json::array();
        const auto& mine = book->subscriptions[*user];
        for (size_t i = 0; i < all.size(); ++i) {
            if (mine.count(all[i].value("itemID", ""))) list.push_back(rowFor(i, *user));
        }
        return listWithDate(list, book->datestr, static_cast<long long>(list.size()));
    });

    // The lists for anybody: a key that is unknown ("null" before the device registered) counts as a
    // device nobody is logged in on.

    // The Journals tab, logged out: the journals recommended for the device.
    server.handle(path, "getRemmendJournalByUserDeviceID", [book, accounts, all, rowFor](const Request& request) {
        if (request.param("rtype") != "1") return Reply::failure("参数错误");
        std::lock_guard lock(book->mutex);
        json list = json::array();
        for (size_t i = 0; i < all.size() && list.size() < 6; i += 2) {
            json row = rowFor(i, 0);
            row["isRecommend"] = true;
            list.push_back(row);
        }
        return listWithDate(list, book->datestr, static_cast<long long>(list.size()));
    });

    // The catalogue's recommended journals, paged, with the caller's subscriptions.
    server.handle(path, "getRemmendJournalByLoginStatus", [book, accounts, all, rowFor, page](const Request& request) {
        const long long user = accounts->userOf(request.param("sessionKey")).value_or(0);
        std::lock_guard lock(book->mutex);
        json list = json::array();
        for (size_t i = 0; i < all.size(); ++i) list.push_back(rowFor(i, user));
        return page(request, list);
    });

    // The catalogue's journals of one specialty, paged.
    server.handle(path, "getJournalBySpecialtyID", [book, accounts, all, rowFor, page](const Request& request) {
        const std::string specialty = request.param("specialtyid");
        if (specialty.empty()) return Reply::failure("参数错误");
        const long long user = accounts->userOf(request.param("sessionKey")).value_or(0);
        std::lock_guard lock(book->mutex);
        json list = json::array();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].value("specialtyID", "") == specialty) list.push_back(rowFor(i, user));
        }
        return page(request, list);
    });

    // Subscribing and unsubscribing: a logged-in user with an identity and an activated account.
    server.handle(path, "subscibeJournal", [book, accounts, all](const Request& request) {
        Reply refusal;
        const auto user = userOf(*accounts, request, refusal);
        if (!user) return refusal;
        const json account = accounts->account(*user);
        const long long status = account.value("status", 1LL);
        if (status == -1) return Reply::failure("请先选择身份");
        if (status == 0) return Reply::failure("请先激活账号");
        const std::string doWhat = request.param("doWhat");
        if (doWhat != "add" && doWhat != "cancel") return Reply::failure("参数错误");
        const auto ids = SpecialtyServlet::ids(request.param("idArr"));
        if (ids.empty()) return Reply::failure("参数错误");
        for (const auto& id : ids) {
            if (!indexOf(all, id)) return Reply::failure("期刊不存在");
        }
        std::lock_guard lock(book->mutex);
        auto& mine = book->subscriptions[*user];
        for (const auto& id : ids) {
            if (doWhat == "add")
                mine.insert(id);
            else
                mine.erase(id);
        }
        book->saveLocked();
        return Reply::success(doWhat == "add" ? "订阅成功" : "取消订阅成功");
    });

    // One journal's articles, 20 a page.
    server.handle(path, "GetLiteratureListByMagazineName", [catalog](const Request& request) {
        const json articles = articlesOf(*catalog, request.param("magazineId"));
        if (articles.is_null()) return Reply::failure("期刊不存在");
        const long long pageIndex = std::max(0LL, request.intParam("pageIndex", 0));
        return Reply::success(Catalog::page(articles, pageIndex, kArticlePageSize),
                              static_cast<long long>(articles.size()));
    });

    // The update period's date, switchable from outside (tests of the same-period rule).
    server.handle(paths::kControl, "setJournalDate", [book](const Request& request) {
        std::lock_guard lock(book->mutex);
        book->datestr = request.param("value", kDefaultDate);
        return Reply::success(nullptr);
    });

    return [book, accounts, all, rowFor](const std::string& sessionKey) {
        const long long user = accounts->userOf(sessionKey).value_or(0);
        std::lock_guard lock(book->mutex);
        json list = json::array();
        for (size_t i = 0; i < all.size(); ++i) list.push_back(rowFor(i, user));
        return list;
    };
}

}  // namespace standin
