#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

// The user servlet's specialty save of a new device: "idArr" (ids each followed by ","), "groupName"
// and "sessionKey" in a form body. Every id must be a known specialty.
class SpecialtyServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);

    // "12,34," -> {"12", "34"}; empty pieces are skipped.
    static std::vector<std::string> ids(const std::string& idArr);

    // The disciplines a device key saved last with this catalog (empty when none).
    static std::vector<std::string> chosenFor(const Catalog& catalog, const std::string& key);
    // list narrowed to the articles of the journals of the disciplines key chose; the whole list when
    // it chose none or none of its articles match.
    static nlohmann::json followChoice(const Catalog& catalog, const std::string& key, const nlohmann::json& list);
};

}  // namespace standin
