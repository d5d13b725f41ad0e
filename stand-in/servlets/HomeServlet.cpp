/*
 * Builds the home page's lists from the catalog and checks reported banner clicks against the
 * known ids. The lists are computed on each request by taking articles at fixed intervals, so the
 * same catalog gives the same rows. Before a list goes out, its handler runs a shared one-time
 * step that writes the missing pictures and banner pages into the server's data folder. Banner
 * numbers run from 1 and tie an entry to its picture, its page and its click id, so the order of
 * the entries matters.
 */
#include "stand-in/servlets/HomeServlet.h"
#include "stand-in/servlets/SpecialtyServlet.h"

#include "stand-in/SampleMedia.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>

namespace standin {
namespace {

using nlohmann::json;

// This page of `list` in "obj", the whole count in "numRows".
Reply pagedList(const Request& request, const json& list, long long fallbackSize) {
    const long long pageIndex = std::max(0LL, request.intParam("pageIndex", 0));
    long long pageSize = request.intParam("pageSize", fallbackSize);
    // A size of zero or below falls back first and the cap comes after: 0 gives the fallback, 500
    // gives 100.
    if (pageSize <= 0) pageSize = fallbackSize;
    pageSize = std::min(pageSize, HomeServlet::kMaxPageSize);
    return Reply::success(Catalog::page(list, pageIndex, pageSize), static_cast<long long>(list.size()));
}

// Every `step`-th article from `first` on, at most `count` of them.
json everyNth(const Catalog& catalog, size_t first, size_t step, size_t count) {
    json list = json::array();
    const auto& articles = catalog.articles();
    // Running out of articles ends the list early, and a start past the end gives an empty one.
    for (size_t i = first; i < articles.size() && list.size() < count; i += step) list.push_back(articles[i]);
    return list;
}

// The ids of "idArr": comma-separated, blanks and empty entries skipped.
std::vector<std::string> idsOf(const std::string& text) {
    std::vector<std::string> ids;
    std::string current;
    // The added comma closes the last entry, so "12, 15,,9" gives "12", "15" and "9" without a
    // special case after the loop.
    for (char c : text + ",") {
        if (c == ',') {
            if (!current.empty()) ids.push_back(current);
            current.clear();
        } else if (c != ' ') {
            current += c;
        }
    }
    return ids;
}

// The titles of the articles (at most `count`) whose title holds one of `words`, newest first.
std::vector<std::string> titlesAbout(const Catalog& catalog, const std::vector<std::string>& words, size_t count) {
    std::vector<std::string> titles;
    for (const auto& article : catalog.articles()) {
        const std::string title = article.value("itemName", "");
        for (const auto& word : words) {
            if (title.find(word) == std::string::npos) continue;
            titles.push_back(title);
            // Leaving at the first matching word keeps a title that holds two of them from being
            // listed twice.
            break;
        }
        if (titles.size() >= count) break;
    }
    return titles;
}

// A banner's page: its own title as the heading, a line on what it offers and the articles of its topic.
bool writeBannerPage(const std::filesystem::path& target, const Catalog& catalog, int n, const std::string& title) {
    // Banners 1 and 3 have texts of their own and any other number gets the lecture schedule. A
    // new banner with a page needs its own branch here.
    std::string intro;
    std::vector<std::string> items;
    if (n == 1) {
        intro = "本周编辑从近期发表的临床研究中精选以下文献：";
        for (const auto& pick : HomeServlet::picks(catalog)) {
            items.push_back(pick.value("itemName", ""));
            if (items.size() >= 6) break;
        }
    } else if (n == 3) {
        intro = "本专题解读近期发布的心血管疾病诊疗指南，并精选相关临床研究：";
        items = titlesAbout(catalog, {"心肌梗死", "高血压", "心力衰竭", "心房颤动"}, 6);
    } else {
        intro = "本月直播讲座安排如下，欢迎届时收看：";
        items = {"1月8日 19:30 急性胸痛的快速评估", "1月15日 19:30 糖尿病患者的血糖管理",
                 "1月22日 19:30 社区获得性肺炎的抗菌药物选择"};
    }
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title></head><body><h1>" + title + "</h1><p>" + intro + "</p><ul>";
    for (const auto& item : items) html += "<li>" + item + "</li>";
    html += "</ul></body></html>\n";
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // The page is written under a temporary name and renamed once the inner scope has closed the
    // stream. A write cut short thus leaves no file under the final name, where drawPictures would
    // take it for finished and skip it.
    const std::filesystem::path temp = target.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        out << html;
        if (!out) return false;
    }
    std::filesystem::rename(temp, target, error);
    return !error;
}

}  // namespace

std::string HomeServlet::bannerPicturePath(int n) {
    return "files/home/banner-" + std::to_string(n) + ".png";
}

std::string HomeServlet::bannerPagePath(int n) {
    return "files/home/banner-" + std::to_string(n) + ".html";
}

std::string HomeServlet::thumbnailPath(const std::string& picture) {
    const auto slash = picture.find_last_of('/');
    const auto dot = picture.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension and becomes
    // "a.b/c.m".
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : picture.substr(dot);
    return picture + ".m" + extension;
}

json HomeServlet::banners(const Catalog& catalog, const std::string& baseUrl) {
    json list = json::array();
    const auto file = [&](const std::string& relative) { return baseUrl + "/" + relative; };
    // at(0) throws on an empty list, so the catalog must hold at least one journal and one
    // collection.
    const json& journal = catalog.journals().at(0);
    const json& collection = catalog.collections().at(0);
    struct Entry {
        const char* kind;
        std::string itemID, itemName, fullLink;
    };
    // The position decides the number: entry 0 is banner 1. The page numbers written here must
    // agree with it, because drawPictures looks for page n in the link of banner n.
    const Entry entries[kBanners] = {
        {"URL", "9101", "编辑推荐：本周临床研究", file(bannerPagePath(1))},
        {"journal", journal.value("itemID", ""), journal.value("itemName", ""), ""},
        {"URL_INNER", "9103", "专题：心血管指南解读", file(bannerPagePath(3))},
        {"ArchiveListViewController", collection.value("itemID", ""), collection.value("itemName", ""), ""},
        {"LiveLecture", "9105", "直播讲座预告", file(bannerPagePath(5))},
    };
    for (int i = 0; i < kBanners; ++i) {
        const Entry& e = entries[i];
        list.push_back({{"itemID", e.itemID},
                        {"itemName", e.itemName},
                        {"itemGroupName", std::to_string(9101 + i)},
                        {"itemObject", e.kind},
                        {"fullLink", e.fullLink},
                        {"picUrl", file(bannerPicturePath(i + 1))}});
    }
    return list;
}

json HomeServlet::picks(const Catalog& catalog) {
    // Takes positions 2, 5, 8 and so on, up to 59 when the catalog is long enough for all 20.
    return everyNth(catalog, 2, 3, kPicks);
}

json HomeServlet::feed(const Catalog& catalog, std::optional<long long> user) {
    // Takes positions 1, 6, 11 and so on, at most 45 articles, so the last possible one is 221. A
    // missing user falls through to the full list.
    if (user && *user == kShortFeedUser) return everyNth(catalog, 1, 5, kShortFeedCount);
    return catalog.articles();
}

json HomeServlet::everyoneReading(const Catalog& catalog) {
    // Starts at 7 and steps by 4, so the 30th article is at position 123.
    return everyNth(catalog, 7, 4, kEveryoneReading);
}

bool HomeServlet::drawPictures(const std::filesystem::path& dataFolder, const Catalog& catalog) {
    namespace fs = std::filesystem;
    bool ok = true;
    // Files already there are left alone, so a changed caption or size shows up after the old file
    // is deleted. A failure is noted in ok and the rest is still drawn.
    const auto draw = [&](const std::string& relative, int width, int height, int n, const std::string& caption) {
        const fs::path target = dataFolder / relative;
        std::error_code error;
        if (!fs::is_regular_file(target, error)) ok &= SampleMedia::writePicture(target, width, height, n, caption);
    };
    // The base address is left empty because just the captions and the ends of the links are used
    // here.
    const json list = banners(catalog, "");
    for (int n = 1; n <= kBanners; ++n) {
        const json& banner = list[static_cast<size_t>(n - 1)];
        draw(bannerPicturePath(n), 640, 220, n + 4, banner.value("itemName", ""));
        // The journal and collection banners have an empty link, which fails this test, so no page
        // is written for them.
        if (!banner.value("fullLink", "").ends_with(bannerPagePath(n))) continue;
        const fs::path page = dataFolder / bannerPagePath(n);
        std::error_code error;
        if (!fs::is_regular_file(page, error)) ok &= writeBannerPage(page, catalog, n, banner.value("itemName", ""));
    }
    // The small copies are drawn from number and caption, not scaled down, so the full-size files
    // need not exist yet.
    for (int n = 1; n <= SampleMedia::kFigures; ++n)
        draw(thumbnailPath(SampleMedia::figurePath(n)), 130, 100, n, SampleMedia::figureCaption(n));
    for (int n = 1; n <= SampleMedia::kPhotos; ++n)
        draw(thumbnailPath(SampleMedia::photoPath(n)), 130, 100, n + 2, SampleMedia::photoCaption(n));
    return ok;
}

void HomeServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                          std::shared_ptr<const UserAccounts> accounts) {
    const std::string path = paths::kLiterature;
    const std::string baseUrl = server.baseUrl();
    const auto root = server.files().root();
    // Drawn before the first list goes out, so servers that never hand out a list never pay for them.
    auto drawn = std::make_shared<std::once_flag>();
    // A once_flag cannot be copied but the lambda is, into several handlers; the shared pointer
    // gives all copies the same flag. Requests that arrive during the first drawing wait for it.
    // The result is not looked at, so a list goes out even if a picture could not be written.
    auto pictures = [catalog, root, drawn] { std::call_once(*drawn, [&] { drawPictures(root, *catalog); }); };

    server.handle(path, "GetAdpicBannerList", [catalog, baseUrl, pictures](const Request&) {
        pictures();
        return Reply::success(banners(*catalog, baseUrl));
    });

    server.handle(path, "GetLiteratureListByElite", [catalog, pictures](const Request&) {
        pictures();
        const json list = picks(*catalog);
        return Reply::success(list, static_cast<long long>(list.size()));
    });

    server.handle(path, "GetLiteratureByUserOrDeviceID", [catalog, accounts, pictures](const Request& request) {
        pictures();
        // The accounts may be null here; the caller is then treated like one with an unknown key
        // and gets the full feed. A known key with nobody logged in gives 0 instead, which the
        // choice of disciplines below depends on.
        const auto user = accounts ? accounts->userOf(request.param("sessionKey")) : std::nullopt;
        auto list = feed(*catalog, user);
        // A device nobody is logged in on reads the disciplines it chose at its first start, whichever
        // of its keys asks.
        if (accounts && user && *user == 0)
            list = SpecialtyServlet::followChoice(
                *catalog, accounts->chosenOnDevice(accounts->deviceOf(request.param("sessionKey"))), list);
        // The page is cut after the list has been narrowed, so the count sent along matches what
        // the caller can page through.
        return pagedList(request, list, kPageSize);
    });

    server.handle(path, "getEveryOneFocusListData", [catalog, pictures](const Request& request) {
        pictures();
        return pagedList(request, everyoneReading(*catalog), kPageSize);
    });

    // A banner click: every id of "idArr" must name a banner.
    server.handle(paths::kMessagePush, "readOneBanner", [catalog](const Request& request) {
        // The home page's banners, and the advertisements and articles' own banners under an article.
        std::set<std::string> known;
        // Home banners are known by itemGroupName, the catalog's own by itemID; both kinds of id
        // share one set because a click report does not say which it holds.
        for (const auto& banner : banners(*catalog, "")) known.insert(banner.value("itemGroupName", ""));
        for (const auto& banner : catalog->banners()) known.insert(banner.value("itemID", ""));
        const auto ids = idsOf(request.param("idArr"));
        // A text of commas and blanks alone gives no ids and is refused like a missing one.
        if (ids.empty()) return Reply::failure("参数错误");
        // One unknown id refuses the whole report, even when the others are known.
        for (const auto& id : ids)
            if (!known.count(id)) return Reply::failure("广告不存在");
        return Reply::success("ok");
    });
}

}  // namespace standin
