#include "stand-in/servlets/LiteratureListServlet.h"

#include "stand-in/servlets/Paths.h"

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

void LiteratureListServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    const std::string path = paths::kLiterature;

    server.handle(path, "GetLiteratureListByUserFav", [catalog](const Request& request) {
        if (isLoggedOutKey(request.param("sessionKey"))) return Reply::failure("请先登录");
        const json list = favorites(*catalog);
        return Reply::success(list, static_cast<long long>(list.size()));
    });
}

}  // namespace standin
