#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <functional>
#include <memory>
#include <string>

namespace standin {

// The journal methods of the literature servlet: the Journals tab's two lists (a user's subscribed
// journals, the device's recommended ones), the catalogue's paged lists (recommended, by specialty),
// subscribing and one journal's articles. Subscriptions are kept per account while the server runs
// and, with `kept`, across a restart over the same data folder.
//
// The journal rows carry the values met in the field: `updateNum` as "0", 3, "12", missing or null;
// `impact_f_forIOS` as a text number, "null" or missing; `subscibe` as a number, a text or null.
class JournalServlet {
public:
    // Every journal of the catalogue in order as the holder of a login key sees it: its subscribed flag
    // and a subscriber count that follows the subscriptions made while the server runs.
    using Rows = std::function<nlohmann::json(const std::string& sessionKey)>;

    static Rows install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts,
                        const std::shared_ptr<KeptState>& kept = nullptr);

    // The `datestr` of the journal lists until the control method "setJournalDate" (`value`) changes it.
    static constexpr const char* kDefaultDate = "20131214";
    // The articles of one journal are paged by this many, whatever the request says.
    static constexpr long long kArticlePageSize = 20;
    // The catalogue holds the sample journals and this many English editions of them.
    static constexpr int kEditions = 14;

    // Every journal of the catalogue in order, with the field-value variants (no per-user values).
    static nlohmann::json journals(const Catalog& catalog);
    // The article rows of a journal, as the catalogue has them; the first three journals hold
    // Catalog::kJournalArticles (45, 20 and 24) articles. Null when the journal is unknown.
    static nlohmann::json articlesOf(const Catalog& catalog, const std::string& magazineId);
    // The journals a seeded account subscribes to at start.
    static std::vector<std::string> seededSubscriptions(long long userId);
};

}  // namespace standin
