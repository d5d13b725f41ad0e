#include "stand-in/servlets/SpecialtyServlet.h"

#include "stand-in/servlets/Paths.h"

#include <map>
#include <mutex>
#include <set>

namespace standin {
namespace {

// Saved choices by catalog and device key. A catalog's entry is cleared when a server installs it, so
// a later catalog at the same address starts empty.
std::mutex choicesMutex;
std::map<const Catalog*, std::map<std::string, std::vector<std::string>>>& choices() {
    static std::map<const Catalog*, std::map<std::string, std::vector<std::string>>> saved;
    return saved;
}

}  // namespace

std::vector<std::string> SpecialtyServlet::ids(const std::string& idArr) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= idArr.size()) {
        const size_t comma = std::min(idArr.find(',', start), idArr.size());
        if (comma > start) out.push_back(idArr.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> SpecialtyServlet::chosenFor(const Catalog& catalog, const std::string& key) {
    std::lock_guard guard(choicesMutex);
    const auto found = choices().find(&catalog);
    if (found == choices().end()) return {};
    const auto chosen = found->second.find(key);
    return chosen == found->second.end() ? std::vector<std::string>() : chosen->second;
}

nlohmann::json SpecialtyServlet::followChoice(const Catalog& catalog, const std::string& key,
                                              const nlohmann::json& list) {
    const auto chosen = chosenFor(catalog, key);
    if (chosen.empty() || !list.is_array()) return list;
    const std::set<std::string> disciplines(chosen.begin(), chosen.end());
    std::set<std::string> journals;
    for (const auto& journal : catalog.journals())
        if (disciplines.count(journal.value("specialtyID", ""))) journals.insert(journal.value("itemID", ""));
    auto narrowed = nlohmann::json::array();
    for (const auto& article : list)
        if (article.is_object() && journals.count(article.value("journalID", ""))) narrowed.push_back(article);
    return narrowed.empty() ? list : narrowed;
}

void SpecialtyServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    {
        std::lock_guard guard(choicesMutex);
        choices().erase(catalog.get());
    }
    server.handle(paths::kUserNew, "SaveSpecialtyByDeviceID", [catalog](const Request& request) {
        std::set<std::string> known;
        for (const auto& specialty : catalog->specialties()) known.insert(specialty.value("itemID", ""));
        const auto chosen = ids(request.param("idArr"));
        if (chosen.empty()) return Reply::failure("请选择专业");
        for (const auto& id : chosen) {
            if (!known.count(id)) return Reply::failure("专业不存在");
        }
        if (request.param("groupName") != "literature") return Reply::failure("参数错误");
        {
            std::lock_guard guard(choicesMutex);
            choices()[catalog.get()][request.param("sessionKey")] = chosen;
        }
        return Reply::success("保存成功");
    });
}

}  // namespace standin
