/*
 * Answers the collection requests of the literature servlet from a shared, read-only catalog. The
 * two list requests pass their rows through one paging helper, while the article request looks a
 * collection up by id and cuts its list at a fixed page size. The handlers hold shared pointers,
 * so the catalog and the accounts live at least as long as the handlers that read them.
 */
#include "stand-in/servlets/CollectionServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {

using nlohmann::json;

namespace {

// A page when the request names a page size, else the whole list.
Reply pagedReply(const json& list, const Request& request) {
    const long long total = static_cast<long long>(list.size());
    const long long pageSize = request.intParam("pageSize", 0);
    // The default of 0 makes a missing size take the same way out as a zero or negative one.
    if (pageSize <= 0) return Reply::success(list, total);
    return Reply::success(Catalog::page(list, request.intParam("pageIndex", 0), pageSize), total);
}

}  // namespace

json CollectionServlet::articlesOf(const Catalog& catalog, std::size_t index) {
    return catalog.collectionArticles(index);
}

void CollectionServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                                std::shared_ptr<UserAccounts> accounts) {
    const std::string path = paths::kLiterature;

    server.handle(path, "getLiteraturegroupBySpecialty",
                  [catalog](const Request& request) { return pagedReply(catalog->collections(), request); });
    server.handle(path, "getLiteraturegroupByLoginStatus", [catalog, accounts](const Request& request) {
        // An unknown key becomes user 0 and gets the logged-out list instead of a refusal.
        const long long user = accounts->userOf(request.param("sessionKey")).value_or(0);
        json list = json::array();
        const json& all = catalog->collections();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The catalog is shared and const, so the row is copied before it is marked. With five
            // collections a logged-in user gets positions 4, 3, 2, 1, 0.
            json item = all[user > 0 ? all.size() - 1 - i : i];
            item["isSubscibe"] = user > 0 ? 1 : 0;
            list.push_back(std::move(item));
        }
        return pagedReply(list, request);
    });
    server.handle(path, "GetLiteratureListByGroupID", [catalog](const Request& request) {
        const std::string groupId = request.param("groupId");
        const json& all = catalog->collections();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].value("itemID", "") != groupId) continue;
            // The catalog finds articles by the collection's position, not its id, which is why
            // the loop counts.
            const json list = articlesOf(*catalog, i);
            return Reply::success(Catalog::page(list, request.intParam("pageIndex", 0), kArticlePageSize),
                                  static_cast<long long>(list.size()));
        }
        return Reply::failure("文献集不存在");
    });
}

}  // namespace standin
