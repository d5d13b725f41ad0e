#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>
#include <optional>
#include <string>

namespace standin {

// What the article page sends: "SubmitUserFavData" (add, or with type "cancel" remove, the article
// uid `uid` for the logged-in user; the answer's `obj` is the user's favourites after the change).
// Favourites are kept per user, starting from the sample favourites, for the life of the server and,
// with `kept`, across a restart over the same data folder; "GetLiteratureListByUserFav" answers from
// the same store, so a change shows in the next list.
class ArticleServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts,
                        const std::shared_ptr<KeptState>& kept = nullptr);
    // The favourites' owner of a login key; nullopt for a device that nobody is logged in on and for a key
    // the accounts do not hold.
    static std::optional<std::string> ownerOf(const UserAccounts& accounts, const std::string& key);
};

}  // namespace standin
