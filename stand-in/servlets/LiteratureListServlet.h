#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>
#include <string>

namespace standin {

// The literature servlet's list methods beyond the home feed: a user's favourites (the collection
// lists are CollectionServlet's). A key of "null" (or none) is a device that nobody is logged in on.
class LiteratureListServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);

    // The sample favourites: every twelfth article from the fourth on, within the first 120.
    static nlohmann::json favorites(const Catalog& catalog);
    static bool isLoggedOutKey(const std::string& sessionKey);
};

}  // namespace standin
