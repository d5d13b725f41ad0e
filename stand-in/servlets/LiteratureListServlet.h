#pragma once

#include "stand-in/Catalog.h"

#include <string>

namespace standin {

// What the literature servlet's lists share: the sample favourites (ArticleServlet keeps each
// owner's) and the test of a key of "null" (or none), a device that nobody is logged in on.
class LiteratureListServlet {
public:
    // The sample favourites: every twelfth article from the fourth on, within the first 120.
    static nlohmann::json favorites(const Catalog& catalog);
    static bool isLoggedOutKey(const std::string& sessionKey);
};

}  // namespace standin
