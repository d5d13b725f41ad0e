#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>

namespace standin {

// What the article page sends: "SubmitUserFavData" (add, or with type "cancel" remove, the article
// uid `uid` for the logged-in key; the answer's `obj` is the user's favourites after the change) and
// the banner click "readOneBanner" (`idArr`). Favourites are kept per login key for the life of the
// server, starting from the sample favourites; "GetLiteratureListByUserFav" answers from the same
// store, so a change shows in the next list.
class ArticleServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);
};

}  // namespace standin
