#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>

namespace standin {

// The collections tab and one collection's article list:
// - "getLiteraturegroupBySpecialty" (all collections) and "getLiteraturegroupByLoginStatus" (the
//   recommended ones: a logged-in user gets them newest first, marked subscribed), both paged by
//   `pageSize` and `pageIndex` when a page size is sent, whole otherwise; `numRows` is the whole count;
// - "GetLiteratureListByGroupID" (`groupId`, `pageIndex`): the collection's articles, 20 a page.
//   A collection lists articles of its subject (Catalog::collectionArticles).
class CollectionServlet {
public:
    static constexpr long long kArticlePageSize = 20;

    static void install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts);
    // The articles of the collection at position index of the catalog's collections.
    static nlohmann::json articlesOf(const Catalog& catalog, std::size_t index);
};

}  // namespace standin
