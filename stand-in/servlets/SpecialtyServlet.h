#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

// The user servlet's specialty save of a new device: "idArr" (ids each followed by ","), "groupName"
// and "sessionKey" in a form body. Every id must be a known specialty. What is accepted is kept with
// the device (UserAccounts::setChosenOnDevice, by the profile servlet that wraps this one).
class SpecialtyServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);

    // "12,34," -> {"12", "34"}; empty pieces are skipped.
    static std::vector<std::string> ids(const std::string& idArr);

    // list narrowed to the articles for the chosen disciplines (Catalog::specialtyOfArticle): every
    // discipline has some; the whole list when none is chosen or none of its articles match.
    static nlohmann::json followChoice(const Catalog& catalog, const std::vector<long long>& chosen,
                                       const nlohmann::json& list);
};

}  // namespace standin
