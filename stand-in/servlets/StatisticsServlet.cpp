/*
 * Accepts visit statistics and reads them back by decoding the logged requests again, so
 * acceptance and reading share one test.
 */
#include "stand-in/servlets/StatisticsServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {
namespace {

nlohmann::json decode(const Request& request) {
    // With exceptions off, malformed text yields a discarded value, which is no object and so
    // becomes null like arrays and numbers do.
    auto record = nlohmann::json::parse(request.param("data"), nullptr, false);
    return record.is_object() ? record : nlohmann::json();
}

}  // namespace

void StatisticsServlet::install(Server& server) {
    server.handle(paths::kStatistics, "record", [](const Request& request) {
        if (decode(request).is_null()) return Reply::failure("数据格式错误");
        return Reply::success(nullptr);
    });
}

std::vector<nlohmann::json> StatisticsServlet::records(const Server& server) {
    std::vector<nlohmann::json> decoded;
    for (const auto& request : server.requestsFor(paths::kStatistics, "record")) {
        auto record = decode(request);
        if (!record.is_null()) decoded.push_back(std::move(record));
    }
    return decoded;
}

}  // namespace standin
