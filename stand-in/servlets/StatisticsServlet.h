#pragma once

#include "stand-in/Server.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace standin {

// The statistics receiver "/Api/What.do": m = "record" with the visit's statistics as JSON text in
// `data` (form body). A record that is not a JSON object is refused.
class StatisticsServlet {
public:
    static void install(Server& server);

    // The decoded records received so far (from the request log), in arrival order.
    static std::vector<nlohmann::json> records(const Server& server);
};

}  // namespace standin
