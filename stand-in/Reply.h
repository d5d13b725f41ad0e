#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// What a handler answers. The helpers build the services' JSON envelope:
// {"resultObj":{"result":..,"reason":..},"obj":..,"numRows":..}.
struct Reply {
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers, e.g. Content-Range

    // result true with the payload; numRows only for paged lists.
    static Reply success(const nlohmann::json& obj, std::optional<long long> numRows = std::nullopt);
    // result false with a reason for the user; obj stays null.
    static Reply failure(const std::string& reason);
    // The envelope itself, for handlers that need an unusual combination.
    static nlohmann::json envelope(bool result, const std::string& reason, const nlohmann::json& obj,
                                   std::optional<long long> numRows = std::nullopt);
    static Reply json(const nlohmann::json& value, int status = 200);
    static Reply text(const std::string& body, int status = 200,
                      const std::string& contentType = "text/plain;charset=UTF-8");
};

}  // namespace standin
