/*
 * Answers the store lookup with a single entry whose version is copied into the handler when it is
 * installed.
 */
#include "stand-in/servlets/StoreLookupServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {

void StoreLookupServlet::install(Server& server, const std::string& version) {
    server.replace(paths::kStoreLookup, "", [version](const Request&) {
        return Reply::json({{"resultCount", 1}, {"results", nlohmann::json::array({{{"version", version}}})}});
    });
}

}  // namespace standin
