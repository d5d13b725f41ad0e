#include "stand-in/servlets/LiteratureListServlet.h"

namespace standin {

using nlohmann::json;

json LiteratureListServlet::favorites(const Catalog& catalog) {
    json list = json::array();
    const auto& articles = catalog.articles();
    // From the second of the home page's picks on, so a logged-in home page shows favourite marks at once.
    for (size_t i = 5; i < articles.size() && i < 120; i += 12) list.push_back(articles[i]);
    return list;
}

bool LiteratureListServlet::isLoggedOutKey(const std::string& sessionKey) {
    return sessionKey.empty() || sessionKey == "null";
}

}  // namespace standin
