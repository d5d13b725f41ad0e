/*
 * Checks a choice of specialties sent by a device and narrows article lists to chosen ones. The
 * handler splits idArr with ids, refuses an empty choice, an unknown id or another groupName, and
 * stores nothing itself. followChoice is a separate step that works on numeric ids and a finished
 * list.
 */
#include "stand-in/servlets/SpecialtyServlet.h"

#include "stand-in/servlets/Paths.h"

#include <set>

namespace standin {

std::vector<std::string> SpecialtyServlet::ids(const std::string& idArr) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= idArr.size()) {
        // Clamping npos to the length lets the last piece end the loop; otherwise comma + 1 would
        // wrap to 0 and start again. For "12,34," start goes 0, 3, 6, 7, and the empty piece at 6
        // is dropped.
        const size_t comma = std::min(idArr.find(',', start), idArr.size());
        if (comma > start) out.push_back(idArr.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

nlohmann::json SpecialtyServlet::followChoice(const Catalog& catalog, const std::vector<long long>& chosen,
                                              const nlohmann::json& list) {
    if (chosen.empty() || !list.is_array()) return list;
    std::set<std::string> disciplines;
    // Catalogue ids are text, so the numbers are converted before comparing.
    for (const long long id : chosen) disciplines.insert(std::to_string(id));
    auto narrowed = nlohmann::json::array();
    for (const auto& article : list)
        if (article.is_object() && disciplines.count(catalog.specialtyOfArticle(article.value("itemID", ""))))
            narrowed.push_back(article);
    return narrowed.empty() ? list : narrowed;
}

void SpecialtyServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    server.handle(paths::kUserNew, "SaveSpecialtyByDeviceID", [catalog](const Request& request) {
        std::set<std::string> known;
        for (const auto& specialty : catalog->specialties()) known.insert(specialty.value("itemID", ""));
        const auto chosen = ids(request.param("idArr"));
        if (chosen.empty()) return Reply::failure("请选择专业");
        for (const auto& id : chosen) {
            if (!known.count(id)) return Reply::failure("专业不存在");
        }
        if (request.param("groupName") != "literature") return Reply::failure("参数错误");
        // The user servlet files an accepted choice with the device of the key it came with.
        return Reply::success("保存成功");
    });
}

}  // namespace standin
