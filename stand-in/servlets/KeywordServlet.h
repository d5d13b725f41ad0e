#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

// Followed subject keywords, kept per user for the life of the server and, with `kept`, across a
// restart over the same data folder (a user starts with the sample keywords): "GetUserKeywordList",
// "AddKeyword" and "RemoveKeyword" (`keyword`), each answering the user's list after the change as
// rows {keyword, numrelationfiles}. A keyword's article list is the site search's "Search" (SearchServlet); its count
// here agrees with it.
class KeywordServlet {
public:
    static constexpr long long kPageSize = 20;
    static const std::vector<std::string>& sampleKeywords();

    static void install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts,
                        const std::shared_ptr<KeptState>& kept = nullptr);
    // The articles whose title holds keyword, in catalog order.
    static nlohmann::json articlesFor(const Catalog& catalog, const std::string& keyword);
};

}  // namespace standin
